#pragma once
// Saving and loading a game as a node file (GAM) and a line file (HBD).
#include <string>

namespace chessrec {
struct Program;

void SaveGame(Program& p);
void LoadGame(Program& p);
// One name typed in the panel from (row, col); Enter ends it.
std::string ReadFileName(Program& p, int row, int col);
// The name rule of game names.
bool CheckFileName(const std::string& name);
}  // namespace chessrec
