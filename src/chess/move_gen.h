#pragma once
// The table of targets for every piece of the side to move.
#include "chess/position.h"

namespace chessrec {

// The squares of the move that led to a position; both 0 when none did.
struct PlayedMove {
  Square from = 0;
  Square to = 0;
};

// Rebuilds the table when it is stale or the side to move changed; true when it did (the caller
// beeps then).
bool GenerateMoves(Position& pos, PlayedMove lastMove);
// -1 when `to` is not among the targets of `from`, 0 when it is.
int16_t TargetNotListed(const Position& pos, int from, int to);

// A pawn's step from `from` to `to` on `board`, just after `lastMove`, takes en passant: it goes
// from the fifth rank to the sixth (or the fourth to the third) onto the file of a double step
// just made by the other side's pawn, which stands beside it. The pawn's own colour is not
// looked at. The pawn taken stands on EnPassantVictim(from, to).
bool IsEnPassant(const Board& board, int from, int to, PlayedMove lastMove);

}  // namespace chessrec
