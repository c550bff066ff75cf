/*
 * Fills the position's table of targets for the side to move and answers questions about it.
 * GenerateMoves walks the board and hands each piece to a generator, which reports squares through
 * an `Out` object, so the same generators serve the table (TableRow) and a single temporary row
 * (OwnRow). A target may hold a piece of the mover's own colour; MoveAllowed and MoveAllowedAlone
 * reject those. Whether the king is left attacked is not looked at here. Code that changes the
 * board must set movesStale, or GenerateMoves may keep the old rows.
 */
#include "chess/position.h"

#include <string>

#include "platform/errors.h"

namespace chessrec {

namespace {

[[noreturn]] [[gnu::cold]] [[gnu::noinline]] void RowFull(int origin) {
  throw FatalError("move table row " + std::to_string(origin) + " full");
}

// The targets of one origin as the table keeps them: a row of slots 1..28 and its count.
struct Targets {
  MoveRow row;
  uint8_t count = 0;
  void Add(int origin, int target) {
    if (count >= kMoveSlots) RowFull(origin);
    row[++count] = static_cast<int16_t>(target);
  }
};

// Where the generators put the targets of the piece on s: its row of the table, or a row of the
// caller's (out.Add(target)).
struct TableRow {
  // A reference, because the generators take `out` by value: each copy still appends to the same
  // row and count.
  Position& p;
  int origin;
  void Add(int target) {
    uint8_t& count = p.moveCount[origin];
    if (count >= kMoveSlots) RowFull(origin);
    p.moveTable[origin][++count] = static_cast<int16_t>(target);
  }
};
struct OwnRow {
  Targets& t;
  int origin;
  void Add(int target) { t.Add(origin, target); }
};

void ClearRow(Position& p, int row) {
  p.moveTable[row].fill(0);
  p.moveCount[row] = 0;
}

// Adds the empty squares from s in direction d, then the first piece met, whatever its colour. The
// off-board frame stops the walk from wrapping onto the next rank: from h1 (18) with d = 1 it
// meets 19 and adds nothing.
template <class Out>
void Ray(const Board& b, Out out, int s, int d) {
  int t = s;
  for (int step = 0; step < 7; ++step) {
    t += d;
    PieceCode c = b[t];
    if (c == kOffBoard) return;
    out.Add(t);
    if (c != kEmpty) return;
  }
}

bool Occupied(PieceCode c) { return c != kEmpty && c != kOffBoard; }

template <class Out>
void KingMoves(const Board& b, Out out, int s, int home, PieceCode rook) {
  for (int off : {-1, 9, 10, 11, 1, -9, -10, -11})
    if (b[s + off] != kOffBoard) out.Add(s + off);
  if (s != home) return;
  // Castling is listed as a king's step of two files. For home 15 this wants the rook on 11 and
  // 12, 13 and 14 empty, and adds 13.
  if (b[home - 4] == rook && b[home - 3] == kEmpty && b[home - 2] == kEmpty && b[home - 1] == kEmpty) out.Add(home - 2);
  if (b[home + 3] == rook && b[home + 1] == kEmpty && b[home + 2] == kEmpty) out.Add(home + 2);
}

template <class Out>
void WhitePawnMoves(const Board& b, Out out, int s, PlayedMove last) {
  if (b[s + 10] == kEmpty) {
    out.Add(s + 10);
    // Reading s + 20 stays inside the board array because s + 10 was empty, hence a playing
    // square: at most 88 + 10 = 98.
    if (b[s + 20] == kEmpty && Rank(s) == 2) out.Add(s + 20);
  }
  if (Occupied(b[s + 9])) out.Add(s + 9);
  if (Occupied(b[s + 11])) out.Add(s + 11);
  if (IsEnPassant(b, s, s + 9, last)) out.Add(s + 9);
  if (IsEnPassant(b, s, s + 11, last)) out.Add(s + 11);
}

template <class Out>
void BlackPawnMoves(const Board& b, Out out, int s, PlayedMove last) {
  if (b[s - 10] == kEmpty) {
    out.Add(s - 10);
    if (b[s - 20] == kEmpty && Rank(s) == 7) out.Add(s - 20);
  }
  if (Occupied(b[s - 9])) out.Add(s - 9);
  if (Occupied(b[s - 11])) out.Add(s - 11);
  if (IsEnPassant(b, s, s - 11, last)) out.Add(s - 11);
  if (IsEnPassant(b, s, s - 9, last)) out.Add(s - 9);
}

template <class Out>
void KnightMoves(const Board& b, Out out, int s) {
  for (int off : {8, 19, 21, 12, -8, -19, -21, -12}) {
    int t = s + off;
    // A knight's jump can leave the array itself, not just the playing squares: 88 + 21 = 109. The
    // range test must come before b[t].
    if (t >= 0 && t <= 99 && b[t] != kOffBoard) out.Add(t);
  }
}

template <class Out>
void BishopMoves(const Board& b, Out out, int s) {
  for (int d : {11, 9, -9, -11}) Ray(b, out, s, d);
}

template <class Out>
void RookMoves(const Board& b, Out out, int s) {
  for (int d : {10, -10, 1, -1}) Ray(b, out, s, d);
}

// The targets of the mover's piece on s, but a queen's: for the table its rook's targets wait in
// the working row 89 while the bishop's go first.
template <class Out>
void PieceTargets(const Board& b, bool white, int s, PlayedMove last, Out out) {
  switch (b[s].kind()) {
    case 'P': white ? WhitePawnMoves(b, out, s, last) : BlackPawnMoves(b, out, s, last); break;
    case 'R': RookMoves(b, out, s); break;
    case 'N': KnightMoves(b, out, s); break;
    case 'B': BishopMoves(b, out, s); break;
    case 'K': white ? KingMoves(b, out, s, 15, PieceCode("WR")) : KingMoves(b, out, s, 85, PieceCode("BR")); break;
    default: break;
  }
}

void QueenMoves(Position& p, int s) {
  // Row 89 is no playing square, so it can hold the rook's targets until the bishop's are in row
  // s. ClearRow zeroes it first, and the copy below stops at the first 0.
  MoveRow& hold = p.moveTable[89];
  ClearRow(p, 89);
  RookMoves(p.board, TableRow{p, 89}, s);
  ClearRow(p, s);
  BishopMoves(p.board, TableRow{p, s}, s);
  for (int i = 1; i <= kMoveSlots && hold[i] != 0; ++i) TableRow{p, s}.Add(hold[i]);
}

bool Listed(const MoveRow& r, int to) {
  for (int i = 1; i <= kMoveSlots; ++i)
    if (r[i] == to) return true;
  return false;
}

}  // namespace

bool GenerateMoves(Position& p, PlayedMove lastMove) {
  if (p.movesStale == 0 && p.whiteToMove == p.movesGeneratedFor) return false;
  for (int r = 11; r <= 89; ++r) ClearRow(p, r);
  const bool white = p.whiteToMove != 0;
  const char mover = white ? 'W' : 'B';
  for (int s = 11; s <= 88; ++s) {
    // Empty and off-board codes begin with 'M' and 'K', so this test skips them too.
    if (p.board[s].colour() != mover) continue;
    if (p.board[s].kind() == 'Q') {
      QueenMoves(p, s);
    } else {
      PieceTargets(p.board, white, s, lastMove, TableRow{p, s});
    }
  }
  p.movesGeneratedFor = p.whiteToMove;
  p.movesStale = 0;
  return true;
}

bool IsEnPassant(const Board& board, int from, int to, PlayedMove lastMove) {
  // White's 55 to 64 gives victim 54, which matches a last move 74 to 54. With no last move, `to`
  // is 0 and matches no victim, since those start at 10.
  const int victim = EnPassantVictim(from, to);
  if (lastMove.to != victim) return false;
  if (Rank(from) == 5 && Rank(to) == 6) return board[victim] == PieceCode("BP") && Rank(lastMove.from) == 7;
  if (Rank(from) == 4 && Rank(to) == 3) return board[victim] == PieceCode("WP") && Rank(lastMove.from) == 2;
  return false;
}

int16_t TargetNotListed(const Position& p, int from, int to) {
  if (from < 11 || from > 89) return -1;
  return Listed(p.moveTable[from], to) ? 0 : -1;
}

bool MoveAllowed(const Position& pos, int from, int to, char moverColour) {
  return pos.board[to].colour() != moverColour && !TargetNotListed(pos, from, to);
}

bool MoveAllowedAlone(const Position& pos, int from, int to, PlayedMove lastMove) {
  if (from < 11 || from > 88) return false;
  const bool white = pos.whiteToMove != 0;
  const char mover = white ? 'W' : 'B';
  if (pos.board[from].colour() != mover || pos.board[to].colour() == mover) return false;
  // The targets go to a local row, so neither the table nor its stale mark is read or changed.
  Targets own;
  if (pos.board[from].kind() == 'Q') {
    // The order of a queen's targets does not matter here.
    BishopMoves(pos.board, OwnRow{own, from}, from);
    RookMoves(pos.board, OwnRow{own, from}, from);
  } else {
    PieceTargets(pos.board, white, from, lastMove, OwnRow{own, from});
  }
  return Listed(own.row, to);
}

}  // namespace chessrec
