#pragma once
// Moves as engines write them ("e2e4", "e7e8q", castling as the king's step) and lines of them
// turned into SAN.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/chess_rules.h"

namespace chessrec::rules {

std::string Coordinates(const ChessMove& m);
// The legal move of pos a coordinate move names; nullopt when none is.
std::optional<ChessMove> FromCoordinates(const Position& pos, std::string_view text);
// The first `most` moves of line played on from pos, as SAN with their check signs; the line
// ends early at a move that is not legal.
std::vector<std::string> SanLine(Position pos, const std::vector<std::string>& line, size_t most);

}  // namespace chessrec::rules
