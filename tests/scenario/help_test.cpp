// The help text on the text screen: scrolling, its odd files, and the way back to the board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script_runner.h"

namespace chessrec {
namespace {

using test::RunScript;
using test::ScriptRun;

const std::string kBoardUp = "wait 3\nmouse 600 195\n";

std::string Keys(const std::string& key, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += "key " + key + "\n";
  return s;
}

std::string LineText(int k) {
  std::string s = "help line " + std::to_string(k);
  return k == 5 ? s + " " + std::string(100, 'x') : s;  // line 5 is too wide for a row
}

// A help file of n lines (line 5 wider than the screen), CR LF line ends.
std::string HelpFile(int n) {
  std::string s;
  for (int k = 1; k <= n; ++k) s += LineText(k) + "\r\n";
  return s;
}

std::string Row80(const std::string& text) {
  std::string s = text.substr(0, 80);
  s.resize(80, ' ');
  return s;
}

// Rows 1..24 of a dump against the help lines they should show (0: blank row).
void ExpectRows(const ScriptRun& run, const std::string& dump, const std::vector<int>& lines) {
  for (int r = 1; r <= 24; ++r) {
    const int k = lines[static_cast<std::size_t>(r - 1)];
    EXPECT_EQ(run.Row(dump, r), Row80(k ? LineText(k) : "")) << dump << " row " << r;
  }
}

// Lines first..last on rows from 1, then blank rows up to 24.
std::vector<int> Shown(int first, int last) {
  std::vector<int> v;
  for (int k = first; k <= last; ++k) v.push_back(k);
  v.resize(24, 0);
  return v;
}

int Count(const std::vector<std::string>& events, const std::string& event) {
  int n = 0;
  for (const auto& e : events) n += e == event;
  return n;
}

TEST(Help, ThirtyLinesScrollAndQGivesTheBoardBack) {
  // A move first, so that the board screen is not the one a new game draws.
  const std::string move =
      "mouse 270 162\nmouse 270 162 left\nmouse 270 137 left\nmouse 270 112 left\n"
      "mouse 270 112\nmouse 600 195\n";
  auto run = RunScript(kBoardUp + move + "text board0.txt\nshot board0.png\n" + "key ?\ntext first.txt\n" +
                           Keys("up", 1) + "text firstup.txt\n" +
                           // Line 24 is read only now: a fault waiting for the next read meets it.
                           "fault read 57\n" + Keys("down", 1) + "wait 11\ntext one.txt\n" + Keys("up", 1) +
                           "text oneup.txt\n" + Keys("down", 7) + "text seven.txt\n" + Keys("down", 1) +
                           "text eight.txt\n" + Keys("up", 1) + "text back.txt\n" +
                           // Nothing is read twice, and not past the end: this fault meets no read.
                           "fault read 57\n" + Keys("down", 1) + "text again.txt\n" + "key q\nwait 0.5\n" +
                           "text board1.txt\nshot board1.png\n",
                       {}, {{"NOTE.HLP", HelpFile(30)}});
  ASSERT_EQ(run.status, 0);
  ExpectRows(run, "first.txt", Shown(1, 23));
  ExpectRows(run, "firstup.txt", Shown(1, 23));
  ExpectRows(run, "one.txt", Shown(2, 24));
  ExpectRows(run, "oneup.txt", Shown(1, 24));
  ExpectRows(run, "seven.txt", Shown(8, 30));
  ExpectRows(run, "eight.txt", Shown(9, 30));
  // Line 30 comes back onto row 23; row 24 gets what row 23 held, the blank.
  ExpectRows(run, "back.txt", Shown(8, 30));
  ExpectRows(run, "again.txt", Shown(9, 30));
  const auto events = run.TraceEvents();
  EXPECT_EQ(Count(events, "error 57 retry"), 1);
  // The message over the help screen came back to it, not to the board.
  EXPECT_EQ(Count(events, "mode text"), 1);
  EXPECT_EQ(Count(events, "mode graphics"), 2);
  EXPECT_EQ(run.Read("board1.png"), run.Read("board0.png"));
  EXPECT_EQ(run.Read("board1.txt"), run.Read("board0.txt"));
}

TEST(Help, ShortFileShowsWhatItHas) {
  // Three lines, the last without a line end.
  auto run = RunScript(kBoardUp + "shot board0.png\nkey ?\ntext first.txt\n" + Keys("down", 1) + "text down.txt\n" +
                           Keys("up", 1) + "text up.txt\nkey Q\nwait 0.5\nshot board1.png\n",
                       {}, {{"note.hlp", "help line 1\r\nhelp line 2\r\nhelp line 3"}});
  ASSERT_EQ(run.status, 0);
  ExpectRows(run, "first.txt", Shown(1, 3));
  ExpectRows(run, "down.txt", Shown(2, 3));
  ExpectRows(run, "up.txt", Shown(1, 3));
  EXPECT_EQ(run.Read("board1.png"), run.Read("board0.png"));
}

TEST(Help, MissingFileIsReportedAndQStillGoesBack) {
  auto run = RunScript(kBoardUp + "shot board0.png\nfault open 53\nkey ?\nwait 1\ntext message.txt\nwait 5\n" +
                       "text help.txt\n" + Keys("down", 2) + "text down.txt\nkey q\nwait 0.5\nshot board1.png\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.Row("message.txt", 12).substr(19), Row80("File not found").substr(0, 61));
  EXPECT_EQ(Count(run.TraceEvents(), "error 53 continue"), 1);
  // The help screen says what happened and how to leave; the arrows have nothing to scroll.
  EXPECT_NE(run.Read("help.txt").find("NOTE.HLP"), std::string::npos);
  EXPECT_NE(run.Read("help.txt").find("Q"), std::string::npos);
  EXPECT_EQ(run.Read("down.txt"), run.Read("help.txt"));
  EXPECT_EQ(run.Read("board1.png"), run.Read("board0.png"));
}

TEST(Help, ViewStopsAtLineOneThousand) {
  auto run = RunScript(kBoardUp + "key ?\n" + Keys("down", 977) + "text at1000.txt\n" + Keys("down", 3) +
                           "text past.txt\n" + Keys("up", 1) + "text up.txt\nkey q\n",
                       {}, {{"NOTE.HLP", HelpFile(1010)}});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.Row("at1000.txt", 1), Row80(LineText(978)));
  EXPECT_EQ(run.Row("at1000.txt", 23), Row80(LineText(1000)));
  EXPECT_EQ(run.Read("past.txt"), run.Read("at1000.txt"));
  EXPECT_EQ(run.Row("up.txt", 23), Row80(LineText(999)));
  EXPECT_EQ(run.Row("up.txt", 24), Row80(LineText(1000)));
}

}  // namespace
}  // namespace chessrec
