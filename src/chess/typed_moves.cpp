/*
 * Turns typed text into moves. MoveTokens cuts the text into words and drops move numbers, results
 * and marks; ReadTypedMove then reads one word against a position, trying castling, then a pair of
 * squares, then piece notation. It works on its own copy of the position with a freshly built move
 * table, which the helpers rely on through MoveAllowed. The answer is either the move's squares
 * and promotion letter or a refusal that quotes the word and gives the reason. King safety is
 * consulted only to choose between several pieces that fit.
 */
#include "chess/typed_moves.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace chessrec {

namespace {

bool IsFile(char c) { return c >= 'a' && c <= 'h'; }
bool IsRank(char c) { return c >= '1' && c <= '8'; }
bool IsDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

constexpr std::string_view kResults[] = {"1-0", "0-1", "1/2-1/2", "*"};
constexpr std::string_view kMarks = "+#!?";

// A word of the text without its move number, marks and "e.p."; empty when nothing of a move
// is left.
std::string_view MovePart(std::string_view w) {
  const std::size_t digits = w.find_first_not_of("0123456789");
  // "12.Nf3" becomes "Nf3" and "12..." becomes empty; min covers the second case, where nothing
  // follows the dots. The dot is required, so the result "1-0" keeps its first digit for the test
  // below.
  if (digits != 0 && digits != std::string_view::npos && w[digits] == '.')
    w.remove_prefix(std::min(w.find_first_not_of('.', digits), w.size()));
  if (std::find(std::begin(kResults), std::end(kResults), w) != std::end(kResults)) return {};
  if (w.size() > 1 && w[0] == '$' && IsDigits(w.substr(1))) return {};
  while (!w.empty() && kMarks.find(w.back()) != std::string_view::npos) w.remove_suffix(1);
  // Comes after the marks are stripped, so that "exd6e.p.+" loses both endings.
  if (w.ends_with("e.p.")) w.remove_suffix(4);
  return w;
}

const char* CountWord(std::size_t n) {
  constexpr const char* kWords[] = {"two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};
  // For n below 2 the unsigned subtraction wraps to a huge value, so that also gives "several", as
  // does anything above ten.
  return n - 2 < std::size(kWords) ? kWords[n - 2] : "several";
}

char MoverColour(const Position& pos) { return pos.whiteToMove ? 'W' : 'B'; }

// After the move, a piece of the other side has the mover's king among its targets.
bool LeavesKingAttacked(const Position& pos, PlayedMove lastMove, int from, int to) {
  const char colour = MoverColour(pos);
  Position after = pos;
  const PieceCode piece = after.board[from];
  // Without this the captured pawn would stay on the copy and could hide an attack along its rank,
  // file or diagonal.
  if (piece.kind() == 'P' && IsEnPassant(after.board, from, to, lastMove))
    after.board[EnPassantVictim(from, to)] = kEmpty;
  after.board[to] = piece;
  after.board[from] = kEmpty;
  // Relies on White being stored as -1: ~ swaps -1 and 0, whereas 1 would become -2 and still
  // count as White.
  after.whiteToMove = static_cast<int16_t>(~after.whiteToMove);
  after.movesStale = -1;
  GenerateMoves(after, PlayedMove{static_cast<Square>(from), static_cast<Square>(to)});
  const PieceCode king(colour, 'K');
  // A pawn's forward step cannot pass for an attack here, because it is listed only onto an empty
  // square and k holds the king.
  for (int k = 11; k <= 88; ++k) {
    if (after.board[k] != king) continue;
    for (int s = 11; s <= 88; ++s)
      if (IsPiece(after.board[s]) && after.board[s].colour() != colour && !TargetNotListed(after, s, k)) return true;
  }
  return false;
}

// What a token says of its move before the board is looked at.
struct Pattern {
  char kind = 'P';
  int fromFile = 0, fromRank = 0;  // 0: not given
  int to = 0;
  char promotion = 0;
};

// The promotion's piece at the end of a token ("=Q", or the letter right after the last rank);
// the token is left without it.
char TakePromotion(std::string_view& t) {
  // Only the spelling is judged: "e7e8q" gives 'Q' and leaves "e7e8". Whether a pawn really
  // reaches its last rank is tested by the callers.
  if (t.size() < 3 || std::string_view("QRBNqrbn").find(t.back()) == std::string_view::npos) return 0;
  const char before = t[t.size() - 2];
  if (before != '=' && !IsRank(before)) return 0;
  const char piece = Upper(t.back());
  t.remove_suffix(before == '=' ? 2 : 1);
  return piece;
}

// "e4", "exd5", "Nbd2", "R1e2", "Qh4xe1", "nf3"; `kind` already taken off the front when given.
std::optional<Pattern> ReadPattern(char kind, std::string_view t, char promotion) {
  // The token is read from its end, since the target square is the one part that must be there.
  // "h4xe1" gives to = 15, then drops the x, then takes rank 4 and file 8; anything still left
  // makes it no move.
  if (t.size() < 2 || !IsFile(t[t.size() - 2]) || !IsRank(t.back())) return std::nullopt;
  Pattern p{kind, 0, 0, SquareOf(t[t.size() - 2] - 'a' + 1, t.back() - '0'), promotion};
  t.remove_suffix(2);
  if (!t.empty() && (t.back() == 'x' || t.back() == ':' || t.back() == '-')) t.remove_suffix(1);
  if (!t.empty() && IsRank(t.back())) {
    p.fromRank = t.back() - '0';
    t.remove_suffix(1);
  }
  if (!t.empty() && IsFile(t.back())) {
    p.fromFile = t.back() - 'a' + 1;
    t.remove_suffix(1);
  }
  if (!t.empty()) return std::nullopt;
  return p;
}

// The squares whose piece the pattern can move, by the movement rules of `pos` (current table).
std::vector<int> Candidates(const Position& pos, const Pattern& p) {
  const char colour = MoverColour(pos);
  std::vector<int> found;
  for (int s = 11; s <= 88; ++s) {
    // Compares colour and kind at once, which also passes over empty and border cells.
    if (pos.board[s] != PieceCode(colour, p.kind)) continue;
    if ((p.fromFile && File(s) != p.fromFile) || (p.fromRank && Rank(s) != p.fromRank)) continue;
    // A pawn names its file only when it takes.
    if (p.kind == 'P' && (p.fromFile ? File(s) == File(p.to) : File(s) != File(p.to))) continue;
    if (MoveAllowed(pos, s, p.to, colour)) found.push_back(s);
  }
  return found;
}

TypedRead Refused(std::string_view token, const std::string& why) {
  return {false, {}, std::string(token) + ": " + why};
}

TypedRead Found(int from, int to, char promotion) {
  return {true, {static_cast<Square>(from), static_cast<Square>(to), promotion}, {}};
}

bool LastRank(int to) { return Rank(to) == 1 || Rank(to) == 8; }

TypedRead ReadPatternMove(const Position& pos, PlayedMove lastMove, std::string_view token, const Pattern& p) {
  std::vector<int> from = Candidates(pos, p);
  // With knights on c3 and g1 and the first pinned to the king on e1, "Ne2" means the one on g1.
  // Unless exactly one piece is safe, the full list stays and the refusal counts all of it.
  if (from.size() > 1) {
    std::vector<int> safe;
    for (int s : from)
      if (!LeavesKingAttacked(pos, lastMove, s, p.to)) safe.push_back(s);
    if (safe.size() == 1) from = safe;
  }
  if (from.empty()) return Refused(token, std::string("no ") + KindName(p.kind) + " move there");
  if (from.size() > 1)
    return Refused(token, std::string(CountWord(from.size())) + " " + KindName(p.kind) + "s can go there");
  if (p.promotion && !(p.kind == 'P' && LastRank(p.to))) return Refused(token, "no promotion there");
  // A pawn that reaches the last rank without a letter is still accepted, with promotion 0.
  return Found(from[0], p.to, p.promotion);
}

// The king's squares of "O-O", "0-0-0", "o-o".
std::optional<std::pair<int, int>> ReadCastling(const Position& pos, std::string_view t) {
  std::string s;
  for (char c : t) s += c == '0' || c == 'o' ? 'O' : c;
  if (s != "O-O" && s != "O-O-O") return std::nullopt;
  // Gives only the squares, 15 to 17 or 13 for White; the caller checks that the king is there and
  // may go.
  const int home = pos.whiteToMove ? 15 : 85;
  return std::pair{home, s == "O-O" ? home + 2 : home - 2};
}

// "e2e4", "e7e8q", "g1-f3".
std::optional<std::pair<int, int>> ReadCoordinates(std::string_view t) {
  std::string c(t);
  // "g1-f3" becomes "g1f3". A promotion letter must already be off, or the length test fails.
  if (c.size() == 5 && (c[2] == '-' || c[2] == 'x')) c.erase(2, 1);
  if (c.size() != 4 || !IsFile(c[0]) || !IsRank(c[1]) || !IsFile(c[2]) || !IsRank(c[3])) return std::nullopt;
  return std::pair{SquareOf(c[0] - 'a' + 1, c[1] - '0'), SquareOf(c[2] - 'a' + 1, c[3] - '0')};
}

}  // namespace

std::vector<std::string> MoveTokens(std::string_view text) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    std::size_t end = i;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    // Trailing blanks leave an empty word here, which is dropped like a bare "12.".
    if (const std::string_view w = MovePart(text.substr(i, end - i)); !w.empty()) tokens.emplace_back(w);
    i = end;
  }
  return tokens;
}

