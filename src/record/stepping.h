#pragma once
// Replaying and undoing recorded moves on board, screen and record.

namespace chessrec {

struct Program;

void StepForward(Program& p);
void StepBack(Program& p);
void TakeBack(Program& p);
void RunToEnd(Program& p);

// Castling: the rook's squares for a king's target square 17, 13, 87 or 83.
struct CastlingRook {
  int from, to;
};
bool CastlingRookFor(int kingTo, CastlingRook& rook);

}  // namespace chessrec
