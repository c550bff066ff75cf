#include "files/listing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>

#include "display/board_picture.h"
#include "display/board_redraw.h"
#include "display/error_flags.h"
#include "display/error_handler.h"
#include "display/panel.h"
#include "display/panel_state.h"
#include "display/text_entry.h"
#include "display/waits.h"
#include "platform/machine.h"
#include "platform/number_text.h"
#include "platform/printer.h"
#include "record/game.h"
#include "record/game_record.h"

namespace chessrec {

namespace {

const char kNoPrinter[] = "No printer: start chessrec with --printer FILE";

bool IsQuit(const std::string& k) { return k == "Q" || k == "q"; }

// The typed text read as a number, as the line-number prompt takes it.
int LineValue(const std::string& text) {
  const double v = std::round(ReadCommandLineNumber(text));
  return static_cast<int>(std::clamp(v, -32768.0, 32767.0));
}

// False when the listing is given up: a full or failing disk has taken no more of it (the
// handler has said so), and the program goes on.
bool Print(Machine& m, ErrorFlags& errors, const std::string& line) {
  WritingScope writing(errors, "listing", "printed");
  int code = 0;
  if (Attempt(m, errors, [&] { return code = m.PrintLine(line); })) return true;
  return !DiskGivesOut(code);
}

// The move number of a White move in columns 62..65 ("100." and up lose the blank), counted on
// from the move number of line 0's start (a game set up from a position keeps its own).
std::string MoveNumberText(int nodeNum, int startFullmove) {
  const std::string digits = std::to_string((nodeNum + 1) / 2 + startFullmove - 1);
  return digits.size() < 3 ? " " + digits + "." : digits + ".";
}

// Ends the output row. On row 24 that scrolls the whole text area up, the board with it.
void EndRow(Surface& s, std::string_view text, bool& scrolled) {
  scrolled = scrolled || s.GetTextCursor().first >= 24;
  s.PrintText(text, true);
}

}  // namespace

std::string SquareText(int square) {
  return std::string(1, static_cast<char>('A' + File(square) - 1)) + " " + std::to_string(Rank(square));
}

std::string MoveText(int fromSquare, int toSquare) { return SquareText(fromSquare) + "-" + SquareText(toSquare); }

void ListMoves(Machine& m, ErrorFlags& errors, BoardPicture& picture, Game& game) {
  Surface& s = m.screen();
  BlankPanelRow(m, 1, 18);
  WriteAt(m, 1, kPanelCol, "Line number: ");
  const std::string typed = ReadLineEntry(m, 1, kPanelCol + 13);
  int start = FindNode(game, -1, LineValue(typed));
  if (start == kNoNode) start = 0;

  bool toPrinter = false;
  for (;;) {
    BlankPanelRow(m, 2, 18);
    WriteAt(m, 2, kPanelCol, "Screen or Printer");
    BlankPanelRow(m, 3, 18);
    WriteAt(m, 3, kPanelCol, "(S/P): ");
    std::string answer = ReadLineEntry(m, 3, kPanelCol + 7);
    for (char& c : answer) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (answer == "P" && !m.printer().Available()) {
      // Nothing to print to: said here, and the question comes again.
      for (int r = 4; r <= 6; ++r) BlankPanelRow(m, r, 18);
      WritePanelLines(m, 4, 6, kNoPrinter);
      continue;
    }
    if (answer == "S" || answer == "P") {
      toPrinter = answer == "P";
      break;
    }
  }
  BlankPanel(m);
  bool gaveUp = false;
  if (toPrinter) {
    gaveUp = !Print(m, errors, "Printing line number " + typed);
  } else {
    WriteAt(m, 1, kPanelCol, "line number " + typed);
    WriteAt(m, 2, kPanelCol, "Press 'Q' to quit");
    WriteAt(m, 3, kPanelCol, "other keys scroll");
  }
  // The output row is the text cursor's row, from row 4.
  s.MoveTextCursor(4, 1);

  std::string pending;  // a printed line that White's move began
  bool quit = false;
  bool scrolled = false;
  int steps = 0;
  for (int n = start; !gaveUp && n != kNoNext && steps < kNodeCount; n = game.nodes[n].nextIndex, ++steps) {
    const NodeRecord& node = game.nodes[n];
    // Node 0 of a game without moves holds no move.
    if (n == 0 && node.nodeNum == 0) continue;
    const int row = s.GetTextCursor().first;
    if (node.nodeNum % 2 != 0) {
      if (toPrinter) {
        pending += MoveText(node.fromSquare, node.toSquare);
      } else {
        s.MoveTextCursor(row, kPanelCol);
        s.PrintText(MoveNumberText(node.nodeNum, game.lineInfo[0].fullmove), false);
        s.MoveTextCursor(row, 66);
        s.PrintText(MoveText(node.fromSquare, node.toSquare), false);
      }
      continue;
    }
    if (toPrinter) {
      std::string line = pending;
      pending.clear();
      PrinterTab(line, 20);
      line += SquareText(node.fromSquare) + " - " + SquareText(node.toSquare);
      if (!Print(m, errors, line)) {
        gaveUp = true;
        break;
      }
    } else {
      s.MoveTextCursor(row, 74);
      EndRow(s, MoveText(node.fromSquare, node.toSquare), scrolled);
    }
    if (IsQuit(WaitForKey(m))) {
      quit = true;
      break;
    }
  }
  // A line that ends with White's move still gets it on paper.
  if (!gaveUp && !pending.empty()) gaveUp = !Print(m, errors, pending);
  if (!quit && !gaveUp) {
    EndRow(s, "", scrolled);
    WriteAt(m, s.GetTextCursor().first, kPanelCol, "Any key continues");
    WaitForKey(m);
  }
  if (toPrinter) Attempt(m, errors, [&] { return m.FinishPrint(); });
  BlankPanel(m);
  // Black's moves reach column 80, which the 18 blanks leave: it is cleared too, or the last
  // digit of a move would stay beside the panel.
  for (int r = 1; r <= 24; ++r) WriteAt(m, r, 80, " ");
  if (scrolled) RedrawShownBoard(m, errors, picture, game.board);
}

void ShowLineInfo(Machine& m, ErrorFlags& errors, BoardPicture& picture, PanelState& panel, Game& game) {
  Surface& s = m.screen();
  BlankPanel(m);
  WriteAt(m, 1, kPanelCol, "Any key scrolls");
  WriteAt(m, 2, kPanelCol, "Except 'Q' quits");
  WriteAt(m, 3, kPanelCol, "      line node");
  s.MoveTextCursor(4, 1);
  bool scrolled = false;
  for (int line = 0; line < kLineCount && game.lineInfo[line].recorded == -1; ++line) {
    const LineInfo& info = game.lineInfo[line];
    s.MoveTextCursor(s.GetTextCursor().first, kPanelCol);
    s.PrintNumber(line, false);
    s.PrintText("  ", false);
    s.PrintNumber(info.parentLine, false);
    s.PrintText("  ", false);
    s.PrintNumber(info.branchNodeNumber, false);
    EndRow(s, "", scrolled);
    if (IsQuit(WaitForKey(m))) break;
  }
  WriteAt(m, 23, kPanelCol, "Press Any Key To");
  WriteAt(m, 24, kPanelCol, "Exit This Screen");
  WaitForKey(m);
  BlankPanel(m);
  if (scrolled) RedrawShownBoard(m, errors, picture, game.board);
  DrawPanel(m, panel, game);
}

}  // namespace chessrec
