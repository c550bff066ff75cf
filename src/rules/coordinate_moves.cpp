/*
 * Converts between moves and coordinate text such as "e2e4", accepting only text that names a
 * legal move of the given position, and replays whole lines of such text into SAN.
 */
#include "rules/coordinate_moves.h"

namespace chessrec::rules {
namespace {

std::string SquareName(int sq) { return {static_cast<char>('a' + sq % 10 - 1), static_cast<char>('0' + sq / 10)}; }

// Reads two characters unchecked, so the caller tests length and range first; "e2" gives 25.
int SquareOf(std::string_view t) { return (t[1] - '0') * 10 + (t[0] - 'a' + 1); }

}  // namespace

std::string Coordinates(const ChessMove& m) {
  std::string text = SquareName(m.from) + SquareName(m.to);
  if (m.promotion) text += static_cast<char>(m.promotion - 'A' + 'a');
  return text;
}

std::optional<ChessMove> FromCoordinates(const Position& pos, std::string_view text) {
  if (text.size() != 4 && text.size() != 5) return std::nullopt;
  for (size_t i : {0, 2}) {
    if (text[i] < 'a' || text[i] > 'h' || text[i + 1] < '1' || text[i + 1] > '8') return std::nullopt;
  }
  const int from = SquareOf(text.substr(0, 2)), to = SquareOf(text.substr(2, 2));
  const char promotion = text.size() == 5 ? static_cast<char>(text[4] - 'a' + 'A') : 0;
  for (const ChessMove& m : LegalMoves(pos)) {
    // "e7e8" without a letter finds no pawn move, as each listed promotion carries its piece.
    if (m.from == from && m.to == to && m.promotion == promotion) return m;
  }
  return std::nullopt;
}

std::vector<std::string> SanLine(Position pos, const std::vector<std::string>& line, size_t most) {
  std::vector<std::string> sans;
  for (const std::string& text : line) {
    if (sans.size() >= most) break;
    const std::optional<ChessMove> m = FromCoordinates(pos, text);
    if (!m) break;
    // Written before Play, since San needs the position the move starts from.
    sans.push_back(San(pos, *m));
    Play(pos, *m);
  }
  return sans;
}

}  // namespace chessrec::rules
