#pragma once
// Saving and loading a game as a node file (GAM) and a line file (HBD).
#include <string>

namespace chessrec {
struct Program;

void SaveGame(Program& p);
void LoadGame(Program& p);
// The name rule of game names: a DOS name of the current directory, nothing that leads out.
bool CheckFileName(const std::string& name);

}  // namespace chessrec
