#pragma once
// An engine's score as players read it, from White's side: pawns with two decimals, or the
// moves to mate.
#include <string>

#include "engine/uci_line.h"

namespace chessrec::engine {

// A score from the side to move, seen from White's side.
Score FromWhite(const Score& fromSideToMove, bool whiteToMove);
// "0.32", "-1.05", "#3", "#-2"; with plus, a score for White is "+0.32" and an even one "0.00".
std::string ScoreText(const Score& fromWhite, bool plus);

}  // namespace chessrec::engine
