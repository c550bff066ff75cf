/*
 * Puts down, moves and takes off piece pictures by exclusive-or, keeping shadowBoard as the codes
 * of what is pictured. All of it goes through MovePieceImage, where the number of draws at a
 * square decides what stays visible. ShowBoardEdits runs a slide, a settling and the toggles, then
 * writes the final codes, because the earlier steps leave passing ones behind.
 */
#include "display/board_picture.h"

#include "chess/board.h"
#include "display/pictures.h"
#include "platform/machine.h"
#include "record/board_edits.h"

namespace chessrec {

namespace {
void DrawAt(Machine& m, ErrorFlags& errors, BoardPicture& picture, PieceCode code, int square) {
  if (!IsPiece(code)) return;
  DrawPieceImage(m, errors, picture, code, CellX(picture, square), CellY(picture, square));
}

// Blanks removed, the rest right-aligned in the two characters.
PieceCode Trimmed(PieceCode c) {
  char a = c.first(), b = c.second();
  // A lone first character moves right: 'P' and ' ' become ' ' and 'P', while "WP" stays as it is.
  if (b == ' ') {
    b = a;
    a = ' ';
  }
  if (a == ' ' && b == ' ') return PieceCode(' ', ' ');
  return PieceCode(a, b);
}
}  // namespace

void MovePieceImage(Machine& m, ErrorFlags& errors, BoardPicture& picture, const Board& board, int fromX, int fromY,
                    int toX, int toY, PieceCode code, bool settle) {
  m.MouseHide();
  const bool hasFrom = !(fromX == kNoPosition && fromY == kNoPosition);
  int fromSquare = 0;
  if (hasFrom) {
    fromSquare = SquareUnder(picture, fromX, fromY);
    // A square that still holds the moving piece on the board becomes empty. Any other square gets
    // its board code back, so a knight passing over a pawn leaves the pawn there.
    picture.shadowBoard[fromSquare] = board[fromSquare] != code ? board[fromSquare] : kEmpty;
  }
  const int toSquare = SquareUnder(picture, toX, toY);
  // Written after the from-square, because settling may pass the same square for both and the
  // moving piece must win.
  picture.shadowBoard[toSquare] = code;
  const PieceCode old = board[toSquare];
  if (settle) picture.capturedPiece = Trimmed(old);
  if (!hasFrom || settle) {
    DrawAt(m, errors, picture, code, toSquare);
    // Settling expects the piece to be pictured on the target already. With a knight over a
    // captured pawn, the three draws take off the knight, take off the pawn and put the knight
    // back. On an empty square the two knight draws cancel out.
    if (hasFrom) {
      DrawAt(m, errors, picture, old, toSquare);
      DrawAt(m, errors, picture, code, toSquare);
    }
  } else {
    DrawAt(m, errors, picture, code, fromSquare);
    DrawAt(m, errors, picture, code, toSquare);
  }
  m.MouseShow();
}

// shadowBoard gets the code even when the draw takes the picture off; ShowBoardEdits overwrites it
// afterwards.
void TogglePiece(Machine& m, ErrorFlags& errors, BoardPicture& picture, PieceCode code, int square) {
  // A toggle leaves nothing and settles nothing, so it reads no square of the board.
  static const Board kUnread{};
  MovePieceImage(m, errors, picture, kUnread, kNoPosition, kNoPosition, CellX(picture, square), CellY(picture, square),
                 code, false);
}

void ShowBoardEdits(Machine& m, ErrorFlags& errors, BoardPicture& picture, const Board& board, const BoardEdits& e) {
  // Square 0 is a border cell, so it can stand for no slide.
  if (e.slideFrom != 0) {
    // The slide reads the two squares as they were before the move.
    Board before{};
    before[e.slideFrom] = e.slideFromWas;
    before[e.slideTo] = e.slideToWas;
    MovePieceImage(m, errors, picture, before, CellX(picture, e.slideFrom), CellY(picture, e.slideFrom),
                   CellX(picture, e.slideTo), CellY(picture, e.slideTo), e.slid, false);
    // From and to are the same here: nothing moves, but the captured picture goes and
    // capturedPiece is set.
    MovePieceImage(m, errors, picture, before, CellX(picture, e.slideTo), CellY(picture, e.slideTo),
                   CellX(picture, e.slideTo), CellY(picture, e.slideTo), e.slid, true);
  }
  for (int i = 0; i < e.toggleCount; ++i) TogglePiece(m, errors, picture, e.toggles[i].code, e.toggles[i].square);
  if (e.wholeBoard) {
    for (int s = 11; s <= 88; ++s) picture.shadowBoard[s] = board[s];
  } else {
    for (int i = 0; i < e.count; ++i) picture.shadowBoard[e.squares[i].square] = e.squares[i].after;
  }
}

}  // namespace chessrec
