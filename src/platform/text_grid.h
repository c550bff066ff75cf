#pragma once
#include <array>
#include <cstdint>

namespace chessrec {

constexpr int kTextRows = 25;
constexpr int kTextCols = 80;

struct TextCell {
  uint8_t ch = ' ';
  uint8_t fg = 7;
  uint8_t bg = 0;
  bool operator==(const TextCell&) const = default;
};

// The characters last written into the 80 x 25 cells (rows and columns from 1).
struct TextGrid {
  std::array<TextCell, kTextRows * kTextCols> cells{};
  TextCell& at(int row, int col) { return cells[static_cast<std::size_t>((row - 1) * kTextCols + col - 1)]; }
  const TextCell& at(int row, int col) const {
    return cells[static_cast<std::size_t>((row - 1) * kTextCols + col - 1)];
  }
};

}  // namespace chessrec
