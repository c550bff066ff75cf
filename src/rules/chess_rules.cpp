/*
 * Answers what a chess position allows and how it is written: legal moves, SAN, FEN, and why a
 * recorded move is refused. A Position starts from a stored or the initial board and advances
 * through Make; attack tests and move lists run on a Mailbox built from it. Make saves the old
 * state in an Undo, so Unmake must get the same move, the latest made first. ResolveRecordedMove
 * matches a node against the legal moves before it looks for a reason to refuse it.
 */
#include "rules/chess_rules.h"

#include <algorithm>
#include <cstdlib>

#include "chess/square.h"
#include "rules/move_rules.h"

namespace chessrec::rules {
namespace {

constexpr bool IsKind(char k) { return k == 'P' || k == 'N' || k == 'B' || k == 'R' || k == 'Q' || k == 'K'; }
// False for the empty square and for a code of unknown kind, so such cells belong to neither side.
constexpr bool IsSide(PieceCode p, bool white) { return p.colour() == (white ? 'W' : 'B') && IsKind(p.kind()); }
constexpr bool IsWhite(PieceCode p) { return IsSide(p, true); }
PieceCode Code(bool white, char kind) { return PieceCode(white ? 'W' : 'B', kind); }

bool Attacked(const Position& pos, int sq, bool byWhite) { return rules::Attacked(Mailbox::Of(pos), sq, byWhite); }

// Gives the lowest-numbered king when there are several, and 0, which is no square of the board,
// when there is none.
int KingSquare(const Position& pos, bool white) {
  for (int sq = 11; sq <= 88; ++sq) {
    if (pos.board[sq] == Code(white, 'K')) return sq;
  }
  return 0;
}

std::vector<ChessMove> PseudoMoves(const Position& pos) {
  std::vector<ChessMove> out;
  rules::PseudoMoves(pos, Mailbox::Of(pos), out);
  return out;
}

// Why a castling the record holds is not allowed.
std::string CastleRefusal(const Position& pos, const CastleLine& c) {
  const bool white = c.right < 2;
  if (pos.board[c.rookFrom] != Code(white, 'R')) {
    return "no rook stands on " + SquareText(c.rookFrom);
  }
  // A right is also lost when its rook's corner is left or taken on; kingMoved tells the king's
  // own move from that.
  if (!pos.castling[c.right]) {
    return pos.kingMoved[white ? 0 : 1] ? "castling after the king has moved" : "castling after the rook has moved";
  }
  for (int k = 0; k < c.emptyCount; ++k) {
    if (pos.board[c.empty[k]] != kEmpty) return "castling through a piece";
  }
  if (Attacked(pos, c.kingFrom, !white)) return "castling out of check";
  if (Attacked(pos, c.crossed, !white)) return "castling through check";
  // What remains once the other tests have passed; the king's target square is not itself tested
  // here.
  return "castling into check";
}

}  // namespace

Position Position::FromBoard(const Board& board, bool whiteToMove, int fullmove) {
  Position pos;
  pos.board.fill(kOffBoard);
  for (int sq = 11; sq <= 88; ++sq) {
    // Cells such as 19 and 20 lie inside the loop's range but off the board, and keep kOffBoard.
    if (OnBoard(sq)) pos.board[sq] = board[sq];
  }
  pos.whiteToMove = whiteToMove;
  pos.fullmove = fullmove;
  for (const CastleLine& c : kCastles) {
    const bool white = c.right < 2;
    pos.castling[c.right] = pos.board[c.kingFrom] == Code(white, 'K') && pos.board[c.rookFrom] == Code(white, 'R');
  }
  return pos;
}

Position Position::Standard() {
  Board board{};
  for (int cell = 0; cell <= 99; ++cell) board[cell] = InitialCode(cell);
  return FromBoard(board, true, 1);
}

// Compares the pieces alone; operator== also tells apart turn, castling rights, en passant square
// and counters.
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
  // The kings are counted before the check test, which needs exactly one king to look at.
  if (kings[0] != 1) return kings[0] == 0 ? "no white king" : "more than one white king";
  if (kings[1] != 1) return kings[1] == 0 ? "no black king" : "more than one black king";
  if (InCheck(pos, !pos.whiteToMove)) {
    return std::string(pos.whiteToMove ? "Black" : "White") + " is in check with " +
           (pos.whiteToMove ? "White" : "Black") + " to move";
  }
  return std::nullopt;
}

// A side without a king is never in check.
bool InCheck(const Position& pos, bool white) {
  const int king = KingSquare(pos, white);
  return king != 0 && Attacked(pos, king, !white);
}

void LegalMoves(const Position& pos, std::vector<ChessMove>& out) { rules::LegalMoves(pos, out, nullptr); }

std::vector<ChessMove> LegalMoves(const Position& pos) {
  std::vector<ChessMove> moves;
  rules::LegalMoves(pos, moves, nullptr);
  return moves;
}

