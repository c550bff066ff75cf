#pragma once
// The side panel and the small text services.
#include <cstddef>
#include <string_view>

namespace chessrec {

class Machine;
struct ErrorFlags;
struct Game;
struct PanelState;

// The panel's text starts at this column, right of the board.
constexpr int kPanelCol = 62;
// The analysis form's best line: rows of columns 62 to 79.
constexpr int kAnalysisCols = 18;
constexpr int kAnalysisFirstLineRow = 10;
constexpr size_t kAnalysisLineRows = 9;

void DrawPanel(Machine& m, PanelState& panel, const Game& game);
// Rows 1 and 3 with the current line and node number.
void WriteStatusRows(Machine& m, PanelState& panel, const Game& game);
void SaveRestoreCursor(Machine& m, ErrorFlags& errors, PanelState& panel, bool restore);
// The text alone on the text screen for five seconds, then the board screen as it was.
void ShowMessage(Machine& m, ErrorFlags& errors, std::string_view text);

// Text at a row and column, ending the line or not.
void WriteAt(Machine& m, int row, int col, std::string_view text, bool endLine = false);
// n blanks from the panel column of a row.
void BlankPanelRow(Machine& m, int row, int n);
// 18 blanks from the panel column on every row 1 to 24.
void BlankPanel(Machine& m);
// A number at column col; a number too wide for the rest of the row moves left so that it
// still ends on the row instead of wrapping onto the board.
void PrintFittedNumber(Machine& m, int col, int value, bool endLine);

}  // namespace chessrec
