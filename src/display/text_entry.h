#pragma once
// The panel's text entry: waiting for a key, reading a typed name or line, and writing a text
// over several panel rows.
#include <optional>
#include <string>

namespace chessrec {
class Machine;

// One name typed in the panel from (row, col); Enter ends it. Blanks are shown but not kept.
std::string ReadFileName(Machine& m, int row, int col);
// A line typed in the panel from (row, col): echoed, Backspace deletes the last character,
// Enter ends; leading and trailing blanks dropped. The echo stays on the row.
std::string ReadLineEntry(Machine& m, int row, int col);
// A line of moves typed in the panel from (row, col), drawn as the name entry is: Backspace
// deletes the last character, Enter ends, Escape gives up (nullopt). A text longer than the
// row is kept whole; the row shows its end.
std::optional<std::string> ReadMoveEntry(Machine& m, int row, int col);
// Text on consecutive panel rows from column 62, split at blanks to fit the 19 columns.
void WritePanelLines(Machine& m, int firstRow, int lastRow, const std::string& text);
}  // namespace chessrec
