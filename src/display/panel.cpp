#include "display/panel.h"

#include <string>

#include "display/pictures.h"
#include "shell/error_handler.h"
#include "shell/program.h"
#include "shell/startup.h"

namespace chessrec {

void WriteAt(Program& p, int row, int col, std::string_view text, bool endLine) {
  Surface& s = p.m.screen();
  s.MoveTextCursor(row, col);
  s.PrintText(text, endLine);
}

void BlankPanelRow(Program& p, int row, int n) {
  WriteAt(p, row, kPanelCol, std::string(static_cast<std::size_t>(n), ' '));
}

void BlankPanel(Program& p) {
  for (int r = 1; r <= 24; ++r) BlankPanelRow(p, r, 18);
}

void PrintFittedNumber(Program& p, int col, int value, bool endLine) {
  Surface& s = p.m.screen();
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

void Label(Program& p, int row, std::string_view label, int tab, std::string_view key) {
  Surface& s = p.m.screen();
  WriteAt(p, row, kPanelCol, label);
  s.TabTo(tab);
  s.PrintText(key, true);
}

void LabelNumber(Program& p, int row, std::string_view label, int value) {
  WriteAt(p, row, kPanelCol, label);
  PrintFittedNumber(p, 77, value, true);
}

void FlowRows(Program& p) {
  Surface& s = p.m.screen();
  WriteAt(p, 22, kPanelCol, "KEYBRD FLOW CTRL");
  WriteAt(p, 23, 65, "F");
  s.TabTo(70);
  s.PrintText("B", false);
  s.TabTo(75);
  s.PrintText("T", false);
  WriteAt(p, 24, 67, "L");
  s.TabTo(72);
  s.PrintText("R", false);
}

// Draws through draw() unless the same values were drawn last onto the screen as it is now;
// then only the cursor goes where the drawing leaves it.
template <class Draw>
void DrawChanged(Program& p, DrawnText& drawn, const DrawnText::From& from, Draw draw) {
  Surface& s = p.m.screen();
  if (drawn.drawn && drawn.from == from && drawn.screenVersion == s.version()) {
    s.MoveTextCursor(drawn.cursor.first, drawn.cursor.second);
  } else {
    draw();
    drawn.drawn = true;
    drawn.from = from;
    drawn.cursor = s.GetTextCursor();
  }
  drawn.screenVersion = s.version();
}

void DrawPanelRows(Program& p) {
  Surface& s = p.m.screen();
  if (!p.nodeDebugPanel) {
    LabelNumber(p, 1, "Curr Linenum:", p.currentLine);
    LabelNumber(p, 3, "Curr NodeNum:", p.currentNodeNumber());
    Label(p, 5, "New Line num: ", 78, "N");
    Label(p, 7, "Help:", 78, "?");
    Label(p, 9, "Incrmnt Linenum:", 78, "\x18");
    Label(p, 11, "Dcrmnt Linenum:", 78, "\x19");
    Label(p, 13, "Save Game:", 78, "S");
    Label(p, 15, "Load game file:", 78, "G");
    Label(p, 17, "Move Tree:", 78, "D");
    Label(p, 19, "Line Info:", 78, "I");
    Label(p, 21, "Exit Program:", 78, "X");
  } else {
    // At the game's start node 0 only stands in (it may hold the first move): the cache shows
    // the start as it is.
    const NodeRecord& n = p.nodeCache.nodeNum == 0 ? p.nodeCache : p.nodes[p.currentNode];
    LabelNumber(p, 1, "Curr Linenum:", n.lineNum);
    LabelNumber(p, 3, "Curr NodeNum:", n.nodeNum);
    WriteAt(p, 5, kPanelCol, "From Square: ");
    s.PrintNumber(n.fromSquare, true);
    Label(p, 7, "Help:", 78, "?");
    WriteAt(p, 9, kPanelCol, "To Square:");
    s.PrintNumber(n.toSquare, true);
    Label(p, 11, "material:", 78, n.material.str());
    Label(p, 13, "Special:", 78, n.special.str());
    WriteAt(p, 15, kPanelCol, "Next Index: ");
    PrintFittedNumber(p, 74, n.nextIndex, true);
    WriteAt(p, 17, kPanelCol, "Prev Index:");
    PrintFittedNumber(p, 78, n.prevIndex, true);
    Label(p, 19, "Line Info:", 78, "I");
    Label(p, 21, "Exit Program:", 78, "X");
  }
  FlowRows(p);
}

}  // namespace

void DrawPanel(Program& p) {
  // The node's fields are shown, and so read, only on the panel of move fields.
  const DrawnText::From from{p.nodeDebugPanel, p.currentLine, p.currentNodeNumber(),
                             p.nodeDebugPanel ? p.nodes[p.currentNode] : NodeRecord{}};
  DrawChanged(p, p.panelDrawn, from, [&] { DrawPanelRows(p); });
}

void WriteStatusRows(Program& p) {
  const DrawnText::From from{0, p.currentLine, p.currentNodeNumber(), {}};
  DrawChanged(p, p.statusRowsDrawn, from, [&] {
    LabelNumber(p, 1, "Curr Linenum:", p.currentLine);
    LabelNumber(p, 3, "Curr NodeNum:", p.currentNodeNumber());
  });
}

void SaveRestoreCursor(Program& p, bool restore) {
  Surface& s = p.m.screen();
  if (!restore) {
    auto [row, col] = s.GetTextCursor();
    p.savedCursorRow = static_cast<int16_t>(row);
    p.savedCursorCol = static_cast<int16_t>(col);
  } else {
    // Nothing saved yet (0, 0) is an illegal cursor position: reported, and the cursor stays.
    Attempt(p, [&] {
      const int row = p.savedCursorRow, col = p.savedCursorCol;
      if (row < 1 || row > kTextRows || col < 1 || col > kTextCols) return 5;
      s.MoveTextCursor(row, col);
      return 0;
    });
  }
}

void ShowMessage(Program& p, std::string_view text) {
  Surface& s = p.m.screen();
  p.m.MouseHide();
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
  WaitSeconds(p, 5);
  s.ClearScreen();
  if (fromText) {
    s.SetTextColours(7, 0, 0);
    s.RestoreText(textSave);
    s.MoveTextCursor(cursor.first, cursor.second);
    p.m.MouseShow();
    return;
  }
  s.SetGraphicsMode();
  DrawImage(p, 0, 0, save);
  // A dialogue that reads back what it wrote (the notes) finds its text again.
  s.RestoreCells(textSave);
  s.SetBoardWindow(0, 0, 480, 199);
  p.m.MouseShow();
}

}  // namespace chessrec
