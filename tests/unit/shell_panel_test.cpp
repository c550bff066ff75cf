// The side panel, row for row, in both forms, and the cursor kept for the notes editor.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "display/panel.h"
#include "test_rig.h"

namespace chessrec {
namespace {

// Columns 62..80 of a row.
std::string Panel(const Surface& s, int r) {
  // Columns are 1-based and 62..80 inclusive makes 19 cells, the same width At() builds, so the
  // two strings can be compared directly.
  std::string row;
  for (int c = 62; c <= 80; ++c) row.push_back(static_cast<char>(s.ReadCharacter(r, c)));
  return row;
}

// A panel row from (column, text) pieces.
std::string At(std::initializer_list<std::pair<int, std::string>> parts) {
  // The row starts as 19 blanks, so cells that no piece covers are expected to be blank on the
  // screen as well.
  std::string row(19, ' ');
  // Column 62 is index 0: {77, " 5 "} goes to indexes 15..17, that is columns 77..79. A piece must
  // end by column 80; a longer one would make the row longer than 19 and it could not match a
  // Panel() row.
  for (const auto& [col, text] : parts) row.replace(static_cast<std::size_t>(col - 62), text.size(), text);
  return row;
}

const std::string kBlank(19, ' ');
// The bottom three rows, 22 to 24, are expected to be the same in both forms of the panel, so both
// form tests share these constants.
const std::string kFlow22 = At({{62, "KEYBRD FLOW CTRL"}});
const std::string kFlow23 = At({{65, "F"}, {70, "B"}, {75, "T"}});
const std::string kFlow24 = At({{67, "L"}, {72, "R"}});

void ExpectRows(const Surface& s, const std::vector<std::string>& rows, const std::string& what) {
  // Screen row r is compared with rows[r - 1], so the vector needs 24 entries; indexing is
  // unchecked. Row 25 is left to the caller. EXPECT rather than ASSERT lets one run report every
  // row that differs.
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(Panel(s, r), rows[static_cast<std::size_t>(r - 1)]) << what << " row " << r;
}

TEST(ShellPanel, CommandListForm) {
  test::Rig rig;
  Program& p = rig.prog();
  p.currentLine = 5;
  p.nodeCache.nodeNum = 17;
  DrawPanel(p.m, p.panel(), p.game());
  const Surface& s = rig.machine.screen();
  ExpectRows(s,
             {At({{62, "Curr Linenum:"}, {77, " 5 "}}),
              kBlank,
              At({{62, "Curr NodeNum:"}, {77, " 17 "}}),
              kBlank,
              At({{62, "New Line num: "}, {78, "N"}}),
              kBlank,
              At({{62, "Help:"}, {78, "?"}}),
              kBlank,
              At({{62, "Incrmnt Linenum:"}, {78, "\x18"}}),
              kBlank,
              At({{62, "Dcrmnt Linenum:"}, {78, "\x19"}}),
              kBlank,
              At({{62, "Save Game:"}, {78, "S"}}),
              kBlank,
              At({{62, "Load game file:"}, {78, "G"}}),
              kBlank,
              At({{62, "Move Tree:"}, {78, "D"}}),
              kBlank,
              At({{62, "Line Info:"}, {78, "I"}}),
              kBlank,
              At({{62, "Exit Program:"}, {78, "X"}}),
              kFlow22,
              kFlow23,
              kFlow24},
             "command list");
  // Nothing outside the panel was written.
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 61; ++c) ASSERT_EQ(s.ReadCharacter(r, c), ' ') << r << "," << c;
  // ExpectRows stops at row 24, so the last row of the panel is checked separately.
  EXPECT_EQ(Panel(s, 25), kBlank);
}

TEST(ShellPanel, NodeForm) {
  test::Rig rig;
  Program& p = rig.prog();
  // A value of -1 selects the form that shows the fields of the current node; 0 gives the command
  // list.
  p.nodeDebugPanel = -1;
  p.currentLine = 1;
  p.nodeCache.nodeNum = 2;
  p.currentNode = 4;
  // The values differ from each other and from currentLine 1 and nodeNum 2, so a field shown in
  // the wrong row is noticed. Rows 1 and 3 are expected to show 3 and 12 from this record, not the
  // 1 and 2 set above.
  p.nodes[4] = NodeRecord{12, 3, 25, 45, PieceCode("MT"), PieceCode("RM"), 1000, 7};
  DrawPanel(p.m, p.panel(), p.game());
  const Surface& s = rig.machine.screen();
  std::vector<std::string> rows = {At({{62, "Curr Linenum:"}, {77, " 3 "}}),
                                   kBlank,
                                   At({{62, "Curr NodeNum:"}, {77, " 12 "}}),
                                   kBlank,
                                   At({{62, "From Square: "}, {75, " 25 "}}),
                                   kBlank,
                                   At({{62, "Help:"}, {78, "?"}}),
                                   kBlank,
                                   At({{62, "To Square:"}, {72, " 45 "}}),
                                   kBlank,
                                   At({{62, "material:"}, {78, "MT"}}),
                                   kBlank,
                                   At({{62, "Special:"}, {78, "RM"}}),
                                   kBlank,
                                   At({{62, "Next Index: "}, {74, " 1000 "}}),
                                   kBlank,
                                   At({{62, "Prev Index:"}, {78, " 7 "}}),
                                   kBlank,
                                   At({{62, "Line Info:"}, {78, "I"}}),
                                   kBlank,
                                   At({{62, "Exit Program:"}, {78, "X"}}),
                                   kFlow22,
                                   kFlow23,
                                   kFlow24};
  ExpectRows(s, rows, "node");

  // A shorter value leaves the tail of the longer one: 12 over 1000.
  p.nodes[4].nextIndex = 12;
  // " 1000 " filled columns 74..79 and " 12 " covers 74..77, so the last 0 stays in column 78 and
  // the row reads " 12 0 ". The expectation depends on drawing over the same screen without
  // clearing it.
  DrawPanel(p.m, p.panel(), p.game());
  rows[14] = At({{62, "Next Index: "}, {74, " 12 0 "}});
  ExpectRows(s, rows, "node, next index 12");

  // After a board-side poll rows 1 and 3 show the current line and node number again.
  WriteStatusRows(p.m, p.panel(), p.game());
  // " 2 " covers columns 77..79 of the former " 12 ", whose column 80 was a blank already, so no
  // old digit is left behind. The other rows must stay as the node form drew them.
  rows[0] = At({{62, "Curr Linenum:"}, {77, " 1 "}});
  rows[2] = At({{62, "Curr NodeNum:"}, {77, " 2 "}});
  ExpectRows(s, rows, "node, status rows");
}

// The expected start is column 77, or 81 minus the length if that is smaller: " 99 " has four
// characters and just fits at 77, " 100 " starts at 76 and " 1000 " at 75.
TEST(ShellPanel, WideStatusNumbersStayOnTheirRow) {
  // Our choice for values too wide for column 77: they end at column 80 instead of wrapping
  // onto the board.
  const struct {
    int line, node;
    std::string row1, row3;
  } cases[] = {
      {99, 0, At({{62, "Curr Linenum:"}, {77, " 99 "}}), At({{62, "Curr NodeNum:"}, {77, " 0 "}})},
      {0, 100, At({{62, "Curr Linenum:"}, {77, " 0 "}}), At({{62, "Curr NodeNum:"}, {76, " 100 "}})},
      {0, 1000, At({{62, "Curr Linenum:"}, {77, " 0 "}}), At({{62, "Curr NodeNum:"}, {75, " 1000 "}})},
  };
  for (const auto& c : cases) {
    test::Rig rig;
    Program& p = rig.prog();
    p.currentLine = static_cast<int16_t>(c.line);
    p.nodeCache.nodeNum = static_cast<int16_t>(c.node);
    WriteStatusRows(p.m, p.panel(), p.game());
    const Surface& s = rig.machine.screen();
    EXPECT_EQ(Panel(s, 1), c.row1) << c.node;
    EXPECT_EQ(Panel(s, 3), c.row3) << c.node;
    // Text running past column 80 would continue at column 1 of the next row, so rows 2 and 4 are
    // checked over their whole width, board side included.
    for (int r : {2, 4})
      for (int col = 1; col <= 80; ++col) ASSERT_EQ(s.ReadCharacter(r, col), ' ') << c.node;
  }
}

// A drawing skipped for unchanged values on an unchanged screen leaves what a full one leaves:
// every case is played on two programs, one of which forgets before each drawing what it drew.
TEST(ShellPanel, SkippedDrawingLeavesWhatAFullOneLeaves) {
  // Each change is applied between two drawings. Some alter values the panel shows, others alter
  // just the screen or the cursor, so a skip decided on values alone would fail here. The lambdas
  // capture nothing, which lets them convert to plain function pointers.
  const struct {
    const char* what;
    void (*change)(Program&);
  } cases[] = {
      {"nothing", [](Program&) {}},
      {"a word over the status row", [](Program& p) { WriteAt(p.m, 1, 62, "xxxxxxxxxxxxxxxxxxx"); }},
      {"a word over the command list", [](Program& p) { WriteAt(p.m, 13, 64, "yyy"); }},
      {"the cursor moved", [](Program& p) { p.m.screen().MoveTextCursor(10, 10); }},
      {"the node number", [](Program& p) { p.nodeCache.nodeNum = 123; }},
      {"the line", [](Program& p) { p.currentLine = 7; }},
      {"a field of the current node", [](Program& p) { p.nodes[4].toSquare = 88; }},
      {"another current node", [](Program& p) { p.currentNode = 5; }},
      {"the screen cleared",
       [](Program& p) {
         // No program value changes in this case, yet the panel has to be drawn again after the
         // switch to text mode and back.
         p.m.screen().SetTextMode();
         p.m.screen().SetGraphicsMode();
       }},
  };
  for (const int form : {0, -1}) {
    // Both functions have the same signature, so each case runs with either one: 2 forms, 2
    // functions and 9 changes make 36 comparisons.
    for (void (*draw)(Machine&, PanelState&, const Game&) : {&DrawPanel, &WriteStatusRows}) {
      for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (form ? ", move fields" : ", command list") +
                     (draw == &DrawPanel ? ", panel" : ", status rows"));
        test::Rig skipping, full;
        for (test::Rig* rig : {&skipping, &full}) {
          Program& p = rig->prog();
          p.nodeDebugPanel = static_cast<int16_t>(form);
          p.currentLine = 2;
          p.nodeCache.nodeNum = 9;
          p.currentNode = 4;
          p.nodes[4] = NodeRecord{9, 2, 25, 45, PieceCode("MT"), PieceCode("RM"), 5, 3};
          // Node 5 differs from node 4 in most fields, and its next index 1000 is wider than node
          // 4's 5, so switching currentNode affects several rows.
          p.nodes[5] = NodeRecord{10, 2, 32, 43, PieceCode("MT"), PieceCode("CK"), 1000, 4};
          // The whole panel is drawn first even when the status rows are under test, so that both
          // programs start from a full panel. The draw that follows fills in what the tested
          // function remembers.
          DrawPanel(p.m, p.panel(), p.game());
          draw(p.m, p, p);
          c.change(p);
          // Resetting both records after the change, just before the last drawing, is the sole
          // difference between the two programs. Done any earlier, the next drawing would fill
          // them again and both would be free to skip.
          if (rig == &full) p.panelDrawn = p.statusRowsDrawn = DrawnText{};
          draw(p.m, p, p);
        }
        const Surface &a = skipping.machine.screen(), &b = full.machine.screen();
        std::vector<uint32_t> pa, pb;
        a.Render(pa);
        b.Render(pb);
        EXPECT_EQ(pa, pb);
        EXPECT_TRUE(a.grid().cells == b.grid().cells);
        // The cursor position is compared as well: a skipped drawing must still leave it where a
        // full one ends, even after the case that moved it to (10, 10).
        EXPECT_EQ(a.GetTextCursor(), b.GetTextCursor());
      }
    }
  }
}

