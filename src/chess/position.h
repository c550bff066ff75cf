#pragma once
// The position: the board, the side to move, and the table of the side's targets built from them.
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

}  // namespace chessrec