TypedRead ReadTypedMove(const Position& pos, PlayedMove lastMove, std::string_view token) {
  Position work = pos;
  // Forces a rebuild, so the table matches this board and `lastMove`, on which en passant depends,
  // whatever state the caller's table was in.
  work.movesStale = -1;
  GenerateMoves(work, lastMove);
  const char colour = MoverColour(work);

  if (const auto castling = ReadCastling(work, token)) {
    const auto [from, to] = *castling;
    // The king test is needed because a rook on e1 may have g1 among its targets as well.
    if (work.board[from] != PieceCode(colour, 'K') || !MoveAllowed(work, from, to, colour))
      return Refused(token, "no castling there");
    return Found(from, to, 0);
  }

  std::string_view t = token;
  const char promotion = TakePromotion(t);
  // Tried before piece notation, so "b1c3" is taken as two squares. Castling typed as "e1g1"
  // passes here too, as the king's table row lists that step.
  if (const auto squares = ReadCoordinates(t)) {
    const auto [from, to] = *squares;
    const PieceCode piece = work.board[from];
    if (piece.colour() != colour || !IsPiece(piece))
      return Refused(token, std::string("no ") + (colour == 'W' ? "white" : "black") + " piece on " + SquareName(from));
    if (!MoveAllowed(work, from, to, colour))
      return Refused(token, std::string("no ") + KindName(piece.kind()) + " move there");
    if (promotion && !(piece.kind() == 'P' && LastRank(to))) return Refused(token, "no promotion there");
    return Found(from, to, promotion);
  }

  // Guards t[0] against an empty token.
  if (t.empty()) return Refused(token, "not a move");
  const char first = t[0];
  std::optional<Pattern> pattern;
  if (std::string_view("KQRBN").find(first) != std::string_view::npos) {
    pattern = ReadPattern(first, t.substr(1), promotion);
  } else if (std::string_view("kqrn").find(first) != std::string_view::npos) {
    pattern = ReadPattern(Upper(first), t.substr(1), promotion);
  } else {
    pattern = ReadPattern('P', t, promotion);
    // A lower-case b is a file before it is a bishop.
    if (first == 'b') {
      const auto bishop = ReadPattern('B', t.substr(1), promotion);
      // "bxc3" stays a pawn move while a b-pawn can make it; "bd3" fits no pawn, so it is read as
      // a bishop to d3.
      if (bishop && (!pattern || Candidates(work, *pattern).empty())) pattern = bishop;
    }
  }
  if (!pattern) return Refused(token, "not a move");
  return ReadPatternMove(work, lastMove, token, *pattern);
}

}  // namespace chessrec
