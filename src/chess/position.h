#pragma once
// The position: the board, the side to move, the table of the side's targets built from them,
// and the move generation that keeps the table true.
#include <cstdint>

#include "chess/board.h"
#include "platform/checked_array.h"

namespace chessrec {

constexpr int kMoveSlots = 28;
// Rows 11..89 (an origin square; 89 is the queen's working row), slots 1..28.
using MoveRow = CheckedArray<int16_t, 1, kMoveSlots>;
using MoveTable = CheckedArray<MoveRow, 11, 89>;

struct Position {
  Board board;
  int16_t whiteToMove = 0;

  // The targets of the side to move, current unless stale or built for the other side.
  MoveTable moveTable;
  // How many slots of each row are filled, so a target is appended without a search.
  CheckedArray<uint8_t, 11, 89> moveCount;
  int16_t movesStale = 0;
  int16_t movesGeneratedFor = 0;
};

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

// The movement rules allow a piece of the mover's colour from `from` onto `to`: not onto a piece
// of that colour, and listed in the move table (which must be current).
bool MoveAllowed(const Position& pos, int from, int to, char moverColour);
// What MoveAllowed says for the side to move once the table is current, found from the moved
// piece's own targets alone; the table stays as it is.
bool MoveAllowedAlone(const Position& pos, int from, int to, PlayedMove lastMove);

// A pawn's step from `from` to `to` on `board`, just after `lastMove`, takes en passant: it goes
// from the fifth rank to the sixth (or the fourth to the third) onto the file of a double step
// just made by the other side's pawn, which stands beside it. The pawn's own colour is not
// looked at. The pawn taken stands on EnPassantVictim(from, to).
bool IsEnPassant(const Board& board, int from, int to, PlayedMove lastMove);

}  // namespace chessrec
