#pragma once
// The rules of movement behind the legal moves, on a board of one byte a cell.
#include <array>
#include <cstdint>
#include <vector>

#include "pgn/position.h"

namespace chessrec::pgn::rules {

// Castling squares: king from, king to, rook from, rook to, squares that must be
// empty, the square the king crosses.
struct CastleLine {
  int right;
  int kingFrom, kingTo, rookFrom, rookTo;
  int empty[3];
  int emptyCount;
  int crossed;
};
inline constexpr CastleLine kCastles[4] = {
    {0, 15, 17, 18, 16, {16, 17, 0}, 2, 16},
    {1, 15, 13, 11, 14, {14, 13, 12}, 3, 14},
    {2, 85, 87, 88, 86, {86, 87, 0}, 2, 86},
    {3, 85, 83, 81, 84, {84, 83, 82}, 3, 84},
};
const CastleLine* CastleFor(int from, int to);

// A cell: empty, a piece (colour bit and kind), another code, or beyond the board. A border of
// a file and two ranks round the squares means a step off the board, even a knight's, lands
// on a border cell, so a line ends at the first cell that is not empty.
inline constexpr uint8_t kVoid = 0, kWhite = 0x10, kBlack = 0x20, kOther = 0x40, kBorder = 0x80;
inline constexpr uint8_t kPawn = 1, kKnight = 2, kBishop = 3, kRook = 4, kQueen = 5, kKing = 6;

struct Mailbox {
  std::array<uint8_t, 120> cells{};
  // The squares of each side's pieces in square order (white first), and of its kings.
  std::array<std::array<uint8_t, 64>, 2> pieces;
  std::array<int, 2> pieceCount{};
  std::array<int, 2> kingSquare{}, kingCount{};  // the first king found; how many
  static Mailbox Of(const Position& pos);
  // From the board before m to after's, touching only the squares m changed.
  void Moved(const Position& after, const ChessMove& m);
  // The same cells, pieces and kings.
  bool operator==(const Mailbox& o) const;
  uint8_t& at(int sq) { return cells[static_cast<size_t>(sq + 10)]; }
  uint8_t at(int sq) const { return cells[static_cast<size_t>(sq + 10)]; }
};

constexpr uint8_t Side(bool white) { return white ? kWhite : kBlack; }

bool Attacked(const Mailbox& b, int sq, bool byWhite);
// Every move by the rules of movement, the king's safety aside, in square order.
void PseudoMoves(const Position& pos, const Mailbox& b, std::vector<ChessMove>& out);
// The pseudo moves that leave the mover's king safe; whether that king is in check now.
void LegalMoves(const Position& pos, std::vector<ChessMove>& out, bool* inCheck);
// The same on b, which is Mailbox::Of(pos) (and is so again on return).
void LegalMoves(const Position& pos, Mailbox& b, std::vector<ChessMove>& out, bool* inCheck);

}  // namespace chessrec::pgn::rules
