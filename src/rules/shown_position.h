#pragma once
// The position the program shows, as the rules of chess see it.
#include "record/game.h"
#include "rules/chess_rules.h"

namespace chessrec::rules {

// The board and side to move shown, castling wherever king and rook stand at home, and en passant
// after a pawn's double step just played.
Position ShownPosition(const Game& game);

}  // namespace chessrec::rules
