#pragma once
// Squares, boards and the line-start table.
#include <array>
#include <cstdint>

#include "chess/piece_code.h"
#include "chess/square.h"
#include "platform/checked_array.h"

namespace chessrec {

using Board = CheckedArray<PieceCode, 0, 99>;

constexpr int kLineCount = 100;  // lines 0..99

// Cells 11..88 hold the board at which a line starts, 89 and 90 its node number.
using LineCells = CheckedArray<PieceCode, 11, 90>;

constexpr int16_t kNoBranch = -1;

struct LineInfo {
  int16_t recorded = 0;
  int16_t branchNodeNumber = 0;
  int16_t parentLine = 0;
  // The node whose move the line starts after, kNoBranch when no recorded move stands behind
  // its start (the game's start, or a move since taken back). The start is found by this link,
  // never by a number that another move may carry.
  int16_t branchNode = kNoBranch;
  // Line 0's move number and halfmove clock at its start (a game set up from a position); the
  // other lines count on from line 0.
  int16_t fullmove = 1;
  int16_t halfmoveClock = 0;

  bool operator==(const LineInfo&) const = default;
};

// The initial position's code for a playing square or border cell 0..99.
constexpr PieceCode InitialCode(int cell) {
  if (!IsPlayingSquare(cell)) return kOffBoard;
  constexpr char kBack[9] = "RNBQKBNR";
  switch (Rank(cell)) {
    case 1: return PieceCode('W', kBack[File(cell) - 1]);
    case 2: return PieceCode("WP");
    case 7: return PieceCode("BP");
    case 8: return PieceCode('B', kBack[File(cell) - 1]);
    default: return kEmpty;
  }
}

void WriteLineNodeNumber(LineCells& line, int number);
int ReadLineNodeNumber(const LineCells& line);

}  // namespace chessrec
