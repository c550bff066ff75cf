#pragma once
// What holds of the position whenever the program waits at rest, kept in one place.
#include <optional>
#include <string>

namespace chessrec {

struct Game;
struct BoardPicture;

// The first broken invariant, in words, or nullopt: board and shadowBoard agree on every
// square, the links of every node in use stay in range and within its line, and the current
// node is in use.
std::optional<std::string> PositionFault(const Game& game, const BoardPicture& picture);

// Where a fault found at rest goes; the default writes it to stderr and aborts.
using PositionFaultHandler = void (*)(const std::string& fault);
// Returns the handler it replaces.
PositionFaultHandler SetPositionFaultHandler(PositionFaultHandler handler);

// Run after every poll at rest in debug builds; release builds leave nothing of it.
#ifdef CHESSREC_POSITION_CHECKS
void CheckPositionAtRest(const Game& game, const BoardPicture& picture);
#else
inline void CheckPositionAtRest(const Game&, const BoardPicture&) {}
#endif

}  // namespace chessrec
