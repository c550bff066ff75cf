/*
 * Copies stored cells into an otherwise off-board Board; the cell at index 0 lands on square
 * kFirstLineCell.
 */
#include "pgn/position.h"

namespace chessrec::pgn {

Position FromCells(const StoredLineCells& cells, bool whiteToMove, int fullmove) {
  Board board{};
  board.fill(kOffBoard);
  for (int sq = kFirstLineCell; sq < kFirstLineCell + kLineCells; ++sq) board[sq] = cells[sq - kFirstLineCell];
  return Position::FromBoard(board, whiteToMove, fullmove);
}

}  // namespace chessrec::pgn
