#include "pgn/position.h"

#include <algorithm>
#include <cstdlib>

namespace chessrec::pgn {
namespace {

constexpr int File(int sq) { return sq % 10; }
constexpr int Rank(int sq) { return sq / 10; }

std::string SquareName(int sq) {
  return std::string{static_cast<char>('a' + File(sq) - 1), static_cast<char>('0' + Rank(sq))};
}

bool IsWhite(PieceCode p) { return IsPiece(p) && p.colour() == 'W'; }
bool IsBlack(PieceCode p) { return IsPiece(p) && p.colour() == 'B'; }
bool IsSide(PieceCode p, bool white) { return white ? IsWhite(p) : IsBlack(p); }
PieceCode Code(bool white, char kind) { return PieceCode(white ? 'W' : 'B', kind); }

// Offsets on the recorder's ten-wide numbering, in the order the moves are listed. A step off
// the board lands on a border file (0 or 9) or outside ranks 1..8, which kOn tells.
constexpr int kKnight[8] = {21, 12, -8, -19, -21, -12, 8, 19};
constexpr int kKing[8] = {1, 11, 10, 9, -1, -11, -10, -9};
constexpr int kRookDirs[4] = {1, -1, 10, -10};
constexpr int kBishopDirs[4] = {11, -9, 9, -11};

constexpr int kPad = 21;  // the farthest step, a knight's
constexpr std::array<bool, 100 + 2 * kPad> kOn = [] {
  std::array<bool, 100 + 2 * kPad> on{};
  for (int sq = 0; sq < 100; ++sq) on[static_cast<size_t>(sq + kPad)] = OnBoard(sq);
  return on;
}();
constexpr bool On(int sq) { return kOn[static_cast<size_t>(sq + kPad)]; }

using Cells = std::array<PieceCode, 100>;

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

bool Attacked(const Cells& board, int sq, bool byWhite) {
  const int behind = byWhite ? -10 : 10;  // attacking pawns stand one rank behind
  const PieceCode pawn = Code(byWhite, 'P'), knight = Code(byWhite, 'N'), king = Code(byWhite, 'K');
  for (int df : {-1, 1}) {
    const int s = sq + behind + df;
    if (On(s) && board[s] == pawn) return true;
  }
  for (int d : kKnight) {
    if (On(sq + d) && board[sq + d] == knight) return true;
  }
  for (int d : kKing) {
    if (On(sq + d) && board[sq + d] == king) return true;
  }
  auto slides = [&](const int* dirs, PieceCode a, PieceCode b) {
    for (int k = 0; k < 4; ++k) {
      for (int s = sq + dirs[k]; On(s); s += dirs[k]) {
        const PieceCode p = board[s];
        if (p == kEmpty) continue;
        if (p == a || p == b) return true;
        break;
      }
    }
    return false;
  };
  const PieceCode queen = Code(byWhite, 'Q');
  return slides(kRookDirs, Code(byWhite, 'R'), queen) || slides(kBishopDirs, Code(byWhite, 'B'), queen);
}

bool Attacked(const Position& pos, int sq, bool byWhite) { return Attacked(pos.board, sq, byWhite); }

int KingSquare(const Cells& board, bool white) {
  const PieceCode king = Code(white, 'K');
  for (int sq = 11; sq <= 88; ++sq) {
    if (board[sq] == king) return sq;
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
void PseudoMoves(const Position& pos, std::vector<ChessMove>& out) {
  out.clear();
  const bool white = pos.whiteToMove;
  const Cells& b = pos.board;
  for (int from = 11; from <= 88; ++from) {
    const PieceCode p = b[from];
    if (!IsSide(p, white)) continue;
    auto target = [&](int to) { return On(to) && !IsSide(b[to], white); };
    switch (p.kind()) {
      case 'P': {
        const int dir = white ? 10 : -10;
        const int one = from + dir;
        if (On(one) && b[one] == kEmpty) {
          AddPawnMove(out, from, one, white);
          if (Rank(from) == (white ? 2 : 7) && b[one + dir] == kEmpty) out.push_back({from, one + dir, 0, false, false});
        }
        for (int df : {-1, 1}) {
          const int to = from + dir + df;
          if (!On(to)) continue;
          if (IsSide(b[to], !white)) {
            AddPawnMove(out, from, to, white);
          } else if (to == pos.epSquare && b[to] == kEmpty && b[to - dir] == Code(!white, 'P')) {
            AddPawnMove(out, from, to, white, true);
          }
        }
        break;
      }
      case 'N':
        for (int d : kKnight) {
          if (target(from + d)) out.push_back({from, from + d});
        }
        break;
      case 'K':
        for (int d : kKing) {
          if (target(from + d)) out.push_back({from, from + d});
        }
        for (const CastleLine& c : kCastles) {
          if (c.kingFrom != from || (c.right < 2) != white || !pos.castling[c.right]) continue;
          if (b[c.rookFrom] != Code(white, 'R')) continue;
          bool clear = true;
          for (int k = 0; k < c.emptyCount; ++k) clear = clear && b[c.empty[k]] == kEmpty;
          if (clear) out.push_back({from, c.kingTo, 0, true, false});
        }
        break;
      default: {
        const bool straight = p.kind() == 'R' || p.kind() == 'Q';
        const bool diagonal = p.kind() == 'B' || p.kind() == 'Q';
        for (int k = 0; k < 8; ++k) {
          if ((k < 4 && !straight) || (k >= 4 && !diagonal)) continue;
          const int d = k < 4 ? kRookDirs[k] : kBishopDirs[k - 4];
          for (int to = from + d; On(to); to += d) {
            if (IsSide(b[to], white)) break;
            out.push_back({from, to});
            if (b[to] != kEmpty) break;
          }
        }
      }
    }
  }
}

std::vector<ChessMove> PseudoMoves(const Position& pos) {
  std::vector<ChessMove> out;
  PseudoMoves(pos, out);
  return out;
}

const CastleLine* CastleFor(int from, int to) {
  for (const CastleLine& c : kCastles) {
    if (c.kingFrom == from && c.kingTo == to) return &c;
  }
  return nullptr;
}

// The board of a move, made and taken back in place: the king's safety after it.
bool SafeAfter(Cells& b, const ChessMove& m, bool white, int king) {
  const PieceCode piece = b[m.from], taken = b[m.to];
  const int passed = m.to + (white ? -10 : 10);
  const PieceCode passedPawn = b[passed];
  const CastleLine* c = m.castling ? CastleFor(m.from, m.to) : nullptr;
  b[m.to] = m.promotion ? Code(white, m.promotion) : piece;
  b[m.from] = kEmpty;
  if (m.enPassant) b[passed] = kEmpty;
  if (c) {
    b[c->rookFrom] = kEmpty;
    b[c->rookTo] = Code(white, 'R');
  }
  // With one king of the side it is where the move leaves it; else the first one found.
  const int at = king ? (piece.kind() == 'K' ? m.to : king) : KingSquare(b, white);
  const bool safe = at != 0 && !Attacked(b, at, !white);
  if (c) {
    b[c->rookTo] = kEmpty;
    b[c->rookFrom] = Code(white, 'R');
  }
  if (m.enPassant) b[passed] = passedPawn;
  b[m.from] = piece;
  b[m.to] = taken;
  return safe;
}

// For each piece of the side standing first on a line from its king with an enemy piece that
// moves along that line behind it: the line's step and the enemy's square.
struct Pin {
  int square, step, pinner;
};

int Pins(const Cells& b, int king, bool white, Pin (&pins)[8]) {
  int n = 0;
  for (int k = 0; k < 8; ++k) {
    const int d = k < 4 ? kRookDirs[k] : kBishopDirs[k - 4];
    const PieceCode slider = Code(!white, k < 4 ? 'R' : 'B'), queen = Code(!white, 'Q');
    int own = 0;
    for (int s = king + d; On(s); s += d) {
      if (b[s] == kEmpty) continue;
      if (own == 0 && IsSide(b[s], white)) {
        own = s;
        continue;
      }
      if (own != 0 && (b[s] == slider || b[s] == queen)) pins[n++] = {own, d, s};
      break;
    }
  }
  return n;
}

bool LeavesKingSafe(const Position& pos, const ChessMove& m) {
  const bool white = pos.whiteToMove;
  if (m.castling) {
    const CastleLine* c = CastleFor(m.from, m.to);
    if (Attacked(pos, m.from, !white) || Attacked(pos, c->crossed, !white)) return false;
  }
  Cells b = pos.board;
  return SafeAfter(b, m, white, 0);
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
  const int king = KingSquare(pos.board, white);
  return king != 0 && Attacked(pos, king, !white);
}

void LegalMoves(const Position& pos, std::vector<ChessMove>& out) {
  PseudoMoves(pos, out);
  const bool white = pos.whiteToMove;
  Cells b = pos.board;
  int king = 0, kings = 0;
  for (int sq = 11; sq <= 88; ++sq) {
    if (b[sq] == Code(white, 'K')) {
      if (!king) king = sq;
      ++kings;
    }
  }
  if (kings != 1) {
    // No king, or more than one: every move is tried on the board.
    std::erase_if(out, [&](const ChessMove& m) { return !LeavesKingSafe(pos, m); });
    return;
  }
  const bool check = Attacked(b, king, !white);
  Pin pins[8];
  const int pinCount = check ? 0 : Pins(b, king, white, pins);
  std::erase_if(out, [&](const ChessMove& m) {
    if (m.castling) return !LeavesKingSafe(pos, m);
    // Out of check, a move other than the king's and en passant can only expose the king
    // along a line it stood on: a pinned piece stays safe only on its line.
    if (!check && !m.enPassant && m.from != king) {
      for (int k = 0; k < pinCount; ++k) {
        if (pins[k].square != m.from) continue;
        for (int s = king + pins[k].step;; s += pins[k].step) {
          if (s == m.to) return false;
          if (s == pins[k].pinner) return true;
        }
      }
      return false;
    }
    return !SafeAfter(b, m, white, king);
  });
}

std::vector<ChessMove> LegalMoves(const Position& pos) {
  std::vector<ChessMove> moves;
  LegalMoves(pos, moves);
  return moves;
}

Undo Make(Position& pos, const ChessMove& m) {
  const bool white = pos.whiteToMove;
  const int passed = m.to + (white ? -10 : 10);
  const CastleLine* c = m.castling ? CastleFor(m.from, m.to) : nullptr;
  Undo undo;
  undo.moved = pos.board[m.from];
  undo.captured = pos.board[m.to];
  undo.passed = pos.board[passed];
  if (c) {
    undo.rookFrom = pos.board[c->rookFrom];
    undo.rookTo = pos.board[c->rookTo];
  }
  undo.castling = pos.castling;
  undo.kingMoved = pos.kingMoved;
  undo.epSquare = pos.epSquare;
  undo.halfmoveClock = pos.halfmoveClock;
  undo.fullmove = pos.fullmove;

  const PieceCode piece = undo.moved;
  const bool capture = pos.board[m.to] != kEmpty || m.enPassant;
  pos.board[m.to] = m.promotion ? Code(white, m.promotion) : piece;
  pos.board[m.from] = kEmpty;
  if (m.enPassant) pos.board[passed] = kEmpty;
  if (m.castling) {
    pos.board[c->rookFrom] = kEmpty;
    pos.board[c->rookTo] = Code(white, 'R');
  }
  if (piece.kind() == 'K') {
    pos.castling[white ? 0 : 2] = pos.castling[white ? 1 : 3] = false;
    pos.kingMoved[white ? 0 : 1] = true;
  }
  // A rook leaving its corner, or taken there, ends that castling for good.
  for (const CastleLine& k : kCastles) {
    if (m.from == k.rookFrom || m.to == k.rookFrom) pos.castling[k.right] = false;
  }
  pos.epSquare = 0;
  if (piece.kind() == 'P' && std::abs(Rank(m.to) - Rank(m.from)) == 2) pos.epSquare = m.from + (white ? 10 : -10);
  pos.halfmoveClock = (piece.kind() == 'P' || capture) ? 0 : pos.halfmoveClock + 1;
  if (!white) ++pos.fullmove;
  pos.whiteToMove = !white;
  return undo;
}

// The cells go back in the reverse order of Make's writes, so squares a strange move wrote
// twice end as they were.
void Unmake(Position& pos, const ChessMove& m, const Undo& undo) {
  pos.whiteToMove = !pos.whiteToMove;
  const bool white = pos.whiteToMove;
  if (m.castling) {
    const CastleLine* c = CastleFor(m.from, m.to);
    pos.board[c->rookTo] = undo.rookTo;
    pos.board[c->rookFrom] = undo.rookFrom;
  }
  if (m.enPassant) pos.board[m.to + (white ? -10 : 10)] = undo.passed;
  pos.board[m.from] = undo.moved;
  pos.board[m.to] = undo.captured;
  pos.castling = undo.castling;
  pos.kingMoved = undo.kingMoved;
  pos.epSquare = undo.epSquare;
  pos.halfmoveClock = undo.halfmoveClock;
  pos.fullmove = undo.fullmove;
}

void Play(Position& pos, const ChessMove& m) { Make(pos, m); }

std::string San(const Position& pos, const ChessMove& m, const std::vector<ChessMove>& legal) {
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
    for (const ChessMove& o : legal) {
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
  return san;
}

const char* CheckSign(const Position& after, const std::vector<ChessMove>& legalAfter) {
  if (!InCheck(after, after.whiteToMove)) return "";
  return legalAfter.empty() ? "#" : "+";
}

std::string San(const Position& pos, const ChessMove& m) {
  std::string san = San(pos, m, LegalMoves(pos));
  Position after = pos;
  Play(after, m);
  return san + CheckSign(after, LegalMoves(after));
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
  return ResolveRecordedMove(pos, node, LegalMoves(pos));
}

Resolved ResolveRecordedMove(const Position& pos, const NodeRecord& node, const std::vector<ChessMove>& legal) {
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

  for (const ChessMove& m : legal) {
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
