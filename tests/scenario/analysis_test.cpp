// The analysis form under a script: stockfish's evaluation, depth and best line of the position
// shown, the same on every run, following steps; E recording the engine's line as a variation that
// replays to the same position; an engine that is missing or fails, and the program goes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "script_runner.h"

namespace chessrec {
namespace {

using test::RunScript;
using test::ScriptRun;

constexpr const char* kStart = "wait 3\nmouse 600 195\n";

std::string Typed(const std::string& moves) { return "key enter\ntype " + moves + "\nkey enter\nwait 1\n"; }

std::string Keys(const std::string& key, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "key " + key + "\n";
  return s;
}

// The panel's columns of a row of a text dump, trailing blanks dropped.
std::string Panel(const ScriptRun& run, const std::string& dump, int row) {
  std::string text = run.Row(dump, row).substr(61);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int NodeNumber(const ScriptRun& run, const std::string& dump) {
  return std::stoi(Panel(run, dump, 3).substr(std::string("Curr NodeNum:").size()));
}

bool HaveStockfish() { return ::access("/usr/games/stockfish", X_OK) == 0; }

TEST(AnalysisForm, ShowsTheEnginesWordTheSameEveryRunAndFollowsTheSteps) {
  if (!HaveStockfish()) GTEST_SKIP() << "stockfish is not installed (scripts/setup.sh test installs it)";
  const std::string script = std::string(kStart) + Typed("e4 e5 Nf3") +
                             "key A\ntext form.txt\nshot form.png\nkey B\ntext back.txt\nkey A\ntext off.txt\n";
  const ScriptRun run = RunScript(script);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(Panel(run, "form.txt", 1), "Curr Linenum:   0");
  EXPECT_EQ(Panel(run, "form.txt", 3), "Curr NodeNum:   3");
  EXPECT_TRUE(std::regex_match(Panel(run, "form.txt", 5), std::regex(R"(Eval: +[+-]\d\.\d\d)")))
      << Panel(run, "form.txt", 5);
  EXPECT_EQ(Panel(run, "form.txt", 7), "Depth:          12");
  EXPECT_EQ(Panel(run, "form.txt", 9), "Best line:");
  // Black to move: the line starts with its move number, and fills the rows it has.
  EXPECT_TRUE(std::regex_match(Panel(run, "form.txt", 10), std::regex(R"(2\.\.\. [NBRQK]?[a-h]?x?[a-h][1-8] 3\. .*)")))
      << Panel(run, "form.txt", 10);
  for (int row = 10; row <= 14; ++row) EXPECT_FALSE(Panel(run, "form.txt", row).empty()) << row;
  for (int row = 10; row <= 18; ++row) EXPECT_LE(Panel(run, "form.txt", row).size(), 18u) << row;
  EXPECT_EQ(Panel(run, "form.txt", 19), "Record line:    E");
  // A step back: White to move, the engine's word on that position.
  EXPECT_EQ(Panel(run, "back.txt", 3), "Curr NodeNum:   2");
  EXPECT_TRUE(Panel(run, "back.txt", 10).starts_with("2. ")) << Panel(run, "back.txt", 10);
  // Closed: the command list again, nothing of the form left.
  EXPECT_EQ(Panel(run, "off.txt", 5), "New Line num:   N");
  EXPECT_EQ(Panel(run, "off.txt", 10), "");
  // The same script, the same panel.
  const ScriptRun again = RunScript(script);
  EXPECT_EQ(again.Read("form.txt"), run.Read("form.txt"));
  EXPECT_EQ(again.Read("form.png"), run.Read("form.png"));
  EXPECT_EQ(again.Read("back.txt"), run.Read("back.txt"));

  // A mate on the board, and the depth asked for.
  const ScriptRun mate = RunScript(std::string(kStart) + Typed("e4 e5 Qh5 Nc6 Bc4 Nf6") + "key A\ntext one.txt\n" +
                                       Typed("Qxf7") + "text mate.txt\n",
                                   {"--engine-depth", "5"});
  EXPECT_EQ(Panel(mate, "one.txt", 5), "Eval:           #1");
  EXPECT_EQ(Panel(mate, "one.txt", 7), "Depth:           5");
  EXPECT_EQ(Panel(mate, "one.txt", 10), "4. Qxf7#");
  EXPECT_EQ(Panel(mate, "mate.txt", 5), "Eval:           #0");
  EXPECT_EQ(Panel(mate, "mate.txt", 10), "");
}

TEST(AnalysisForm, ERecordsTheEnginesLineAsAVariationThatReplaysToTheSamePosition) {
  if (!HaveStockfish()) GTEST_SKIP() << "stockfish is not installed (scripts/setup.sh test installs it)";
  const std::string before = std::string(kStart) + Typed("d4 d5 c4") + "key A\ntext form.txt\nkey E\nwait 1\n";
  const ScriptRun run = RunScript(before + "text line.txt\nshot line.png\n");
  ASSERT_EQ(run.status, 0);
  // A new line from the position shown, holding the engine's moves.
  EXPECT_EQ(Panel(run, "line.txt", 1), "Curr Linenum:   1");
  const int moves = NodeNumber(run, "line.txt") - 3;
  EXPECT_GE(moves, 4);
  // Its first move is the one the form showed first.
  const std::string first = Panel(run, "form.txt", 10).substr(std::string("2... ").size());
  const std::string shownFirst = first.substr(0, first.find(' '));
  // Back to the line's start and run to its end: the same board and panel.
  const ScriptRun replay =
      RunScript(before + Keys("B", moves) + "text start.txt\n" + "key L\nwait 5\ntext end.txt\nshot end.png\n");
  EXPECT_EQ(Panel(replay, "start.txt", 3), "Curr NodeNum:   3");
  EXPECT_TRUE(Panel(replay, "start.txt", 10).starts_with("2... " + shownFirst)) << Panel(replay, "start.txt", 10);
  EXPECT_EQ(replay.Read("end.txt"), run.Read("line.txt"));
  EXPECT_EQ(replay.Read("end.png"), run.Read("line.png"));
}

TEST(AnalysisForm, AnEngineMissingOrFailingSaysSoAndTheProgramGoesOn) {
  const std::string engines = std::string(CHESSREC_SOURCE_DIR) + "/tests/engines/";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/nonexistent/engine", "the engine /nonexistent/engine cannot be started: No such file or directory"},
      {engines + "exits-at-once", "the engine " + engines + "exits-at-once has ended (exit status 3)"},
      {engines + "garbage", "the engine " + engines + "garbage does not speak UCI: it wrote"},
  };
  for (const auto& [engine, said] : cases) {
    SCOPED_TRACE(engine);
    const ScriptRun run = RunScript(
        std::string(kStart) + "key A\n" + Typed("e4") + "text form.txt\nkey A\nkey E\n" + Typed("e5") + "text on.txt\n",
        {"--engine", engine});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(Panel(run, "form.txt", 5), "Eval:            -");
    std::string rows;
    for (int row = 10; row <= 18; ++row) rows += Panel(run, "form.txt", row);
    std::string message = said;
    std::erase(message, ' ');
    std::erase(rows, ' ');
    EXPECT_TRUE(rows.starts_with(message)) << rows;
    // The moves go on being played; E with the form closed only beeps.
    EXPECT_EQ(Panel(run, "on.txt", 3), "Curr NodeNum:   2");
    EXPECT_EQ(Panel(run, "on.txt", 5), "New Line num:   N");
    const std::vector<std::string> events = run.TraceEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "bell"), events.end());
  }
}

TEST(AnalysisForm, ADepthThatIsNoneIsRefused) {
  for (const char* depth : {"0", "-3", "12x", "", "246"}) {
    const ScriptRun run = RunScript(kStart, {"--engine-depth", depth});
    EXPECT_EQ(run.status, 2) << depth;
  }
}

// The form's rows are clicked as they read: "Record line: E" records (here, with no line, a beep),
// and the rows of the command list it covers run none of its commands.
TEST(AnalysisForm, ItsRowsClickAsTheyRead) {
  const std::string clicks = "mouse 624 147 left\nmouse 624 147\nwait 1\nmouse 624 115 left\nmouse 624 115\nwait 1\n";
  const ScriptRun run = RunScript(std::string(kStart) + "key A\n" + Typed("e4") + clicks + "text form.txt\n",
                                  {"--engine", "/nonexistent/engine"});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(Panel(run, "form.txt", 19), "Record line:    E") << "no Line Info over the form";
  EXPECT_EQ(Panel(run, "form.txt", 3), "Curr NodeNum:   1");
  const std::vector<std::string> events = run.TraceEvents();
  EXPECT_NE(std::find(events.begin(), events.end(), "bell"), events.end()) << "E with no line beeps";
}

}  // namespace
}  // namespace chessrec
