#include "pgn/position.h"

#include <algorithm>
#include <cstdlib>

namespace chessrec::pgn {
namespace {

constexpr int File(int sq) { return sq % 10; }
constexpr int Rank(int sq) { return sq / 10; }

// Steps by files and ranks, never by cell offsets: the border is one cell wide.
int Step(int sq, int df, int dr) {
  const int f = File(sq) + df;
  const int r = Rank(sq) + dr;
  if (f < 1 || f > 8 || r < 1 || r > 8) return 0;
  return r * 10 + f;
}

std::string SquareName(int sq) {
  return std::string{static_cast<char>('a' + File(sq) - 1), static_cast<char>('0' + Rank(sq))};
}

bool IsWhite(PieceCode p) { return IsPiece(p) && p.colour() == 'W'; }
bool IsBlack(PieceCode p) { return IsPiece(p) && p.colour() == 'B'; }
bool IsSide(PieceCode p, bool white) { return white ? IsWhite(p) : IsBlack(p); }
PieceCode Code(bool white, char kind) { return PieceCode(white ? 'W' : 'B', kind); }

constexpr int kKnight[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr int kKing[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
constexpr int kRookDirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int kBishopDirs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// Castling squares: king from, king to, rook from, rook to, squares that must be
// empty, squares the king crosses.
struct CastleLine {
  int right;
  int kingFrom, kingTo, rookFrom, rookTo;
  int empty[3];
  int emptyCount;
  int crossed;  // the square the king passes over
};
constexpr CastleLine kCastles[4] = {
    {0, 15, 17, 18, 16, {16, 17, 0}, 2, 16},
    {1, 15, 13, 11, 14, {14, 13, 12}, 3, 14},
    {2, 85, 87, 88, 86, {86, 87, 0}, 2, 86},
    {3, 85, 83, 81, 84, {84, 83, 82}, 3, 84},
};

bool Attacked(const Position& pos, int sq, bool byWhite) {
  const int pawnRank = byWhite ? -1 : 1;  // attacking pawns stand one rank behind
  for (int df : {-1, 1}) {
    const int s = Step(sq, df, pawnRank);
    if (s && pos.board[s] == Code(byWhite, 'P')) return true;
  }
  for (const auto& d : kKnight) {
    const int s = Step(sq, d[0], d[1]);
    if (s && pos.board[s] == Code(byWhite, 'N')) return true;
  }
  for (const auto& d : kKing) {
    const int s = Step(sq, d[0], d[1]);
    if (s && pos.board[s] == Code(byWhite, 'K')) return true;
  }
  auto slides = [&](const int (*dirs)[2], char a, char b) {
    for (int k = 0; k < 4; ++k) {
      for (int s = Step(sq, dirs[k][0], dirs[k][1]); s; s = Step(s, dirs[k][0], dirs[k][1])) {
        const PieceCode p = pos.board[s];
        if (p == kEmpty) continue;
        if (p == Code(byWhite, a) || p == Code(byWhite, b)) return true;
        break;
      }
    }
    return false;
  };
  return slides(kRookDirs, 'R', 'Q') || slides(kBishopDirs, 'B', 'Q');
}

int KingSquare(const Position& pos, bool white) {
  for (int sq = 11; sq <= 88; ++sq) {
    if (pos.board[sq] == Code(white, 'K')) return sq;
  }
  return 0;
}

void AddPawnMove(std::vector<ChessMove>& out, int from, int to, bool white, bool ep = false) {
  if (Rank(to) == (white ? 8 : 1)) {
    for (char p : {'Q', 'R', 'B', 'N'}) out.push_back({from, to, p, false, false});
  } else {
    out.push_back({from, to, 0, false, ep});
  }
}

// Every move by the rules of movement, the king's safety aside; castling only
// where the right is held and the squares between are empty.
std::vector<ChessMove> PseudoMoves(const Position& pos) {
  std::vector<ChessMove> out;
  const bool white = pos.whiteToMove;
  for (int from = 11; from <= 88; ++from) {
    const PieceCode p = pos.board[from];
    if (!IsSide(p, white)) continue;
    auto target = [&](int to) { return to && !IsSide(pos.board[to], white); };
    switch (p.kind()) {
      case 'P': {
        const int dir = white ? 1 : -1;
        const int one = Step(from, 0, dir);
        if (one && pos.board[one] == kEmpty) {
          AddPawnMove(out, from, one, white);
          const int two = Step(from, 0, 2 * dir);
          if (Rank(from) == (white ? 2 : 7) && pos.board[two] == kEmpty) {
            out.push_back({from, two, 0, false, false});
          }
        }
        for (int df : {-1, 1}) {
          const int to = Step(from, df, dir);
          if (!to) continue;
          if (IsSide(pos.board[to], !white)) {
            AddPawnMove(out, from, to, white);
          } else if (to == pos.epSquare && pos.board[to] == kEmpty &&
                     pos.board[Step(to, 0, -dir)] == Code(!white, 'P')) {
            AddPawnMove(out, from, to, white, true);
          }
        }
        break;
      }
      case 'N':
        for (const auto& d : kKnight) {
          const int to = Step(from, d[0], d[1]);
          if (target(to)) out.push_back({from, to});
        }
        break;
      case 'K':
        for (const auto& d : kKing) {
          const int to = Step(from, d[0], d[1]);
          if (target(to)) out.push_back({from, to});
        }
        for (const CastleLine& c : kCastles) {
          if (c.kingFrom != from || (c.right < 2) != white || !pos.castling[c.right]) continue;
          if (pos.board[c.rookFrom] != Code(white, 'R')) continue;
          bool clear = true;
          for (int k = 0; k < c.emptyCount; ++k) clear = clear && pos.board[c.empty[k]] == kEmpty;
          if (clear) out.push_back({from, c.kingTo, 0, true, false});
        }
        break;
      default: {
        const bool straight = p.kind() == 'R' || p.kind() == 'Q';
        const bool diagonal = p.kind() == 'B' || p.kind() == 'Q';
        for (int k = 0; k < 8; ++k) {
          const int* d = k < 4 ? kRookDirs[k] : kBishopDirs[k - 4];
          if ((k < 4 && !straight) || (k >= 4 && !diagonal)) continue;
          for (int to = Step(from, d[0], d[1]); to; to = Step(to, d[0], d[1])) {
            if (IsSide(pos.board[to], white)) break;
            out.push_back({from, to});
            if (pos.board[to] != kEmpty) break;
          }
        }
      }
    }
  }
  return out;
}

bool LeavesKingSafe(const Position& pos, const ChessMove& m) {
  const bool white = pos.whiteToMove;
  if (m.castling) {
    const CastleLine* c = nullptr;
    for (const CastleLine& k : kCastles) {
      if (k.kingFrom == m.from && k.kingTo == m.to) c = &k;
    }
    if (Attacked(pos, m.from, !white) || Attacked(pos, c->crossed, !white)) return false;
  }
  Position after = pos;
  Play(after, m);
  const int king = KingSquare(after, white);
  return king != 0 && !Attacked(after, king, !white);
}

const char* PieceName(char kind) {
  switch (kind) {
    case 'P': return "pawn";
    case 'N': return "knight";
    case 'B': return "bishop";
    case 'R': return "rook";
    case 'Q': return "queen";
    default: return "king";
  }
}

const CastleLine* CastleFor(int from, int to) {
  for (const CastleLine& c : kCastles) {
    if (c.kingFrom == from && c.kingTo == to) return &c;
  }
  return nullptr;
}

// Why a castling the record holds is not allowed.
std::string CastleRefusal(const Position& pos, const CastleLine& c) {
  const bool white = c.right < 2;
  if (pos.board[c.rookFrom] != Code(white, 'R')) {
    return "no rook stands on " + SquareText(c.rookFrom);
  }
  if (!pos.castling[c.right]) {
    return pos.kingMoved[white ? 0 : 1] ? "castling after the king has moved"
                                        : "castling after the rook has moved";
  }
  for (int k = 0; k < c.emptyCount; ++k) {
    if (pos.board[c.empty[k]] != kEmpty) return "castling through a piece";
  }
  if (Attacked(pos, c.kingFrom, !white)) return "castling out of check";
  if (Attacked(pos, c.crossed, !white)) return "castling through check";
  return "castling into check";
}

}  // namespace

Position Position::FromCells(const StoredLineCells& cells, bool whiteToMove, int fullmove) {
  Position pos;
  pos.board.fill(kOffBoard);
  for (int sq = 11; sq <= 88; ++sq) {
    if (OnBoard(sq)) pos.board[sq] = cells[sq - kFirstLineCell];
  }
  pos.whiteToMove = whiteToMove;
  pos.fullmove = fullmove;
  for (const CastleLine& c : kCastles) {
    const bool white = c.right < 2;
    pos.castling[c.right] = pos.board[c.kingFrom] == Code(white, 'K') &&
                            pos.board[c.rookFrom] == Code(white, 'R');
  }
  return pos;
}

Position Position::Standard() { return FromCells(InitialLineCells(), true, 1); }

bool Position::SameBoard(const Position& other) const {
  for (int sq = 11; sq <= 88; ++sq) {
    if (OnBoard(sq) && board[sq] != other.board[sq]) return false;
  }
  return true;
}

std::optional<std::string> SetupProblem(const Position& pos) {
  int kings[2] = {0, 0};
  for (int sq = 11; sq <= 88; ++sq) {
    if (!OnBoard(sq)) continue;
    const PieceCode p = pos.board[sq];
    if (p.kind() == 'K' && IsPiece(p)) ++kings[IsWhite(p) ? 0 : 1];
    if (IsPiece(p) && p.kind() == 'P' && (Rank(sq) == 1 || Rank(sq) == 8)) {
      return "a pawn stands on " + SquareText(sq);
    }
  }
  if (kings[0] != 1) return kings[0] == 0 ? "no white king" : "more than one white king";
  if (kings[1] != 1) return kings[1] == 0 ? "no black king" : "more than one black king";
  if (InCheck(pos, !pos.whiteToMove)) {
    return std::string(pos.whiteToMove ? "Black" : "White") + " is in check with " +
           (pos.whiteToMove ? "White" : "Black") + " to move";
  }
  return std::nullopt;
}

bool InCheck(const Position& pos, bool white) {
  const int king = KingSquare(pos, white);
  return king != 0 && Attacked(pos, king, !white);
}

std::vector<ChessMove> LegalMoves(const Position& pos) {
  std::vector<ChessMove> moves = PseudoMoves(pos);
  std::erase_if(moves, [&](const ChessMove& m) { return !LeavesKingSafe(pos, m); });
  return moves;
}

void Play(Position& pos, const ChessMove& m) {
  const bool white = pos.whiteToMove;
  const PieceCode piece = pos.board[m.from];
  const bool capture = pos.board[m.to] != kEmpty || m.enPassant;
  pos.board[m.to] = m.promotion ? Code(white, m.promotion) : piece;
  pos.board[m.from] = kEmpty;
  if (m.enPassant) pos.board[Step(m.to, 0, white ? -1 : 1)] = kEmpty;
  if (m.castling) {
    const CastleLine* c = CastleFor(m.from, m.to);
    pos.board[c->rookFrom] = kEmpty;
    pos.board[c->rookTo] = Code(white, 'R');
  }
  if (piece.kind() == 'K') {
    pos.castling[white ? 0 : 2] = pos.castling[white ? 1 : 3] = false;
    pos.kingMoved[white ? 0 : 1] = true;
  }
  // A rook leaving its corner, or taken there, ends that castling for good.
  for (const CastleLine& c : kCastles) {
    if (m.from == c.rookFrom || m.to == c.rookFrom) pos.castling[c.right] = false;
  }
  pos.epSquare = 0;
  if (piece.kind() == 'P' && std::abs(Rank(m.to) - Rank(m.from)) == 2) {
    pos.epSquare = Step(m.from, 0, white ? 1 : -1);
  }
  pos.halfmoveClock = (piece.kind() == 'P' || capture) ? 0 : pos.halfmoveClock + 1;
  if (!white) ++pos.fullmove;
  pos.whiteToMove = !white;
}

std::string San(const Position& pos, const ChessMove& m) {
  std::string san;
  const PieceCode piece = pos.board[m.from];
  if (m.castling) {
    san = File(m.to) == 7 ? "O-O" : "O-O-O";
  } else if (piece.kind() == 'P') {
    if (File(m.from) != File(m.to)) {
      san += static_cast<char>('a' + File(m.from) - 1);
      san += 'x';
    }
    san += SquareName(m.to);
    if (m.promotion) {
      san += '=';
      san += m.promotion;
    }
  } else {
    san += piece.kind();
    bool ambiguous = false, sameFile = false, sameRank = false;
    for (const ChessMove& o : LegalMoves(pos)) {
      if (o.to != m.to || o.from == m.from || pos.board[o.from] != piece) continue;
      ambiguous = true;
      sameFile = sameFile || File(o.from) == File(m.from);
      sameRank = sameRank || Rank(o.from) == Rank(m.from);
    }
    if (ambiguous) {
      const std::string from = SquareName(m.from);
      if (!sameFile) {
        san += from[0];
      } else if (!sameRank) {
        san += from[1];
      } else {
        san += from;
      }
    }
    if (pos.board[m.to] != kEmpty) san += 'x';
    san += SquareName(m.to);
  }
  Position after = pos;
  Play(after, m);
  if (InCheck(after, after.whiteToMove)) san += LegalMoves(after).empty() ? '#' : '+';
  return san;
}

std::string Fen(const Position& pos) {
  std::string fen;
  for (int rank = 8; rank >= 1; --rank) {
    int empty = 0;
    for (int file = 1; file <= 8; ++file) {
      const PieceCode p = pos.board[rank * 10 + file];
      if (!IsPiece(p)) {
        ++empty;
        continue;
      }
      if (empty) fen += static_cast<char>('0' + empty);
      empty = 0;
      const char letter = p.kind();
      fen += IsWhite(p) ? letter : static_cast<char>(letter - 'A' + 'a');
    }
    if (empty) fen += static_cast<char>('0' + empty);
    if (rank > 1) fen += '/';
  }
  fen += pos.whiteToMove ? " w " : " b ";
  std::string rights;
  const char letters[4] = {'K', 'Q', 'k', 'q'};
  for (int k = 0; k < 4; ++k) {
    if (pos.castling[k]) rights += letters[k];
  }
  fen += rights.empty() ? "-" : rights;
  fen += ' ';
  fen += pos.epSquare ? SquareName(pos.epSquare) : "-";
  fen += ' ' + std::to_string(pos.halfmoveClock) + ' ' + std::to_string(pos.fullmove);
  return fen;
}

std::string SquareText(int sq) {
  const int file = ((sq % 10) + 10) % 10;
  return std::string{static_cast<char>(64 + file), ' '} + std::to_string(sq / 10);
}

Resolved ResolveRecordedMove(const Position& pos, const NodeRecord& node) {
  const int from = node.fromSquare;
  const int to = node.toSquare;
  if (!OnBoard(from) || !OnBoard(to)) return {std::nullopt, "a square off the board"};
  const PieceCode piece = pos.board[from];
  if (!IsPiece(piece)) return {std::nullopt, "no piece stands on " + SquareText(from)};
  const bool white = pos.whiteToMove;
  if (!IsSide(piece, white)) {
    return {std::nullopt, std::string("it is ") + (white ? "White" : "Black") + "'s turn"};
  }
  const PieceCode special = node.special;
  const char promotion = special.c[0] == 'P' ? special.c[1] : 0;
  const bool recordedCastle = special == PieceCode("CK") || special == PieceCode("CQ");
  const bool recordedEp = special == PieceCode("EP");

  for (const ChessMove& m : LegalMoves(pos)) {
    if (m.from != from || m.to != to || m.promotion != promotion) continue;
    // The recorder replays what the special code says; a mismatch would leave
    // its board apart from the game's.
    if (m.castling != recordedCastle || m.enPassant != recordedEp) {
      return {std::nullopt, "it is recorded as \"" + special.str() + "\""};
    }
    return {m, ""};
  }

  const bool lastRank = piece.kind() == 'P' && Rank(to) == (white ? 8 : 1);
  if (IsSide(pos.board[to], white)) return {std::nullopt, "it takes a piece of its own side"};
  if (piece.kind() == 'K') {
    if (const CastleLine* c = CastleFor(from, to); c && (c->right < 2) == white) {
      return {std::nullopt, CastleRefusal(pos, *c)};
    }
  }
  const std::vector<ChessMove> pseudo = PseudoMoves(pos);
  const bool reachable = std::any_of(pseudo.begin(), pseudo.end(), [&](const ChessMove& m) {
    return m.from == from && m.to == to;
  });
  if (!reachable) return {std::nullopt, std::string("a ") + PieceName(piece.kind()) + " cannot move so"};
  if (lastRank && !promotion) return {std::nullopt, "the pawn is not promoted"};
  if (!lastRank && promotion) return {std::nullopt, "only a pawn on the last rank is promoted"};
  if (recordedEp) {
    const bool ep = std::any_of(pseudo.begin(), pseudo.end(), [&](const ChessMove& m) {
      return m.from == from && m.to == to && m.enPassant;
    });
    if (!ep) return {std::nullopt, "it is recorded as \"EP\""};
  }
  return {std::nullopt, InCheck(pos, white) ? "the king stays in check" : "it leaves the king in check"};
}

}  // namespace chessrec::pgn
