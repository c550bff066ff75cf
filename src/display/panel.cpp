#include "display/panel.h"

#include <string>

#include "display/error_handler.h"
#include "display/panel_state.h"
#include "display/picture_geometry.h"
#include "display/pictures.h"
#include "display/waits.h"
#include "platform/machine.h"
#include "record/game.h"

namespace chessrec {

void WriteAt(Machine& m, int row, int col, std::string_view text, bool endLine) {
  Surface& s = m.screen();
  s.MoveTextCursor(row, col);
  s.PrintText(text, endLine);
}

void BlankPanelRow(Machine& m, int row, int n) {
  WriteAt(m, row, kPanelCol, std::string(static_cast<std::size_t>(n), ' '));
}

void BlankPanel(Machine& m) {
  for (int r = 1; r <= 24; ++r) BlankPanelRow(m, r, 18);
}

void PrintFittedNumber(Machine& m, int col, int value, bool endLine) {
  Surface& s = m.screen();
  int width = static_cast<int>(std::to_string(value < 0 ? -value : value).size()) + 2;
  int start = col;
  if (start + width - 1 > kTextCols) start = kTextCols - width + 1;
  auto [row, at] = s.GetTextCursor();
  if (at <= start) {
    s.TabTo(start);
  } else {
    s.MoveTextCursor(row, start);
  }
  s.PrintNumber(value, endLine);
}

namespace {

void Label(Machine& m, int row, std::string_view label, int tab, std::string_view key) {
  Surface& s = m.screen();
  WriteAt(m, row, kPanelCol, label);
  s.TabTo(tab);
  s.PrintText(key, true);
}

void LabelNumber(Machine& m, int row, std::string_view label, int value) {
  WriteAt(m, row, kPanelCol, label);
  PrintFittedNumber(m, 77, value, true);
}

void FlowRows(Machine& m) {
  Surface& s = m.screen();
  WriteAt(m, 22, kPanelCol, "KEYBRD FLOW CTRL");
  WriteAt(m, 23, 65, "F");
  s.TabTo(70);
  s.PrintText("B", false);
  s.TabTo(75);
  s.PrintText("T", false);
  WriteAt(m, 24, 67, "L");
  s.TabTo(72);
  s.PrintText("R", false);
}

// Draws through draw() unless the same values were drawn last and nothing has drawn over the
// panel since (the board's pictures never reach it); then only the cursor goes where the drawing
// leaves it.
template <class Draw>
void DrawChanged(Machine& m, DrawnText& drawn, const DrawnText::From& from, Draw draw) {
  Surface& s = m.screen();
  if (drawn.drawn && drawn.from == from && drawn.panelVersion == s.panelVersion()) {
    s.MoveTextCursor(drawn.cursor.first, drawn.cursor.second);
  } else {
    draw();
    drawn.drawn = true;
    drawn.from = from;
    drawn.cursor = s.GetTextCursor();
  }
  drawn.panelVersion = s.panelVersion();
}

void StatusRows(Machine& m, const Game& p) {
  LabelNumber(m, 1, "Curr Linenum:", p.currentLine);
  LabelNumber(m, 3, "Curr NodeNum:", p.currentNodeNumber());
}

// A value ending at the panel's last column.
void LabelText(Machine& m, int row, std::string_view label, std::string_view value) {
  BlankPanelRow(m, row, 18);
  WriteAt(m, row, kPanelCol, label);
  WriteAt(m, row, kPanelCol + kAnalysisCols - static_cast<int>(value.size()), value);
}

void DrawAnalysisRows(Machine& m, const AnalysisRows& a, const Game& p) {
  StatusRows(m, p);
  for (int r = 4; r <= 21; ++r) BlankPanelRow(m, r, 18);
  LabelText(m, 5, "Eval:", a.eval);
  LabelText(m, 7, "Depth:", a.depth);
  WriteAt(m, 9, kPanelCol, "Best line:");
  for (size_t i = 0; i < a.line.size() && i < kAnalysisLineRows; ++i) {
    WriteAt(m, kAnalysisFirstLineRow + static_cast<int>(i), kPanelCol, a.line[i]);
  }
  Label(m, 19, "Record line:", 78, "E");
  Label(m, 21, "Exit Program:", 78, "X");
}

void DrawPanelRows(Machine& m, const PanelState& panel, const Game& p) {
  Surface& s = m.screen();
  if (panel.analysisPanel) {
    DrawAnalysisRows(m, panel.analysis, p);
  } else if (!panel.nodeDebugPanel) {
    StatusRows(m, p);
    Label(m, 5, "New Line num: ", 78, "N");
    Label(m, 7, "Help:", 78, "?");
    Label(m, 9, "Incrmnt Linenum:", 78, "\x18");
    Label(m, 11, "Dcrmnt Linenum:", 78, "\x19");
    Label(m, 13, "Save Game:", 78, "S");
    Label(m, 15, "Load game file:", 78, "G");
    Label(m, 17, "Move Tree:", 78, "D");
    Label(m, 19, "Line Info:", 78, "I");
    Label(m, 21, "Exit Program:", 78, "X");
  } else {
    // At the game's start node 0 only stands in (it may hold the first move): the cache shows
    // the start as it is.
    const NodeRecord& n = p.nodeCache.nodeNum == 0 ? p.nodeCache : p.nodes[p.currentNode];
    LabelNumber(m, 1, "Curr Linenum:", n.lineNum);
    LabelNumber(m, 3, "Curr NodeNum:", n.nodeNum);
    WriteAt(m, 5, kPanelCol, "From Square: ");
    s.PrintNumber(n.fromSquare, true);
    Label(m, 7, "Help:", 78, "?");
    WriteAt(m, 9, kPanelCol, "To Square:");
    s.PrintNumber(n.toSquare, true);
    Label(m, 11, "material:", 78, n.material.str());
    Label(m, 13, "Special:", 78, n.special.str());
    WriteAt(m, 15, kPanelCol, "Next Index: ");
    PrintFittedNumber(m, 74, n.nextIndex, true);
    WriteAt(m, 17, kPanelCol, "Prev Index:");
    PrintFittedNumber(m, 78, n.prevIndex, true);
    Label(m, 19, "Line Info:", 78, "I");
    Label(m, 21, "Exit Program:", 78, "X");
  }
  FlowRows(m);
}

}  // namespace

void DrawPanel(Machine& m, PanelState& panel, const Game& p) {
  // The node's fields are shown, and so read, only on the panel of move fields.
  const bool fields = panel.nodeDebugPanel && !panel.analysisPanel;
  const int16_t form = panel.analysisPanel ? 2 : fields ? 1 : 0;
  const DrawnText::From from{form, p.currentLine, p.currentNodeNumber(), fields ? p.nodes[p.currentNode] : NodeRecord{},
                             panel.analysisPanel ? panel.analysis.version : 0};
  Surface& s = m.screen();
  DrawnText& drawn = panel.panelDrawn;
  // The command list in place, untouched since: only its two status rows can differ.
  if (from.debugPanel == 0 && drawn.drawn && drawn.from.debugPanel == 0 && drawn.from != from &&
      drawn.panelVersion == s.panelVersion()) {
    StatusRows(m, p);
    drawn.from = from;
    drawn.panelVersion = s.panelVersion();
    s.MoveTextCursor(drawn.cursor.first, drawn.cursor.second);
    return;
  }
  DrawChanged(m, drawn, from, [&] { DrawPanelRows(m, panel, p); });
}

void WriteStatusRows(Machine& m, PanelState& panel, const Game& p) {
  const DrawnText::From from{0, p.currentLine, p.currentNodeNumber(), {}};
  Surface& s = m.screen();
  DrawnText& whole = panel.panelDrawn;
  const bool listInPlace =
      !panel.nodeDebugPanel && whole.drawn && whole.from.debugPanel == 0 && whole.panelVersion == s.panelVersion();
  DrawChanged(m, panel.statusRowsDrawn, from, [&] { StatusRows(m, p); });
  // The command list with these status rows is what the panel now shows.
  if (listInPlace) {
    whole.from = from;
    whole.panelVersion = s.panelVersion();
  }
}

void SaveRestoreCursor(Machine& m, ErrorFlags& errors, PanelState& panel, bool restore) {
  Surface& s = m.screen();
  if (!restore) {
    auto [row, col] = s.GetTextCursor();
    panel.savedCursorRow = static_cast<int16_t>(row);
    panel.savedCursorCol = static_cast<int16_t>(col);
  } else {
    // Nothing saved yet (0, 0) is an illegal cursor position: reported, and the cursor stays.
    Attempt(m, errors, [&] {
      const int row = panel.savedCursorRow, col = panel.savedCursorCol;
      if (row < 1 || row > kTextRows || col < 1 || col > kTextCols) return kIllegalFunctionCall;
      s.MoveTextCursor(row, col);
      return 0;
    });
  }
}

void ShowMessage(Machine& m, ErrorFlags& errors, std::string_view text) {
  Surface& s = m.screen();
  m.MouseHide();
  // Shown from a text screen (the help viewer), the text screen is what comes back.
  const bool fromText = s.mode() == DisplayMode::Text;
  const TextGrid textSave = s.grid();
  const auto cursor = s.GetTextCursor();
  ImageBuffer save(kScreenSaveBytes);
  s.CaptureScreen(save);
  s.ClearScreen();
  s.SetTextMode();
  s.SetTextColours(1, 7, 4);
  s.MoveTextCursor(12, 20);
  s.PrintText(text, true);
  WaitSeconds(m, 5);
  s.ClearScreen();
  if (fromText) {
    s.SetTextColours(7, 0, 0);
    s.RestoreText(textSave);
    s.MoveTextCursor(cursor.first, cursor.second);
    m.MouseShow();
    return;
  }
  s.SetGraphicsMode();
  DrawImage(m, errors, 0, 0, save);
  // A dialogue that reads back what it wrote (the notes) finds its text again.
  s.RestoreCells(textSave);
  s.SetBoardWindow(0, 0, 480, 199);
  m.MouseShow();
}

}  // namespace chessrec
