#pragma once
// Saving and loading a game as a node file (GAM) and a line file (HBD).
#include <string>

namespace chessrec {
class Machine;
struct ErrorFlags;
struct Game;
struct PanelState;
struct BoardPicture;
struct Session;

// The name asked for in the panel (Enter keeps the current one), the files written, the session
// theirs.
void SaveGame(Machine& m, Session& session, ErrorFlags& errors, PanelState& panel, const Game& game);
void LoadGame(Machine& m, Session& session, ErrorFlags& errors, PanelState& panel, BoardPicture& picture, Game& game);
// The name rule of game names: a DOS name of the current directory, nothing that leads out.
bool CheckFileName(const std::string& name);

}  // namespace chessrec
