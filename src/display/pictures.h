#pragma once
// The picture files, their buffers, and the drawing of the board, the pieces and the marks.
#include <string_view>

#include "chess/board.h"
#include "chess/piece_code.h"

namespace chessrec {

class Machine;
class ImageBuffer;
struct BoardPicture;
struct ErrorFlags;

// Reads a picture file into a buffer; never past its end. A missing, short or oversized file
// goes to the error handler and leaves the buffer as it was.
void LoadImageFile(Machine& m, ErrorFlags& errors, std::string_view name, ImageBuffer& buffer);
// Draws with exclusive-or; a picture outside the window is reported and skipped.
void DrawImage(Machine& m, ErrorFlags& errors, int x, int y, const ImageBuffer& image);
// The board picture drawn; the border cells of `board` set and the middle ranks emptied.
void DrawBoardImage(Machine& m, ErrorFlags& errors, BoardPicture& picture, Board& board);
// (x, y) is the square's pixel origin. Codes without a picture draw nothing.
void DrawPieceImage(Machine& m, ErrorFlags& errors, BoardPicture& pictures, PieceCode code, int x, int y);
// While the program sets up, the mark is loaded instead.
void DrawTargetMark(Machine& m, ErrorFlags& errors, BoardPicture& picture, int square);
void DrawInitialPosition(Machine& m, ErrorFlags& errors, BoardPicture& picture, Board& board);

}  // namespace chessrec
