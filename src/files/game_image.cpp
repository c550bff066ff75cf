/*
 * Builds cells 11..88 of the starting board once, on first use, and tells which two-letter codes
 * count as special.
 */
#include "files/game_image.h"

namespace chessrec {
namespace {

StoredLineCells MakeInitialCells() {
  StoredLineCells cells{};
  // Square 11 lands at index 0 and square 88 at index 77.
  for (int sq = kFirstLineCell; sq <= kLastLineCell; ++sq) cells[sq - kFirstLineCell] = InitialCode(sq);
  return cells;
}

}  // namespace

const StoredLineCells& InitialLineCells() {
  static const StoredLineCells cells = MakeInitialCells();
  return cells;
}

bool IsSpecialCode(PieceCode p) {
  if (p == PieceCode("RM") || p == PieceCode("EP") || p == PieceCode("CK") || p == PieceCode("CQ")) {
    return true;
  }
  return p.first() == 'P' && (p.second() == 'R' || p.second() == 'N' || p.second() == 'B' || p.second() == 'Q');
}

}  // namespace chessrec
