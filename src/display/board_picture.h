#pragma once
// What the screen shows of the board: the codes drawn on each square and the images drawn, with
// the one operation that moves, toggles or settles piece pictures and keeps those codes true.
#include <array>
#include <cstdint>

#include "chess/board.h"
#include "chess/square.h"
#include "display/picture_geometry.h"
#include "platform/image_buffer.h"

namespace chessrec {

class Machine;
struct ErrorFlags;
struct BoardEdits;

// The piece images, in the order of their pictures (picture_geometry.h).
enum PieceImage {
  kImgBP,
  kImgBR,
  kImgBN,
  kImgBB,
  kImgBQ,
  kImgBK,
  kImgWP,
  kImgWR,
  kImgWN,
  kImgWB,
  kImgWQ,
  kImgWK,
  kPieceImageCount
};

struct BoardPicture {
  BoardPicture();

  // At rest equal to the position's board: the codes whose pictures the screen shows.
  Board shadowBoard;
  // What the piece being dragged stands on: put back if the drop is refused.
  PieceCode capturedPiece{};

  // Seen from Black's side: every square drawn in the cell of its TurnedSquare.
  bool turned = false;
  // While the program sets up, drawing a piece or a mark first loads its picture file.
  int16_t settingUp = 0;
  ImageBuffer boardImage{kScreenSaveBytes};
  std::array<ImageBuffer, kPieceImageCount> pieceImages;
  ImageBuffer markImage{kMarkPicture.capacity};
};

// Where the board, as it is turned, draws a square, and which square it draws under a pixel.
inline int CellX(const BoardPicture& picture, int square) {
  return SquareX(picture.turned ? TurnedSquare(square) : square);
}
inline int CellY(const BoardPicture& picture, int square) {
  return SquareY(picture.turned ? TurnedSquare(square) : square);
}
inline int SquareUnder(const BoardPicture& picture, int x, int y) {
  const int s = SquareAt(x, y);
  return picture.turned ? TurnedSquare(s) : s;
}

constexpr int kNoPosition = -1;  // as both coordinates: no from-position

// `board` is read on the squares left and settled on: what the picture's codes become there.
void MovePieceImage(Machine& m, ErrorFlags& errors, BoardPicture& picture, const Board& board, int fromX, int fromY,
                    int toX, int toY, PieceCode code, bool settle);

// Toggles a picture at a square's cell.
void TogglePiece(Machine& m, ErrorFlags& errors, BoardPicture& picture, PieceCode code, int square);

// Shows what a move made, replayed or undone changed: the slide, the pictures toggled, and the
// picture's codes made the board's (`board`, after the change).
void ShowBoardEdits(Machine& m, ErrorFlags& errors, BoardPicture& picture, const Board& board, const BoardEdits& edits);

}  // namespace chessrec
