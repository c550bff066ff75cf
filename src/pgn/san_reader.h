#pragma once
// Reading chess moves and positions as PGN writes them: SAN against the legal
// moves of a position, and FEN.
#include <optional>
#include <string>

#include "pgn/position.h"
#include "rules/move_rules.h"

namespace chessrec::pgn {

struct SanMatch {
  std::optional<ChessMove> move;
  std::string why;  // "not a legal move", "ambiguous" ... when there is none
};

// The one legal move the SAN text names ("Nbd7", "exd6", "e8=Q", "O-O", also
// "0-0", "e8Q", a piece letter for a pawn, check and mark signs).
SanMatch ReadSan(const Position& pos, const std::string& san);
// The same with b, the mailbox of pos (as it is again on return), kept by a caller that plays on.
SanMatch ReadSan(const Position& pos, rules::Mailbox& b, const std::string& san);

// A FEN record as a position; the message says what is wrong with it.
std::optional<std::string> ReadFen(const std::string& fen, Position& out);

}  // namespace chessrec::pgn
