#pragma once
// The side panel and the small text services.
#include <string_view>

namespace chessrec {

struct Program;

// The panel's text starts at this column, right of the board.
constexpr int kPanelCol = 62;

void DrawPanel(Program& p);
// Rows 1 and 3 with the current line and node number.
void WriteStatusRows(Program& p);
void SaveRestoreCursor(Program& p, bool restore);
// The text alone on the text screen for five seconds, then the board screen as it was.
void ShowMessage(Program& p, std::string_view text);

// Text at a row and column, ending the line or not.
void WriteAt(Program& p, int row, int col, std::string_view text, bool endLine = false);
// n blanks from the panel column of a row.
void BlankPanelRow(Program& p, int row, int n);
// 18 blanks from the panel column on every row 1 to 24.
void BlankPanel(Program& p);
// A number at column col; a number too wide for the rest of the row moves left so that it
// still ends on the row instead of wrapping onto the board.
void PrintFittedNumber(Program& p, int col, int value, bool endLine);

}  // namespace chessrec
