#pragma once
// Start-up, the new game, the main loop and the restart loop.
#include <string>
#include <string_view>

namespace chessrec {

struct Program;

void ResetLineStarts(Program& p);
void NewGame(Program& p);
// The user's choices as the program starts: the side the board is seen from.
void ApplySettings(Program& p);
// One turn of the main loop.
void MainLoopTurn(Program& p);
// From the start screen to the end of the program; returns when the user declines another game.
void RunProgram(Program& p, std::string_view commandLine);

}  // namespace chessrec
