/*
 * Turns a score for the side to move into White's view and prints it.
 */
#include "engine/score_text.h"

#include <cstdlib>

namespace chessrec::engine {

Score FromWhite(const Score& s, bool whiteToMove) {
  if (whiteToMove) return s;
  Score w = s;
  w.value = -s.value;
  // Negation turns at least 50 into at most -50, so the bound swaps.
  if (s.bound != Bound::Exact) w.bound = s.bound == Bound::Lower ? Bound::Upper : Bound::Lower;
  return w;
}

std::string ScoreText(const Score& s, bool plus) {
  if (s.mate) return "#" + std::to_string(s.value);
  const int a = std::abs(s.value);
  // 105 gives 1, 0 and 5: "1.05".
  std::string text =
      std::to_string(a / 100) + "." + static_cast<char>('0' + a % 100 / 10) + static_cast<char>('0' + a % 10);
  if (s.value < 0) return "-" + text;
  return plus && s.value > 0 ? "+" + text : text;
}

}  // namespace chessrec::engine
