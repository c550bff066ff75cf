#include "chess/position.h"

#include <string>

#include "platform/errors.h"

namespace chessrec {

namespace {

void Append(Position& p, int row, int target) {
  uint8_t& count = p.moveCount[row];
  if (count >= kMoveSlots) throw FatalError("move table row " + std::to_string(row) + " full");
  p.moveTable[row][++count] = static_cast<int16_t>(target);
}

void ClearRow(Position& p, int row) {
  p.moveTable[row].fill(0);
  p.moveCount[row] = 0;
}

void Ray(Position& p, int row, int s, int d) {
  int t = s;
  for (int step = 0; step < 7; ++step) {
    t += d;
    PieceCode c = p.board[t];
    if (c == kOffBoard) return;
    Append(p, row, t);
    if (c != kEmpty) return;
  }
}

bool Occupied(PieceCode c) { return c != kEmpty && c != kOffBoard; }

void AddKingSteps(Position& p, int s) {
  for (int off : {-1, 9, 10, 11, 1, -9, -10, -11})
    if (p.board[s + off] != kOffBoard) Append(p, s, s + off);
}

void KingMoves(Position& p, int s, int home, PieceCode rook) {
  AddKingSteps(p, s);
  if (s != home) return;
  if (p.board[home - 4] == rook && p.board[home - 3] == kEmpty && p.board[home - 2] == kEmpty &&
      p.board[home - 1] == kEmpty)
    Append(p, s, home - 2);
  if (p.board[home + 3] == rook && p.board[home + 1] == kEmpty && p.board[home + 2] == kEmpty) Append(p, s, home + 2);
}

void GenerateWhiteKingMoves(Position& p, int s) { KingMoves(p, s, 15, PieceCode("WR")); }
void GenerateBlackKingMoves(Position& p, int s) { KingMoves(p, s, 85, PieceCode("BR")); }

void GenerateWhitePawnMoves(Position& p, int s, PlayedMove last) {
  if (p.board[s + 10] == kEmpty) {
    Append(p, s, s + 10);
    if (p.board[s + 20] == kEmpty && Rank(s) == 2) Append(p, s, s + 20);
  }
  if (Occupied(p.board[s + 9])) Append(p, s, s + 9);
  if (Occupied(p.board[s + 11])) Append(p, s, s + 11);
  if (IsEnPassant(p.board, s, s + 9, last)) Append(p, s, s + 9);
  if (IsEnPassant(p.board, s, s + 11, last)) Append(p, s, s + 11);
}

void GenerateBlackPawnMoves(Position& p, int s, PlayedMove last) {
  if (p.board[s - 10] == kEmpty) {
    Append(p, s, s - 10);
    if (p.board[s - 20] == kEmpty && Rank(s) == 7) Append(p, s, s - 20);
  }
  if (Occupied(p.board[s - 9])) Append(p, s, s - 9);
  if (Occupied(p.board[s - 11])) Append(p, s, s - 11);
  if (IsEnPassant(p.board, s, s - 11, last)) Append(p, s, s - 11);
  if (IsEnPassant(p.board, s, s - 9, last)) Append(p, s, s - 9);
}

void GenerateKnightMoves(Position& p, int s) {
  for (int off : {8, 19, 21, 12, -8, -19, -21, -12}) {
    int t = s + off;
    if (t >= 0 && t <= 99 && p.board[t] != kOffBoard) Append(p, s, t);
  }
}

void GenerateBishopMoves(Position& p, int s) {
  for (int d : {11, 9, -9, -11}) Ray(p, s, s, d);
}

void GenerateRookMoves(Position& p, int s) {
  for (int d : {10, -10, 1, -1}) Ray(p, s, s, d);
}

void GenerateQueenMoves(Position& p, int s) {
  // The rook's targets wait in the working row while the bishop's go first.
  MoveRow& hold = p.moveTable[89];
  ClearRow(p, 89);
  for (int d : {10, -10, 1, -1}) Ray(p, 89, s, d);
  ClearRow(p, s);
  GenerateBishopMoves(p, s);
  for (int i = 1; i <= kMoveSlots && hold[i] != 0; ++i) Append(p, s, hold[i]);
}

}  // namespace

bool GenerateMoves(Position& p, PlayedMove lastMove) {
  if (p.movesStale == 0 && p.whiteToMove == p.movesGeneratedFor) return false;
  for (int r = 11; r <= 89; ++r) ClearRow(p, r);
  const bool white = p.whiteToMove != 0;
  for (int s = 11; s <= 88; ++s) {
    PieceCode c = p.board[s];
    if (c.colour() != (white ? 'W' : 'B')) continue;
    switch (c.kind()) {
      case 'P': white ? GenerateWhitePawnMoves(p, s, lastMove) : GenerateBlackPawnMoves(p, s, lastMove); break;
      case 'R': GenerateRookMoves(p, s); break;
      case 'N': GenerateKnightMoves(p, s); break;
      case 'B': GenerateBishopMoves(p, s); break;
      case 'Q': GenerateQueenMoves(p, s); break;
      case 'K': white ? GenerateWhiteKingMoves(p, s) : GenerateBlackKingMoves(p, s); break;
      default: break;
    }
  }
  p.movesGeneratedFor = p.whiteToMove;
  p.movesStale = 0;
  return true;
}

bool IsEnPassant(const Board& board, int from, int to, PlayedMove lastMove) {
  const int victim = EnPassantVictim(from, to);
  if (lastMove.to != victim) return false;
  if (Rank(from) == 5 && Rank(to) == 6) return board[victim] == PieceCode("BP") && Rank(lastMove.from) == 7;
  if (Rank(from) == 4 && Rank(to) == 3) return board[victim] == PieceCode("WP") && Rank(lastMove.from) == 2;
  return false;
}

int16_t TargetNotListed(const Position& p, int from, int to) {
  if (from < 11 || from > 89) return -1;
  const MoveRow& r = p.moveTable[from];
  for (int i = 1; i <= kMoveSlots; ++i)
    if (r[i] == to) return 0;
  return -1;
}

bool MoveAllowed(const Position& pos, int from, int to, char moverColour) {
  return pos.board[to].colour() != moverColour && !TargetNotListed(pos, from, to);
}

}  // namespace chessrec
