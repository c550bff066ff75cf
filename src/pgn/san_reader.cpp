/*
 * Turns move text and FEN text into moves and positions, reporting bad input as a message. ReadSan
 * reduces the text to a piece kind, a target square, an optional origin and a promotion, generates
 * the moves of matching pieces onto that square, and lets Pick accept a single survivor. Castling
 * takes the same route but leaves early. ReadFen fills a local position field by field and hands
 * it over only once SetupProblem accepts it. Squares are numbered rank * 10 + file throughout, so
 * e4 is 45.
 */
#include "pgn/san_reader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <sstream>
#include <vector>

#include "chess/square.h"
#include "rules/move_rules.h"

namespace chessrec::pgn {
namespace {

bool FileChar(char c) { return c >= 'a' && c <= 'h'; }
bool RankChar(char c) { return c >= '1' && c <= '8'; }
bool PieceLetter(char c) { return c == 'K' || c == 'Q' || c == 'R' || c == 'B' || c == 'N'; }

// The pawn is the default case: ReadSan passes 'P' both for a written P and for no letter.
uint8_t MailboxKind(char letter) {
  switch (letter) {
    case 'N': return rules::kKnight;
    case 'B': return rules::kBishop;
    case 'R': return rules::kRook;
    case 'Q': return rules::kQueen;
    case 'K': return rules::kKing;
    default: return rules::kPawn;
  }
}

// Expects moves already filtered for king safety, so a pinned knight does not make "Nd2" ambiguous
// when just one other knight can go there.
SanMatch Pick(const std::vector<ChessMove>& found) {
  if (found.size() == 1) return {found.front(), {}};
  return {std::nullopt, found.empty() ? "not a legal move" : "ambiguous"};
}

}  // namespace

SanMatch ReadSan(const Position& pos, const std::string& text) {
  rules::Mailbox b = rules::Mailbox::Of(pos);
  return ReadSan(pos, b, text);
}

SanMatch ReadSan(const Position& pos, rules::Mailbox& b, const std::string& text) {
  std::string s = text;
  while (!s.empty() && (s.back() == '+' || s.back() == '#' || s.back() == '!' || s.back() == '?')) s.pop_back();
  // Only the moves of the pieces the text can name are found, each tried for the king's safety.
  const rules::KingGuard guard(b, pos.whiteToMove);
  const std::array<uint8_t, 64>& pieces = b.pieces[pos.whiteToMove ? 0 : 1];
  const int pieceCount = b.pieceCount[pos.whiteToMove ? 0 : 1];
  // moves is scratch space, cleared for each piece; found gathers the survivors over all calls of
  // collect.
  std::vector<ChessMove> moves, found;
  // The legal moves of the pieces of kind that from accepts onto to that keep accepts.
  auto collect = [&](uint8_t kind, int to, auto&& from, auto&& keep) {
    for (int i = 0; i < pieceCount; ++i) {
      const int sq = pieces[static_cast<size_t>(i)];
      // The low three bits of a mailbox cell hold the kind. This cheap test and the origin test
      // come before any moves are generated.
      if ((b.at(sq) & 7) != kind || !from(sq)) continue;
      moves.clear();
      rules::PieceMovesTo(pos, b, sq, to, moves);
      for (const ChessMove& m : moves) {
        if (keep(m) && guard.Safe(b, m)) found.push_back(m);
      }
    }
  };
  auto anyFrom = [](int) { return true; };

  std::string castle;
  // Zeros and small o become capital O in a separate copy, so s stays intact for ordinary moves.
  for (char c : s) castle += c == '0' || c == 'o' ? 'O' : c;
  if (castle == "O-O" || castle == "O-O-O") {
    const int kingTo = castle == "O-O" ? 7 : 3;
    // Both home ranks can be tried because only the side to move's king is searched. The castling
    // flag keeps out a plain king step onto the same square, such as f1 to g1.
    for (const int rank : {1, 8}) {
      collect(rules::kKing, rank * 10 + kingTo, anyFrom, [](const ChessMove& m) { return m.castling; });
    }
    return Pick(found);
  }

  char piece = 'P';
  size_t at = 0;
  if (!s.empty() && PieceLetter(s[0])) {
    piece = s[0];
    at = 1;
  } else if (!s.empty() && s[0] == 'P') {
    at = 1;
  }
  char promotion = 0;
  if (piece == 'P') {
    // "e8=Q", "e8Q" or "e8(Q)".
    if (!s.empty() && s.back() == ')') s.pop_back();
    // Piece letters are capitals, so the file letter b is never taken for a bishop. "e8(Q)" loses
    // its bracket above, then Q, then the opening bracket, leaving "e8".
    if (s.size() > at && PieceLetter(s.back()) && s.back() != 'K') {
      promotion = s.back();
      s.pop_back();
      if (!s.empty() && (s.back() == '=' || s.back() == '(')) s.pop_back();
    }
  }
  std::string rest;
  for (size_t i = at; i < s.size(); ++i) {
    if (s[i] != 'x' && s[i] != ':' && s[i] != '-') rest += s[i];
  }
  // What remains is the target square with up to two origin characters before it: "Nb1xd2" gives
  // "b1d2", "exd6" gives "ed6".
  if (rest.size() < 2 || rest.size() > 4 || !FileChar(rest[rest.size() - 2]) || !RankChar(rest.back())) {
    return {std::nullopt, "not a move"};
  }
  // For d6 this is 6 * 10 + 4 = 64.
  const int to = (rest.back() - '0') * 10 + (rest[rest.size() - 2] - 'a' + 1);
  int fromFile = 0, fromRank = 0;
  for (size_t i = 0; i + 2 < rest.size(); ++i) {
    // Zero means no hint yet, so a second file or a second rank falls through to the refusal.
    if (FileChar(rest[i]) && !fromFile) {
      fromFile = rest[i] - 'a' + 1;
    } else if (RankChar(rest[i]) && !fromRank) {
      fromRank = rest[i] - '0';
    } else {
      return {std::nullopt, "not a move"};
    }
  }
  const uint8_t kind = MailboxKind(piece);
  collect(
      kind, to, [&](int sq) { return (!fromFile || File(sq) == fromFile) && (!fromRank || Rank(sq) == fromRank); },
      [&](const ChessMove& m) { return m.promotion == promotion; });
  // Plain "e8" asks for promotion 0, which no promoting move has, so the first search comes back
  // empty. This second one only picks a more helpful message.
  if (found.empty() && piece == 'P' && !promotion) {
    // A promotion written without its piece names none of the four.
    collect(rules::kPawn, to, anyFrom, [](const ChessMove& m) { return m.promotion != 0; });
    if (!found.empty()) return {std::nullopt, "a promotion without its piece"};
  }
  return Pick(found);
}

std::optional<std::string> ReadFen(const std::string& fen, Position& out) {
  std::istringstream in(fen);
  // The preset "-" survives when a field is absent, since a failed extraction at the end of the
  // text leaves the string unchanged.
  std::string placement, side, castling = "-", ep = "-", halfText, fullText;
  if (!(in >> placement >> side)) return "it needs at least the board and the side to move";
  in >> castling >> ep >> halfText >> fullText;
  // Counted on move by move: a number is kept far from the ends of the type.
  auto counter = [](const std::string& text, int none) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return none;
    // The length test comes first so that std::stoi never sees a number too large for int.
    return text.size() > 5 ? 10000 : std::min(std::stoi(text), 10000);
  };
  const int halfmove = counter(halfText, 0), fullmove = counter(fullText, 1);
  Position pos;
  pos.board.fill(kOffBoard);
  for (int sq = 11; sq <= 88; ++sq) {
    if (OnBoard(sq)) pos.board[sq] = kEmpty;
  }
  // file is the next square to fill, so a complete rank ends at 9: "4P3" goes 1, 5, 6, 9.
  int rank = 8, file = 1;
  for (char c : placement) {
    if (c == '/') {
      if (file != 9) return "rank " + std::to_string(rank) + " does not have 8 squares";
      --rank;
      file = 1;
      if (rank < 1) return "more than 8 ranks";
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
      if (file > 9) return "rank " + std::to_string(rank) + " has more than 8 squares";
    } else {
      const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (kind != 'P' && !PieceLetter(kind)) return std::string("'") + c + "' is no piece";
      if (file > 8) return "rank " + std::to_string(rank) + " has more than 8 squares";
      pos.board[rank * 10 + file] = PieceCode(std::isupper(static_cast<unsigned char>(c)) ? 'W' : 'B', kind);
      ++file;
    }
  }
  if (rank != 1 || file != 9) return "the board does not have 8 ranks of 8 squares";
  if (side != "w" && side != "b") return "the side to move is neither w nor b";
  pos.whiteToMove = side == "w";
  if (castling != "-") {
    for (char c : castling) {
      const std::string_view letters = "KQkq";
      const auto i = letters.find(c);
      if (i == std::string_view::npos) return std::string("castling right '") + c + "' is not K, Q, k or q";
      const bool white = i < 2;
      const int king = white ? 15 : 85;
      const int rook = king + (i % 2 == 0 ? 3 : -4);
      // A right is kept only if king and rook stand at home; otherwise it is dropped without an
      // error. For 'q', index 3, the king is on 85 and the rook on 81.
      pos.castling[i] =
          pos.board[king] == PieceCode(white ? 'W' : 'B', 'K') && pos.board[rook] == PieceCode(white ? 'W' : 'B', 'R');
    }
  }
  if (ep != "-") {
    // The square lies behind the pawn that just advanced two, hence rank 6 with White to move and
    // rank 3 with Black.
    if (ep.size() != 2 || !FileChar(ep[0]) || (ep[1] != (pos.whiteToMove ? '6' : '3'))) {
      return "the en passant square " + ep + " cannot be one";
    }
    pos.epSquare = (ep[1] - '0') * 10 + (ep[0] - 'a' + 1);
  }
  pos.halfmoveClock = halfmove;
  pos.fullmove = std::max(fullmove, 1);
  if (auto why = SetupProblem(pos)) return *why;
  // Every refusal returns before this, leaving the caller's position untouched.
  out = pos;
  return std::nullopt;
}

}  // namespace chessrec::pgn
