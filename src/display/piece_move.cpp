#include "display/piece_move.h"

#include "chess/board.h"
#include "display/pictures.h"
#include "shell/program.h"

namespace chessrec {

namespace {
void DrawAt(Program& p, PieceCode code, int square) {
  if (!IsPiece(code)) return;
  DrawPieceImage(p.m, p, p, code, SquareX(square), SquareY(square));
}

// Blanks removed, the rest right-aligned in the two characters.
PieceCode Trimmed(PieceCode c) {
  char a = c.first(), b = c.second();
  if (b == ' ') {
    b = a;
    a = ' ';
  }
  if (a == ' ' && b == ' ') return PieceCode(' ', ' ');
  return PieceCode(a, b);
}
}  // namespace

void MovePieceImage(Program& p, int fromX, int fromY, int toX, int toY, PieceCode code, bool settle) {
  p.m.MouseHide();
  const bool hasFrom = !(fromX == kNoPosition && fromY == kNoPosition);
  int fromSquare = 0;
  if (hasFrom) {
    fromSquare = SquareAt(fromX, fromY);
    p.shadowBoard[fromSquare] = p.board[fromSquare] != code ? p.board[fromSquare] : kEmpty;
  }
  const int toSquare = SquareAt(toX, toY);
  p.shadowBoard[toSquare] = code;
  const PieceCode old = p.board[toSquare];
  if (settle) p.capturedPiece = Trimmed(old);
  if (!hasFrom || settle) {
    DrawAt(p, code, toSquare);
    if (hasFrom) {
      DrawAt(p, old, toSquare);
      DrawAt(p, code, toSquare);
    }
  } else {
    DrawAt(p, code, fromSquare);
    DrawAt(p, code, toSquare);
  }
  p.m.MouseShow();
}

void TogglePiece(Program& p, PieceCode code, int square) {
  MovePieceImage(p, kNoPosition, kNoPosition, SquareX(square), SquareY(square), code, false);
}

}  // namespace chessrec
