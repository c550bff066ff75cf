#pragma once
// Replaying and undoing recorded moves on the board and the record; each returns what changed
// on the board for the picture to show.
#include <vector>

#include "chess/piece_code.h"
#include "record/board_edits.h"

namespace chessrec {

struct Game;
struct NodeRecord;

[[nodiscard]] BoardEdits StepForward(Game& game);
[[nodiscard]] BoardEdits StepBack(Game& game);
// Takes back the last move of the shown line; a move that others follow is refused with
// Refusal::kNotLastMove and nothing changes.
[[nodiscard]] BoardEdits TakeBack(Game& game);
// Every step forward to the line's end, each with its own edits, in order.
[[nodiscard]] std::vector<BoardEdits> RunToEnd(Game& game);
// Node 0's move made on the board shown at the game's start, as a load shows a game; node 0
// becomes the current node.
[[nodiscard]] BoardEdits CarryOutFirstMove(Game& game);

// The extra effect of node n's move, whose piece has just been moved on the board: the
// castling rook, the promoted piece, the pawn taken en passant.
void ReplaySpecialMove(Game& game, const NodeRecord& n, PieceCode piece, BoardEdits& edits);

// The rook of a castling ("CK" or "CQ") by the king on 15 or 85: its home square and the
// square it goes to, and its code.
struct CastlingRook {
  int from, to;
  PieceCode code;
};
// False when the move is no castling: another special code or another king square.
bool CastlingRookFor(int kingFrom, PieceCode special, CastlingRook& rook);

}  // namespace chessrec