Undo Make(Position& pos, const ChessMove& m) {
  const bool white = pos.whiteToMove;
  const int passed = EnPassantVictim(m.from, m.to);
  const CastleLine* c = m.castling ? CastleFor(m.from, m.to) : nullptr;
  Undo undo;
  undo.moved = pos.board[m.from];
  undo.captured = pos.board[m.to];
  // Saved for every move, though Unmake reads it only after an en passant.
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
  // Must be read before the target is overwritten. An en passant capture lands on an empty square,
  // so its flag counts separately.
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
    // Both ends matter: a rook going from 11 to 81 and taking the rook there ends the queen's side
    // castling of both colours.
    if (m.from == k.rookFrom || m.to == k.rookFrom) pos.castling[k.right] = false;
  }
  pos.epSquare = 0;
  // Set after every double step, whether or not an enemy pawn can take: 25 to 45 gives 35. Two
  // positions may therefore differ under operator== by this square alone.
  if (piece.kind() == 'P' && std::abs(Rank(m.to) - Rank(m.from)) == 2) pos.epSquare = m.from + (white ? 10 : -10);
  pos.halfmoveClock = (piece.kind() == 'P' || capture) ? 0 : pos.halfmoveClock + 1;
  if (!white) ++pos.fullmove;
  pos.whiteToMove = !white;
  return undo;
}

// The cells go back in the reverse order of Make's writes, so squares a strange move wrote
// twice end as they were.
void Unmake(Position& pos, const ChessMove& m, const Undo& undo) {
  // Undo does not hold the turn, so it is flipped back here.
  pos.whiteToMove = !pos.whiteToMove;
  if (m.castling) {
    const CastleLine* c = CastleFor(m.from, m.to);
    pos.board[c->rookTo] = undo.rookTo;
    pos.board[c->rookFrom] = undo.rookFrom;
  }
  if (m.enPassant) pos.board[EnPassantVictim(m.from, m.to)] = undo.passed;
  // The code was saved before any promotion was written, so a promoted piece turns back into a
  // pawn.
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
    // A pawn changes file only when it captures, which also covers en passant, where the target
    // square is empty.
    if (File(m.from) != File(m.to)) {
      san += FileLetter(m.from);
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
      // A rival is another piece of the same code with a legal move to the same square; since the
      // list is of legal moves, a pinned piece causes no ambiguity.
      if (o.to != m.to || o.from == m.from || pos.board[o.from] != piece) continue;
      ambiguous = true;
      sameFile = sameFile || File(o.from) == File(m.from);
      sameRank = sameRank || Rank(o.from) == Rank(m.from);
    }
    if (ambiguous) {
      const std::string from = SquareName(m.from);
      // The file is preferred, then the rank, then both. Rooks on 11 and 51 going to 31 share a
      // file but no rank, so the first is written "R1a3"; knights on 12 and 36 going to 24 differ
      // in file, giving "Nbd2".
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
  // No legal moves without check is stalemate, which has already returned an empty sign above.
  return legalAfter.empty() ? "#" : "+";
}

std::string San(const Position& pos, const ChessMove& m) {
  std::string san = San(pos, m, LegalMoves(pos));
  // Played on a copy, because the sign depends on the position after the move while the text
  // depends on the one before.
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
      // Codes that are no piece count as empty, so each rank still adds up to eight: a lone white
      // pawn on 45 gives "4P3".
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
  // The second remainder keeps the file within 0 to 9 even for a negative number; 25 gives file 5
  // and "E 2".
  const int file = ((sq % 10) + 10) % 10;
  return std::string{static_cast<char>(64 + file), ' '} + std::to_string(sq / 10);
}

Resolved ResolveRecordedMove(const Position& pos, const NodeRecord& node) {
  return ResolveRecordedMove(pos, node, LegalMoves(pos));
}

// Legal must be the list for this very pos. The first loop alone can accept a move; everything
// after it only chooses the reason for refusal, and the order of the tests decides which reason is
// given.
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
  const char promotion = special.first() == 'P' ? special.second() : 0;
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
  // Tested before reachability, since the pseudo moves leave out squares held by the mover's own
  // side and would give a vaguer reason.
  if (IsSide(pos.board[to], white)) return {std::nullopt, "it takes a piece of its own side"};
  if (piece.kind() == 'K') {
    // Also comes before reachability: a castling without its right or with a piece in the way is
    // missing from the pseudo moves.
    if (const CastleLine* c = CastleFor(from, to); c && (c->right < 2) == white) {
      return {std::nullopt, CastleRefusal(pos, *c)};
    }
  }
  const std::vector<ChessMove> pseudo = PseudoMoves(pos);
  const bool reachable =
      std::any_of(pseudo.begin(), pseudo.end(), [&](const ChessMove& m) { return m.from == from && m.to == to; });
  if (!reachable) return {std::nullopt, std::string("a ") + KindName(piece.kind()) + " cannot move so"};
  if (lastRank && !promotion) return {std::nullopt, "the pawn is not promoted"};
  if (!lastRank && promotion) return {std::nullopt, "only a pawn on the last rank is promoted"};
  if (recordedEp) {
    const bool ep = std::any_of(pseudo.begin(), pseudo.end(),
                                [&](const ChessMove& m) { return m.from == from && m.to == to && m.enPassant; });
    if (!ep) return {std::nullopt, "it is recorded as \"EP\""};
  }
  // The piece can move so, yet the move is not legal, which leaves the king's safety; a check
  // before the move decides the wording.
  return {std::nullopt, InCheck(pos, white) ? "the king stays in check" : "it leaves the king in check"};
}

}  // namespace chessrec::rules
