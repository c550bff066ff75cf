#pragma once
// Saving and loading a game as a node file (GAM) and a line file (HBD), and the two ways the
// panel reads a typed text.
#include <string>

namespace chessrec {
struct Program;

void SaveGame(Program& p);
void LoadGame(Program& p);
// One name typed in the panel from (row, col); Enter ends it. Blanks are shown but not kept.
std::string ReadFileName(Program& p, int row, int col);
// The name rule of game names: a DOS name of the current directory, nothing that leads out.
bool CheckFileName(const std::string& name);

// A line typed in the panel from (row, col): echoed, Backspace deletes the last character,
// Enter ends; leading and trailing blanks dropped. The echo stays on the row.
std::string ReadLineEntry(Program& p, int row, int col);
// Waits for one key and returns it.
std::string WaitForKey(Program& p);
// Text on consecutive panel rows from column 62, split at blanks to fit the 19 columns.
void WritePanelLines(Program& p, int firstRow, int lastRow, const std::string& text);
}  // namespace chessrec
