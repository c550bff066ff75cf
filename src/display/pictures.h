#pragma once
// The picture files, their buffers, and the drawing of the board, the pieces and the marks.
#include <string_view>

#include "chess/piece_code.h"

namespace chessrec {

struct Program;
class ImageBuffer;

// Reads a picture file into a buffer; never past its end. A missing, short or oversized file
// goes to the error handler and leaves the buffer as it was.
void LoadImageFile(Program& p, std::string_view name, ImageBuffer& buffer);
// Draws with exclusive-or; a picture outside the window is reported and skipped.
void DrawImage(Program& p, int x, int y, const ImageBuffer& image);
void DrawBoardImage(Program& p);
// (x, y) is the square's pixel origin. Codes without a picture draw nothing.
void DrawPieceImage(Program& p, PieceCode code, int x, int y);
void DrawTargetMark(Program& p, int square);
void DrawInitialPosition(Program& p);

}  // namespace chessrec
