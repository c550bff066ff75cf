#pragma once
// Squares, boards and the line-start table.
#include <array>
#include <cstdint>

#include "chess/piece_code.h"
#include "platform/checked_array.h"

namespace chessrec {

using Square = int16_t;
using Board = CheckedArray<PieceCode, 0, 99>;

constexpr int Rank(int s) { return s / 10; }
constexpr int File(int s) { return s % 10; }
constexpr bool IsPlayingSquare(int s) { return s >= 11 && s <= 88 && File(s) >= 1 && File(s) <= 8; }
// Pixel origin of a square's cell on the board picture.
constexpr int SquareX(int s) { return 60 * (File(s) - 1); }
constexpr int SquareY(int s) { return 25 * (8 - Rank(s)); }
// Square under a pixel.
constexpr int SquareAt(int x, int y) { return 10 * (8 - y / 25) + (x / 60 + 1); }

constexpr int kLineCount = 100;  // lines 0..99

// Cells 11..88 hold the board at which a line starts, 89 and 90 its node number.
using LineCells = CheckedArray<PieceCode, 11, 90>;

struct LineInfo {
  int16_t recorded = 0;
  int16_t branchNodeNumber = 0;
  int16_t parentLine = 0;
};

// The initial position's code for a playing square or border cell 0..99.
PieceCode InitialCode(int cell);

void WriteLineNodeNumber(LineCells& line, int number);
int ReadLineNodeNumber(const LineCells& line);

}  // namespace chessrec
