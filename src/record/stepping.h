#pragma once
// Replaying and undoing recorded moves on board, screen and record.
#include "chess/piece_code.h"

namespace chessrec {

struct Program;

void StepForward(Program& p);
void StepBack(Program& p);
// Takes back the last move of the shown line; a move that others follow is refused with
// kNotLastMove on the panel and nothing changes.
void TakeBack(Program& p);
extern const char* const kNotLastMove;
void RunToEnd(Program& p);
// Node 0's move made on the board shown at the game's start, as a load shows a game; node 0
// becomes the current node.
void CarryOutFirstMove(Program& p);

// The extra effect of node n's move, whose piece has just been moved on board and screen: the
// castling rook, the promoted piece, the pawn taken en passant.
struct NodeRecord;
void ReplaySpecialMove(Program& p, const NodeRecord& n, PieceCode piece);

// The rook of a castling ("CK" or "CQ") by the king on 15 or 85: its home square and the
// square it goes to, and its code.
struct CastlingRook {
  int from, to;
  PieceCode code;
};
// False when the move is no castling: another special code or another king square.
bool CastlingRookFor(int kingFrom, PieceCode special, CastlingRook& rook);

}  // namespace chessrec
