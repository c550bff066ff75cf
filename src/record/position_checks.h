#pragma once
// What holds of the position whenever the program waits at rest, kept in one place.
#include <optional>
#include <string>

namespace chessrec {

struct Program;

// The first broken invariant, in words, or nullopt: board and shadowBoard agree on every
// square, the links of every node in use stay in range and within its line, and the current
// node is in use.
std::optional<std::string> PositionFault(const Program& p);

}  // namespace chessrec