// Drawn again at rest, the rows are not written: with the cursor shown, where each write moves
// it and so counts as a change of the screen, only the one move to where the drawing ends counts.
TEST(ShellPanel, UnchangedRowsAreNotWrittenAgain) {
  test::Rig rig;
  Program& p = rig.prog();
  Surface& s = rig.machine.screen();
  s.SetCursorVisible(true);
  for (void (*draw)(Machine&, PanelState&, const Game&) : {&DrawPanel, &WriteStatusRows}) {
    // This first drawing may write rows; the version is read after it, so the count covers just
    // the repeated drawing.
    draw(p.m, p, p);
    const uint64_t before = s.version();
    draw(p.m, p, p);
    // The final cursor move counts even though the rows are unchanged, hence one more and not an
    // equal version. A rewritten row would raise it further.
    EXPECT_EQ(s.version(), before + 1);
  }
  // The last drawing was WriteStatusRows, which leaves the cursor at the start of the row below
  // the node number.
  EXPECT_EQ(s.GetTextCursor(), std::make_pair(4, 1));
}

TEST(ShellPanel, CursorSavedAndRestored) {
  test::Rig rig;
  Program& p = rig.prog();
  Surface& s = rig.machine.screen();
  s.MoveTextCursor(7, 70);
  // Nothing saved yet: the saved place (0, 0) is no cursor position; the cursor stays.
  SaveRestoreCursor(p.m, p.errors(), p.panel(), true);
  EXPECT_EQ(s.GetTextCursor(), std::make_pair(7, 70));
  // The rejected position goes through the run-time error handler as code 5, whose outcome is to
  // continue, so the call returns normally.
  EXPECT_EQ(rig.host.trace.back(), "error 5 continue");
  // The last argument false saves the cursor and true restores it. The move to (20, 1) in between
  // makes sure that the restore has something to undo.
  SaveRestoreCursor(p.m, p.errors(), p.panel(), false);
  s.MoveTextCursor(20, 1);
  SaveRestoreCursor(p.m, p.errors(), p.panel(), true);
  EXPECT_EQ(s.GetTextCursor(), std::make_pair(7, 70));
  // Restoring does not clear the saved place.
  EXPECT_EQ(p.savedCursorRow, 7);
  EXPECT_EQ(p.savedCursorCol, 70);
}

}  // namespace
}  // namespace chessrec
