#pragma once
// Moves as players write them (SAN, lower-case letters, coordinates), read against a position
// by the program's own movement rules. Pure: nothing is drawn or played.
#include <string>
#include <string_view>
#include <vector>

#include "chess/position.h"

namespace chessrec {

// The move tokens of a typed text, in order: blanks separate them; move numbers ("12."
// "12..." and the "12." of "12.e4"), results, marks ("+" "#" "!" "?" ...) and "$n" are left out.
std::vector<std::string> MoveTokens(std::string_view text);

struct TypedMove {
  Square from = 0;
  Square to = 0;
  // 'Q', 'R', 'B' or 'N' when the text names the promotion's piece, else 0.
  char promotion = 0;
};

struct TypedRead {
  bool found = false;
  TypedMove move;
  // Why not, with the token: "Ke3: no king move there".
  std::string reason;
};

// The one move of the side to move that `token` names at `pos`, the position after `lastMove`.
// Of two pieces of the kind that could go there, the one that does not leave its own king
// attacked is meant when it is the only such one.
TypedRead ReadTypedMove(const Position& pos, PlayedMove lastMove, std::string_view token);

}  // namespace chessrec
