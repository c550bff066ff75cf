#pragma once
// The rules of movement behind the legal moves, on a board of one byte a cell.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "rules/chess_rules.h"

namespace chessrec::rules {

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
// The moves of the piece on from, added to out in the order PseudoMoves lists them.
void PieceMoves(const Position& pos, const Mailbox& b, int from, std::vector<ChessMove>& out);
// Of those, the ones that land on to, found without the others.
void PieceMovesTo(const Position& pos, const Mailbox& b, int from, int to, std::vector<ChessMove>& out);

// For each piece of the side that alone stands between its king and an enemy piece moving
// along their line: the line's step away from the king and the enemy's square.
struct Pin {
  int square, step, pinner;
};

// What decides which moves of a side leave its king safe, found once for a board.
class KingGuard {
 public:
  KingGuard(const Mailbox& b, bool white);
  // The same for another board, in place.
  void Look(const Mailbox& b, bool white);
  // The side's king (the first found of several) is attacked.
  bool inCheck() const { return checkCount_ > 0; }
  // m, a move of the side by the rules of movement, leaves its king safe; b as given above.
  bool Safe(Mailbox& b, const ChessMove& m) const;

 private:
  bool EndsCheck(int to) const;
  bool StaysCovered(const ChessMove& m) const;
  bool white_ = true;
  bool single_ = false;  // exactly one king
  int king_ = 0;
  int checkCount_ = 0, checkSquare_ = 0, checkStep_ = 0;
  Pin pins_[8];
  int pinCount_ = 0;
};

// Most positions of a game need no list of all legal moves: the recorded move's own piece says
// whether it is legal, the pieces like it how SAN tells it apart, and a list is made only after
// a check (mate or not) and at the end of a line. scratch is room the caller keeps.
// The recorded move when it is legal as recorded; nullopt when the full list must tell.
std::optional<ChessMove> LegalRecordedMove(const Position& pos, Mailbox& b, const KingGuard& guard,
                                           const NodeRecord& node, std::vector<ChessMove>& scratch);
// The legal moves of the other pieces like m's to m's target: what SAN tells m apart from.
void Rivals(const Position& pos, Mailbox& b, const KingGuard& guard, const ChessMove& m,
            std::vector<ChessMove>& scratch, std::vector<ChessMove>& out);
// The pseudo moves that leave the mover's king safe; whether that king is in check now.
void LegalMoves(const Position& pos, std::vector<ChessMove>& out, bool* inCheck);
// The same on b, which is Mailbox::Of(pos) (and is so again on return).
void LegalMoves(const Position& pos, Mailbox& b, std::vector<ChessMove>& out, bool* inCheck);

}  // namespace chessrec::rules
