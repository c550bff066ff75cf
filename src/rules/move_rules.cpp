#include "rules/move_rules.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "chess/square.h"

namespace chessrec::rules {
namespace {

// Offsets on the recorder's ten-wide numbering, in the order the moves are listed.
constexpr int kKnightSteps[8] = {21, 12, -8, -19, -21, -12, 8, 19};
constexpr int kKingSteps[8] = {1, 11, 10, 9, -1, -11, -10, -9};
// The rook's four lines, then the bishop's.
constexpr int kLines[8] = {1, -1, 10, -10, 11, -9, 9, -11};

constexpr uint8_t Kind(char k) {
  switch (k) {
    case 'P': return kPawn;
    case 'N': return kKnight;
    case 'B': return kBishop;
    case 'R': return kRook;
    case 'Q': return kQueen;
    case 'K': return kKing;
    default: return 0;
  }
}

constexpr uint8_t Cell(PieceCode p) {
  const uint8_t kind = Kind(p.second());
  const uint8_t colour = p.first() == 'W' ? kWhite : p.first() == 'B' ? kBlack : 0;
  if (kind && colour) return colour | kind;
  return p == kEmpty ? kVoid : kOther;
}

// The cell of every two-character code, by its two bytes, made when the program is built: all
// are other codes but the empty square's and the twelve pieces'.
constexpr std::array<uint8_t, 65536> kCellTable = [] {
  std::array<uint8_t, 65536> t{};
  t.fill(kOther);
  auto at = [&t](PieceCode p) -> uint8_t& {
    return t[static_cast<size_t>(static_cast<uint8_t>(p.first()) << 8 | static_cast<uint8_t>(p.second()))];
  };
  at(kEmpty) = Cell(kEmpty);
  for (const char colour : {'W', 'B'}) {
    for (const char kind : {'P', 'N', 'B', 'R', 'Q', 'K'}) at(PieceCode(colour, kind)) = Cell(PieceCode(colour, kind));
  }
  return t;
}();
const std::array<uint8_t, 65536>& Cells() { return kCellTable; }

// What attacks a square. Up to two attackers are named: a square, and the step of its line
// for a piece that moves along one (0 for the others).
struct Attackers {
  int count = 0;
  int square[2] = {0, 0};
  int step[2] = {0, 0};
  void Add(int sq, int d) {
    if (count < 2) {
      square[count] = sq;
      step[count] = d;
    }
    ++count;
  }
};

inline void AddPawnMove(std::vector<ChessMove>& out, int from, int to, bool white, bool ep = false) {
  if (Rank(to) == (white ? 8 : 1)) [[unlikely]] {
    for (char p : {'Q', 'R', 'B', 'N'}) out.push_back({from, to, p, false, false});
  } else {
    out.push_back({from, to, 0, false, ep});
  }
}

int KingSquare(const Mailbox& b, bool white) {
  for (int sq = 11; sq <= 88; ++sq) {
    if (b.at(sq) == (Side(white) | kKing)) return sq;
  }
  return 0;
}

// The move made on the board and taken back: the king's safety after it. king is the side's
// one king, or 0 when it has none or several (the first one found after the move counts).
bool SafeAfter(Mailbox& b, const ChessMove& m, bool white, int king) {
  const uint8_t side = Side(white);
  const uint8_t piece = b.at(m.from), taken = b.at(m.to);
  const int passed = EnPassantVictim(m.from, m.to);
  const uint8_t passedPawn = b.at(passed);
  const CastleLine* c = m.castling ? CastleFor(m.from, m.to) : nullptr;
  b.at(m.to) = m.promotion ? (side | Kind(m.promotion)) : piece;
  b.at(m.from) = kVoid;
  if (m.enPassant) b.at(passed) = kVoid;
  uint8_t rookFrom = 0, rookTo = 0;
  if (c) {
    rookFrom = b.at(c->rookFrom);
    rookTo = b.at(c->rookTo);
    b.at(c->rookFrom) = kVoid;
    b.at(c->rookTo) = side | kRook;
  }
  const int at = king ? (piece == (side | kKing) ? m.to : king) : KingSquare(b, white);
  const bool safe = at != 0 && !Attacked(b, at, !white);
  if (c) {
    b.at(c->rookTo) = rookTo;
    b.at(c->rookFrom) = rookFrom;
  }
  if (m.enPassant) b.at(passed) = passedPawn;
  b.at(m.from) = piece;
  b.at(m.to) = taken;
  return safe;
}

bool CastlingSafe(Mailbox& b, const ChessMove& m, bool white, int king) {
  const CastleLine* c = CastleFor(m.from, m.to);
  if (Attacked(b, m.from, !white) || Attacked(b, c->crossed, !white)) return false;
  return SafeAfter(b, m, white, king);
}

// The step from one square to another along a line they share, and whether the line is a
// rook's (kRook) or a bishop's (kBishop); 0 where none joins them.
struct Lines {
  int8_t step[100][100];
  uint8_t kind[100][100];
};

const Lines& LineTable() {
  static const auto table = [] {
    auto t = std::make_unique<Lines>();
    for (int from = 11; from <= 88; ++from) {
      for (int to = 0; to < 100; ++to) {
        t->step[from][to] = 0;
        t->kind[from][to] = 0;
      }
      if (!OnBoard(from)) continue;
      for (int k = 0; k < 8; ++k) {
        for (int to = from + kLines[k]; OnBoard(to); to += kLines[k]) {
          t->step[from][to] = static_cast<int8_t>(kLines[k]);
          t->kind[from][to] = k < 4 ? kRook : kBishop;
        }
      }
    }
    return t;
  }();
  return *table;
}

// What reaches a square from another by the difference of their numbers: on the board a
// difference names one knight's jump, one king's step, or one pawn's capture at most.
constexpr uint8_t kJump = 1, kStep = 2, kWhitePawnTake = 4, kBlackPawnTake = 8;
constexpr std::array<uint8_t, 177> kReach = [] {
  std::array<uint8_t, 177> r{};
  for (int d : kKnightSteps) r[static_cast<size_t>(d + 88)] |= kJump;
  for (int d : kKingSteps) r[static_cast<size_t>(d + 88)] |= kStep;
  for (int d : {9, 11}) r[static_cast<size_t>(d + 88)] |= kWhitePawnTake;
  for (int d : {-9, -11}) r[static_cast<size_t>(d + 88)] |= kBlackPawnTake;
  return r;
}();

// The enemy pieces that attack the side's king, and the side's pieces pinned to it, from one
// pass over the enemy's pieces: a piece on a line to the king checks with nothing between and
// pins the one piece of the side between. A check names the step from the king to the piece
// (0 for a leap), a pin the step and the pinning piece.
int ChecksAndPins(const Mailbox& b, int king, bool white, Attackers& checks, Pin (&pins)[8]) {
  int n = 0;
  const Lines& lines = LineTable();
  const int list = white ? 1 : 0;
  const uint8_t side = Side(white);
  const uint8_t pawn = white ? kBlackPawnTake : kWhitePawnTake;
  for (int i = 0; i < b.pieceCount[list]; ++i) {
    const int s = b.pieces[list][static_cast<size_t>(i)];
    const uint8_t kind = b.at(s) & 7;
    if (kind == kBishop || kind == kRook || kind == kQueen) {
      const uint8_t line = lines.kind[king][s];
      if (!line || (kind != kQueen && kind != line)) continue;
      const int d = lines.step[king][s];
      int own = 0, between = 0;
      for (int t = king + d; t != s; t += d) {
        if (b.at(t) == kVoid) continue;
        if (++between > 1) break;
        if (b.at(t) & side) own = t;
      }
      if (between == 0) checks.Add(s, d);
      if (between == 1 && own && n < 8) pins[n++] = {own, d, s};
    } else if (kReach[static_cast<size_t>(king - s + 88)] & (kind == kPawn ? pawn : kind == kKnight ? kJump : kStep)) {
      checks.Add(s, 0);
    }
  }
  return n;
}

// Which of the squares the king may step to (the king taken off the board) one side attacks:
// bit k for targets[k]. One pass over that side's pieces serves all the steps; a piece whose
// reach passes nowhere near the king is passed over at once.
unsigned AttackedSteps(const Mailbox& b, int king, const int* targets, int n, bool byWhite) {
  const Lines& lines = LineTable();
  const int list = byWhite ? 0 : 1;
  const uint8_t pawn = byWhite ? kWhitePawnTake : kBlackPawnTake;
  const unsigned all = (1u << n) - 1;
  const int kr = Rank(king), kf = File(king);
  unsigned hit = 0;
  for (int i = 0; i < b.pieceCount[list] && hit != all; ++i) {
    const int s = b.pieces[list][static_cast<size_t>(i)];
    const uint8_t kind = b.at(s) & 7;
    const int dr = Rank(s) - kr, df = File(s) - kf;
    if (kind == kBishop || kind == kRook || kind == kQueen) {
      // A line reaching a square beside the king passes within one rank or file of it, or
      // within two diagonals.
      const bool straight = kind != kBishop && (std::abs(dr) <= 1 || std::abs(df) <= 1);
      const bool diagonal = kind != kRook && (std::abs(dr - df) <= 2 || std::abs(dr + df) <= 2);
      if (!straight && !diagonal) continue;
      for (int k = 0; k < n; ++k) {
        const int sq = targets[k];
        const uint8_t line = lines.kind[s][sq];
        if (!line || (kind != kQueen && kind != line) || (hit >> k & 1)) continue;
        const int d = lines.step[s][sq];
        int t = s + d;
        while (t != sq && b.at(t) == kVoid) t += d;
        if (t == sq) hit |= 1u << k;
      }
    } else {
      if (std::abs(dr) > 3 || std::abs(df) > 3) continue;  // no leap reaches beside the king
      const uint8_t reach = kind == kPawn ? pawn : kind == kKnight ? kJump : kStep;
      for (int k = 0; k < n; ++k) {
        if (kReach[static_cast<size_t>(targets[k] - s + 88)] & reach) hit |= 1u << k;
      }
    }
  }
  return hit;
}

}  // namespace

const CastleLine* CastleFor(int from, int to) {
  for (const CastleLine& c : kCastles) {
    if (c.kingFrom == from && c.kingTo == to) return &c;
  }
  return nullptr;
}

uint8_t CellOf(const std::array<uint8_t, 65536>& cells, PieceCode p) {
  return cells[static_cast<size_t>(static_cast<uint8_t>(p.first()) << 8 | static_cast<uint8_t>(p.second()))];
}

Mailbox Mailbox::Of(const Position& pos) {
  Mailbox b;
  b.cells.fill(kBorder);
  const auto& cells = Cells();
  for (int rank = 10; rank <= 80; rank += 10) {
    for (int sq = rank + 1; sq <= rank + 8; ++sq) {
      const uint8_t c = CellOf(cells, pos.board[sq]);
      b.at(sq) = c;
      if (!(c & (kWhite | kBlack))) continue;
      const int side = c & kWhite ? 0 : 1;
      b.pieces[side][static_cast<size_t>(b.pieceCount[side]++)] = static_cast<uint8_t>(sq);
      if ((c & 7) == kKing && b.kingCount[side]++ == 0) b.kingSquare[side] = sq;
    }
  }
  return b;
}

void Mailbox::Moved(const Position& after, const ChessMove& m) {
  int touched[4] = {m.from, m.to, 0, 0};
  int n = 2;
  if (m.enPassant) touched[n++] = EnPassantVictim(m.from, m.to);
  const CastleLine* c = m.castling ? CastleFor(m.from, m.to) : nullptr;
  if (c) {
    touched[n++] = c->rookFrom;
    touched[n++] = c->rookTo;
  }
  bool kings = false;
  const auto& table = Cells();
  for (int k = 0; k < n; ++k) {
    const int sq = touched[k];
    const uint8_t was = at(sq), now = CellOf(table, after.board[sq]);
    if (was == now) continue;
    at(sq) = now;
    kings = kings || (was & 7) == kKing || (now & 7) == kKing;
    if (was & (kWhite | kBlack)) {
      auto& list = pieces[was & kWhite ? 0 : 1];
      int& count = pieceCount[was & kWhite ? 0 : 1];
      const auto end = list.begin() + count;
      const auto hole = std::find(list.begin(), end, static_cast<uint8_t>(sq));
      if (hole != end) {
        std::copy(hole + 1, end, hole);
        --count;
      }
    }
    if (now & (kWhite | kBlack)) {
      auto& list = pieces[now & kWhite ? 0 : 1];
      int& count = pieceCount[now & kWhite ? 0 : 1];
      // Kept in square order, the order the moves are listed in.
      int i = count++;
      for (; i > 0 && list[static_cast<size_t>(i - 1)] > sq; --i)
        list[static_cast<size_t>(i)] = list[static_cast<size_t>(i - 1)];
      list[static_cast<size_t>(i)] = static_cast<uint8_t>(sq);
    }
  }
  if (!kings) return;
  for (int side = 0; side < 2; ++side) {
    kingSquare[side] = kingCount[side] = 0;
    for (int i = 0; i < pieceCount[side]; ++i) {
      const int sq = pieces[side][static_cast<size_t>(i)];
      if ((at(sq) & 7) == kKing && kingCount[side]++ == 0) kingSquare[side] = sq;
    }
  }
}

bool Mailbox::operator==(const Mailbox& o) const {
  if (cells != o.cells || pieceCount != o.pieceCount || kingSquare != o.kingSquare || kingCount != o.kingCount)
    return false;
  for (int side = 0; side < 2; ++side) {
    if (!std::equal(pieces[side].begin(), pieces[side].begin() + pieceCount[side], o.pieces[side].begin()))
      return false;
  }
  return true;
}

// Looked for from sq outwards: it serves boards whose piece lists no longer hold.
bool Attacked(const Mailbox& b, int sq, bool byWhite) {
  const uint8_t side = Side(byWhite);
  const int behind = byWhite ? -10 : 10;  // attacking pawns stand one rank behind
  if (b.at(sq + behind - 1) == (side | kPawn) || b.at(sq + behind + 1) == (side | kPawn)) return true;
  for (int d : kKnightSteps) {
    if (b.at(sq + d) == (side | kKnight)) return true;
  }
  for (int d : kKingSteps) {
    if (b.at(sq + d) == (side | kKing)) return true;
  }
  for (int k = 0; k < 8; ++k) {
    const int d = kLines[k];
    int s = sq + d;
    while (b.at(s) == kVoid) s += d;
    if (b.at(s) == (side | (k < 4 ? kRook : kBishop)) || b.at(s) == (side | kQueen)) return true;
  }
  return false;
}

void PieceMoves(const Position& pos, const Mailbox& b, int from, std::vector<ChessMove>& out) {
  const bool white = pos.whiteToMove;
  const uint8_t side = Side(white), enemy = Side(!white);
  auto target = [&](int to) { return b.at(to) != kBorder && !(b.at(to) & side); };
  const uint8_t p = b.at(from);
  switch (p & 7) {
    case kPawn: {
      const int dir = white ? 10 : -10;
      const int one = from + dir;
      if (b.at(one) == kVoid) {
        AddPawnMove(out, from, one, white);
        if (Rank(from) == (white ? 2 : 7) && b.at(one + dir) == kVoid)
          out.push_back({from, one + dir, 0, false, false});
      }
      for (int to : {one - 1, one + 1}) {
        if (b.at(to) & enemy) {
          AddPawnMove(out, from, to, white);
        } else if (to == pos.epSquare && b.at(to) == kVoid && b.at(EnPassantVictim(from, to)) == (enemy | kPawn)) {
          AddPawnMove(out, from, to, white, true);
        }
      }
      break;
    }
    case kKnight:
      for (int d : kKnightSteps) {
        if (target(from + d)) out.push_back({from, from + d});
      }
      break;
    case kKing:
      for (int d : kKingSteps) {
        if (target(from + d)) out.push_back({from, from + d});
      }
      for (const CastleLine& c : kCastles) {
        if (c.kingFrom != from || (c.right < 2) != white || !pos.castling[c.right]) continue;
        if (b.at(c.rookFrom) != (side | kRook)) continue;
        bool clear = true;
        for (int k = 0; k < c.emptyCount; ++k) clear = clear && b.at(c.empty[k]) == kVoid;
        if (clear) out.push_back({from, c.kingTo, 0, true, false});
      }
      break;
    default: {
      const uint8_t kind = p & 7;
      const int first = kind == kBishop ? 4 : 0, last = kind == kRook ? 4 : 8;
      for (int k = first; k < last; ++k) {
        const int d = kLines[k];
        for (int to = from + d; b.at(to) != kBorder; to += d) {
          if (b.at(to) & side) break;
          out.push_back({from, to});
          if (b.at(to) != kVoid) break;
        }
      }
    }
  }
}

void PieceMovesTo(const Position& pos, const Mailbox& b, int from, int to, std::vector<ChessMove>& out) {
  const uint8_t kind = b.at(from) & 7;
  if (kind == kPawn) {
    // A pawn has few moves, and the most strange ones.
    const auto first = static_cast<std::ptrdiff_t>(out.size());
    PieceMoves(pos, b, from, out);
    out.erase(std::remove_if(out.begin() + first, out.end(), [to](const ChessMove& m) { return m.to != to; }),
              out.end());
    return;
  }
  const bool white = pos.whiteToMove;
  const uint8_t side = Side(white);
  if (!OnBoard(from) || !OnBoard(to) || (b.at(to) & side)) return;
  const uint8_t reach = kReach[static_cast<size_t>(to - from + 88)];
  switch (kind) {
    case kKnight:
      if (reach & kJump) out.push_back({from, to});
      return;
    case kKing:
      if (reach & kStep) out.push_back({from, to});
      for (const CastleLine& c : kCastles) {
        if (c.kingFrom != from || c.kingTo != to || (c.right < 2) != white || !pos.castling[c.right]) continue;
        if (b.at(c.rookFrom) != (side | kRook)) continue;
        bool clear = true;
        for (int k = 0; k < c.emptyCount; ++k) clear = clear && b.at(c.empty[k]) == kVoid;
        if (clear) out.push_back({from, c.kingTo, 0, true, false});
      }
      return;
    case kBishop:
    case kRook:
    case kQueen: {
      const Lines& lines = LineTable();
      const uint8_t line = lines.kind[from][to];
      if (!line || (kind != kQueen && kind != line)) return;
      const int d = lines.step[from][to];
      for (int s = from + d; s != to; s += d) {
        if (b.at(s) != kVoid) return;
      }
      out.push_back({from, to});
      return;
    }
    default: return;
  }
}

void PseudoMoves(const Position& pos, const Mailbox& b, std::vector<ChessMove>& out) {
  out.clear();
  const int list = pos.whiteToMove ? 0 : 1;
  for (int i = 0; i < b.pieceCount[list]; ++i) PieceMoves(pos, b, b.pieces[list][static_cast<size_t>(i)], out);
}

std::optional<ChessMove> LegalRecordedMove(const Position& pos, Mailbox& b, const KingGuard& guard,
                                           const NodeRecord& node, std::vector<ChessMove>& found) {
  const int from = node.fromSquare, to = node.toSquare;
  const bool white = pos.whiteToMove;
  if (!OnBoard(from) || !OnBoard(to)) return std::nullopt;
  const uint8_t piece = b.at(from);
  if (!(piece & Side(white)) || (piece & 7) == 0 || (piece & 7) > kKing) return std::nullopt;
  const PieceCode special = node.special;
  const char promotion = special.first() == 'P' ? special.second() : 0;
  const bool castle = special == PieceCode("CK") || special == PieceCode("CQ");
  const bool ep = special == PieceCode("EP");
  found.clear();
  PieceMovesTo(pos, b, from, to, found);
  for (const ChessMove& m : found) {
    if (m.promotion != promotion) continue;
    if (m.castling != castle || m.enPassant != ep || !guard.Safe(b, m)) return std::nullopt;
    return m;
  }
  return std::nullopt;
}

void Rivals(const Position& pos, Mailbox& b, const KingGuard& guard, const ChessMove& m, std::vector<ChessMove>& moves,
            std::vector<ChessMove>& out) {
  out.clear();
  const bool white = pos.whiteToMove;
  const uint8_t piece = b.at(m.from);
  if ((piece & 7) == kPawn || m.castling) return;
  const int list = white ? 0 : 1;
  for (int i = 0; i < b.pieceCount[list]; ++i) {
    const int s = b.pieces[list][static_cast<size_t>(i)];
    if (s == m.from || b.at(s) != piece) continue;
    moves.clear();
    PieceMovesTo(pos, b, s, m.to, moves);
    for (const ChessMove& o : moves) {
      if (guard.Safe(b, o)) out.push_back(o);
    }
  }
}

void LegalMoves(const Position& pos, std::vector<ChessMove>& out, bool* inCheck) {
  Mailbox b = Mailbox::Of(pos);
  LegalMoves(pos, b, out, inCheck);
}

KingGuard::KingGuard(const Mailbox& b, bool white) { Look(b, white); }

void KingGuard::Look(const Mailbox& b, bool white) {
  white_ = white;
  pinCount_ = 0;
  const int side = white ? 0 : 1;
  king_ = b.kingSquare[side];
  single_ = b.kingCount[side] == 1;
  if (!single_) {
    checkCount_ = king_ != 0 && Attacked(b, king_, !white) ? 1 : 0;
    return;
  }
  Attackers checks;
  pinCount_ = ChecksAndPins(b, king_, white, checks, pins_);
  checkCount_ = checks.count;
  checkSquare_ = checks.square[0];
  checkStep_ = checks.step[0];
}

// Where a move other than the king's ends a single check: on the checking piece, or between
// it and the king when it checks along a line.
bool KingGuard::EndsCheck(int to) const {
  if (checkCount_ == 0) return true;
  if (checkCount_ > 1) return false;
  if (to == checkSquare_) return true;
  if (checkStep_ == 0) return false;
  for (int s = king_ + checkStep_; s != checkSquare_; s += checkStep_) {
    if (s == to) return true;
  }
  return false;
}

// A piece other than the king can expose it only along the line it leaves: a pinned piece
// stays safe only on its line.
bool KingGuard::StaysCovered(const ChessMove& m) const {
  for (int k = 0; k < pinCount_; ++k) {
    if (pins_[k].square != m.from) continue;
    for (int s = king_ + pins_[k].step;; s += pins_[k].step) {
      if (s == m.to) return true;
      if (s == pins_[k].pinner) return false;
    }
  }
  return true;
}

bool KingGuard::Safe(Mailbox& b, const ChessMove& m) const {
  // No king, or more than one: the move is tried on the board.
  if (!single_) return m.castling ? CastlingSafe(b, m, white_, 0) : SafeAfter(b, m, white_, 0);
  if (m.from == king_) {
    if (m.castling) return CastlingSafe(b, m, white_, king_);
    // Tested on the board without the king, so that no line runs on through its square.
    const uint8_t king = b.at(king_);
    b.at(king_) = kVoid;
    const unsigned hit = AttackedSteps(b, king_, &m.to, 1, !white_);
    b.at(king_) = king;
    return !hit;
  }
  if (m.enPassant) return SafeAfter(b, m, white_, king_);
  // Out of check with nothing pinned, a move of another piece is legal as it stands.
  return (checkCount_ == 0 && pinCount_ == 0) || (StaysCovered(m) && EndsCheck(m.to));
}

void LegalMoves(const Position& pos, Mailbox& b, std::vector<ChessMove>& out, bool* inCheck) {
  PseudoMoves(pos, b, out);
  const bool white = pos.whiteToMove;
  const KingGuard guard(b, white);
  if (inCheck) *inCheck = guard.inCheck();
  const int kingSquare = b.kingSquare[white ? 0 : 1];
  if (b.kingCount[white ? 0 : 1] != 1) {
    std::erase_if(out, [&](const ChessMove& m) { return !guard.Safe(b, m); });
    return;
  }
  // The king's steps, as the pseudo moves list them, are tested together on the board without it.
  int steps[8], stepCount = 0;
  for (int d : kKingSteps) {
    const int to = kingSquare + d;
    if (b.at(to) != kBorder && !(b.at(to) & Side(white))) steps[stepCount++] = to;
  }
  const uint8_t king = b.at(kingSquare);
  b.at(kingSquare) = kVoid;
  const unsigned attacked = AttackedSteps(b, kingSquare, steps, stepCount, !white);
  b.at(kingSquare) = king;
  size_t kept = 0;
  int step = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const ChessMove& m = out[i];
    const bool legal = m.from == kingSquare && !m.castling ? !(attacked >> step++ & 1) : guard.Safe(b, m);
    if (legal) out[kept++] = m;
  }
  out.resize(kept);
}

}  // namespace chessrec::rules
