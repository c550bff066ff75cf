#pragma once
// The game as its two files hold it, whether it has changed since it was last saved or loaded,
// and the recovery game that keeps it when the program ends without the user's choice.
#include <cstdint>
#include <string>
#include <vector>

namespace chessrec {
struct Program;

// The name of the recovery game; no game the user saves is given it.
inline constexpr char kRecoveryName[] = "RECOVER";

std::vector<uint8_t> NodeFileBytes(const Program& p);
// Lines 0..highestLine, cells 11..88 each.
std::vector<uint8_t> LineFileBytes(const Program& p);

// The game in memory is now what its files hold (a save, a load, a new game).
void MarkSaved(Program& p);
// Moves or notes changed since then.
bool Unsaved(const Program& p);

// Writes an unsaved game as RECOVER.GAM and RECOVER.HBD (staged like any save; its notes stay
// in the folder they were typed into) and says so on standard error.
void KeepUnsavedGame(Program& p);
}  // namespace chessrec
