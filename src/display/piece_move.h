#pragma once
// The one operation that moves, toggles or settles piece pictures.
#include "chess/piece_code.h"

namespace chessrec {

struct Program;

constexpr int kNoPosition = -1;  // as both coordinates: no from-position

void MovePieceImage(Program& p, int fromX, int fromY, int toX, int toY, PieceCode code, bool settle);

// Toggles a picture at a square's cell.
void TogglePiece(Program& p, PieceCode code, int square);

}  // namespace chessrec
