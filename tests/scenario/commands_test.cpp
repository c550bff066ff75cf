// The keys and panel clicks of the board screen, and the line commands, as a user meets them.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "chess/square.h"
#include "script_runner.h"

namespace chessrec {
namespace {

using test::RunScript;
using test::ScriptRun;

// The board is up after the start screen; the pointer rests over the panel, below the click rows.
const std::string kBoardUp = "wait 3\nmouse 600 195\n";
const std::string kRest = "mouse 600 195\n";

// A drag along one file, one rank per step, then the drop; the pointer goes back to the panel.
std::string Drag(int file, int fromRank, int toRank) {
  const int x = SquareCentreX(SquareOf(file, 1));
  auto y = [file](int rank) { return SquareCentreY(SquareOf(file, rank)); };
  std::string s = "mouse " + std::to_string(x) + " " + std::to_string(y(fromRank)) + "\n";
  const int step = toRank > fromRank ? 1 : -1;
  for (int r = fromRank; r != toRank + step; r += step)
    s += "mouse " + std::to_string(x) + " " + std::to_string(y(r)) + " left\n";
  s += "mouse " + std::to_string(x) + " " + std::to_string(y(toRank)) + "\n";
  return s + kRest;
}
const std::string kE2E4 = Drag(5, 2, 4);
const std::string kE7E5 = Drag(5, 7, 5);

std::string Keys(const std::vector<std::string>& keys) {
  std::string s;
  for (const auto& k : keys) s += "key " + k + "\n";
  return s;
}

// Columns 62..80 of a dumped row.
std::string Panel(const ScriptRun& run, const std::string& dump, int row) { return run.Row(dump, row).substr(61); }

// The number after the label of a status row (1: line, 3: node number).
int Status(const ScriptRun& run, const std::string& dump, int row) {
  const std::string p = Panel(run, dump, row);
  return std::stoi(p.substr(p.find(':') + 1));
}

int Count(const std::vector<std::string>& events, const std::string& event) {
  int n = 0;
  for (const auto& e : events) n += e == event;
  return n;
}

// What a user can see at the end of a run: the text cells, the picture, the events in order.
struct Seen {
  std::string text, shot;
  std::vector<std::string> events;
  bool operator==(const Seen&) const = default;
};

Seen RunAndLook(const std::string& steps) {
  auto run = RunScript(kBoardUp + steps + kRest + "wait 1\ntext end.txt\nshot end.png\n");
  EXPECT_EQ(run.status, 0);
  return {run.Read("end.txt"), run.Read("end.png"), run.TraceEvents()};
}

// The pixels of the board area (x 0..479) of a shot.
std::vector<uint8_t> BoardArea(const ScriptRun& run, const std::string& shot) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  const std::string path = (run.dir / shot).string();
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  std::vector<uint8_t> board;
  for (std::size_t y = 0; y < image.height; ++y)
    board.insert(board.end(), pixels.begin() + static_cast<long>(y * image.width),
                 pixels.begin() + static_cast<long>(y * image.width + 480));
  return board;
}

TEST(Commands, PanelClickRowsHaveExclusiveBounds) {
  // Two lines up first, so that a stray arrow command shows in the line number.
  const std::string before = Keys({"up", "up"});
  const Seen nothing = RunAndLook(before);
  struct Click {
    int x, y;
    const char* key;  // the key the click stands for; "" no command
  } clicks[] = {
      {610, 26, ""},     {611, 26, "N"},    {639, 42, "N"},  {611, 25, ""},   {611, 43, ""},   {611, 44, "?"},
      {611, 58, "?"},    {611, 59, ""},     {611, 60, ""},   {611, 61, "up"}, {611, 73, "up"}, {611, 74, ""},
      {611, 75, "down"}, {611, 89, "down"}, {611, 90, ""},   {611, 91, ""},   {611, 92, ""},   {611, 93, "S"},
      {611, 104, "S"},   {611, 105, ""},    {611, 106, ""},  {611, 107, ""},  {611, 108, "G"}, {611, 123, "G"},
      {611, 124, ""},    {611, 125, "D"},   {611, 138, "D"}, {611, 139, ""},  {611, 140, "I"}, {611, 149, "I"},
      {611, 150, ""},    {611, 151, "X"},   {611, 168, "X"}, {611, 169, ""},  {610, 151, ""},  {481, 100, ""},
  };
  std::map<std::string, Seen> byKey;
  for (const Click& c : clicks) {
    const std::string where = std::to_string(c.x) + " " + std::to_string(c.y);
    const std::string press = "mouse " + where + " left\n";
    const std::string key = c.key;
    if (key == "up" || key == "down") {
      // One click, one line, in its direction.
      auto run = RunScript(kBoardUp + before + press + kRest + "wait 1\ntext end.txt\n");
      EXPECT_EQ(Status(run, "end.txt", 1), key == "up" ? 3 : 1) << where;
      continue;
    }
    const Seen clicked = RunAndLook(before + press);
    if (key.empty()) {
      EXPECT_TRUE(clicked == nothing) << where << " is no command";
      continue;
    }
    if (!byKey.count(key)) byKey[key] = RunAndLook(before + Keys({key}));
    EXPECT_TRUE(clicked == byKey[key]) << where << " is " << key;
  }
  // Every command the clicks were compared with shows something of its own.
  for (const auto& [key, seen] : byKey) {
    EXPECT_FALSE(seen == nothing) << key;
    for (const auto& [other, otherSeen] : byKey)
      EXPECT_TRUE(key == other || !(seen == otherSeen)) << key << " " << other;
  }
}

TEST(Commands, LowerCaseLettersWorkLikeUpperCase) {
  const std::string moves = kE2E4 + kE7E5;
  struct Case {
    std::vector<std::string> lower, upper;
    std::vector<std::string> differsFrom;  // the keys without the one under test
  } cases[] = {
      {{"n"}, {"N"}, {}},
      {{"x"}, {"X"}, {}},
      {{"b"}, {"B"}, {}},
      {{"t"}, {"T"}, {}},
      {{"b", "f"}, {"B", "F"}, {"B"}},
      {{"b", "l"}, {"B", "L"}, {"B"}},
      {{"r"}, {"R"}, {}},
      {{"X", "n", "n"}, {"X", "N", "N"}, {}},
  };
  for (const Case& c : cases) {
    const Seen lower = RunAndLook(moves + Keys(c.lower));
    const Seen upper = RunAndLook(moves + Keys(c.upper));
    EXPECT_TRUE(lower == upper) << c.lower.back();
    if (c.upper.back() == "R") continue;  // a redraw shows nothing new
    EXPECT_FALSE(upper == RunAndLook(moves + Keys(c.differsFrom))) << c.upper.back() << " did something";
  }
}

// The letters of the arrows' scan codes are no arrows (H opens the tags, Escape closes them).
TEST(Commands, ArrowsAreKnownByScanCodeAfterNul) {
  struct Step {
    const char* key;
    int line;
  } steps[] = {
      {"up", 1}, {"up", 2},   {"H", 2},     {"escape", 2}, {"P", 2},    {"h", 2},    {"escape", 2},
      {"p", 2},  {"left", 2}, {"right", 2}, {"down", 1},   {"down", 0}, {"down", 0}, {"up", 1},
  };
  std::string script = kBoardUp;
  int i = 0;
  for (const Step& s : steps)
    script += "key " + std::string(s.key) + "\nwait 0.1\ntext s" + std::to_string(i++) + ".txt\n";
  auto run = RunScript(script);
  ASSERT_EQ(run.status, 0);
  i = 0;
  for (const Step& s : steps) {
    EXPECT_EQ(Status(run, "s" + std::to_string(i++) + ".txt", 1), s.line) << "after " << s.key << " (step " << i << ")";
  }
}

// The virtual times of the bells after the first `skip` of them.
std::vector<double> BellTimes(const ScriptRun& run, std::size_t skip) {
  std::vector<double> times;
  std::istringstream in(run.Read("trace.txt"));
  for (std::string line; std::getline(in, line);)
    if (line.substr(line.find(' ') + 1) == "bell") times.push_back(std::stod(line));
  times.erase(times.begin(), times.begin() + static_cast<long>(std::min(skip, times.size())));
  return times;
}

TEST(Commands, HeldButtonRepeatsLikeAHeldKey) {
  // Once per press; held, first again after half a second, then ten times a second.
  const struct {
    int holdMs;
    int lines;
  } cases[] = {{0, 1}, {80, 1}, {450, 1}, {550, 2}, {1550, 12}};
  for (const auto& c : cases) {
    const std::string hold = " hold " + std::to_string(c.holdMs) + "\n";
    auto run = RunScript(kBoardUp + kE2E4 + Keys({"up"}) + "wait 0.1\nshot line1.png\n" + "mouse 611 66 left" + hold +
                         kRest + "wait 0.1\ntext held.txt\nshot held.png\n" + Keys({"down"}) +
                         "wait 0.1\nshot down.png\ntext down.txt\n");
    ASSERT_EQ(run.status, 0);
    const int highest = Status(run, "held.txt", 1);
    EXPECT_EQ(highest, 1 + c.lines) << c.holdMs;
    // Every line step makes the next turn rebuild the move table, and every rebuild beeps: one
    // bell at start, one for e2-e4, one for the key up, then one per step of the click.
    const std::vector<double> steps = BellTimes(run, 3);
    ASSERT_EQ(steps.size(), static_cast<std::size_t>(c.lines + 1)) << c.holdMs;
    for (std::size_t i = 1; i < steps.size() - 1; ++i) {
      const double gap = steps[i] - steps[i - 1];
      EXPECT_NEAR(gap, i == 1 ? 0.5 : 0.1, 0.005) << c.holdMs << " step " << i;
    }
    // Each new line holds the board as it stood; going back a line shows it again.
    EXPECT_EQ(Status(run, "down.txt", 1), highest - 1);
    EXPECT_EQ(BoardArea(run, "held.png"), BoardArea(run, "line1.png"));
    EXPECT_EQ(BoardArea(run, "down.png"), BoardArea(run, "line1.png"));
    EXPECT_FALSE(BoardArea(run, "down.png").empty());
  }
}

TEST(Commands, OnlyAPressOnTheRowRunsOrRepeatsIt) {
  const struct {
    const char* what;
    std::string steps;
    int line;
  } cases[] = {
      // Pressed and let go between two reads of the mouse: still one click.
      {"press and release together", "mouse 611 66 left hold 0\nmouse 611 66 hold 0\n", 1},
      {"two quick clicks", "mouse 611 66 left hold 0\nmouse 611 66 hold 0\nmouse 611 66 left hold 0\nmouse 611 66\n",
       2},
      // A drag from the board that passes over the row and goes back is no click.
      {"drag from the board over the row",
       "mouse 270 162\nmouse 270 162 left\nmouse 400 100 left\nmouse 611 66 left hold 1500\nmouse 270 162 left\n"
       "mouse 270 162\n",
       0},
      // Pressed on the row, then held beside it: no repeat.
      {"held beside the row", "mouse 611 66 left hold 100\nmouse 611 100 left hold 1500\nmouse 611 100\n", 1},
      // Held on the row, let go on the board; then a drag from the board over the row.
      {"a later drag over the row",
       "mouse 611 66 left hold 100\nmouse 300 100 left\nmouse 300 100\nmouse 270 37\nmouse 270 37 left\n"
       "mouse 611 66 left hold 1500\nmouse 270 37 left\nmouse 270 37\n",
       1},
      // Pressed beside the rows and moved onto one: no click.
      {"pressed beside the rows", "mouse 600 66 left hold 100\nmouse 611 66 left hold 1500\nmouse 611 66\n", 0},
  };
  for (const auto& c : cases) {
    auto run = RunScript(kBoardUp + c.steps + kRest + "wait 0.1\ntext end.txt\n");
    ASSERT_EQ(run.status, 0) << c.what;
    EXPECT_EQ(Status(run, "end.txt", 1), c.line) << c.what;
    EXPECT_EQ(Status(run, "end.txt", 3), 0) << c.what << ": no move";
  }
}

TEST(Commands, KeysAndClicksAreTakenInTheOrderTheyCame) {
  // Queued together, between two reads: a key typed after a click on Exit answers its question;
  // one typed before it is a command of its own, and Exit then waits for its answer.
  const std::string exitClick = "mouse 611 160 left hold 0\nmouse 611 160 hold 0\n";
  auto after = RunScript(kBoardUp + exitClick + "key n\nwait 1\n");
  EXPECT_EQ(after.status, 0);
  const auto events = after.TraceEvents();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], "mode text") << "n answered another (Y/N)";
  auto before = RunScript(kBoardUp + "key up\n" + exitClick + "wait 1\ntext end.txt\n");
  EXPECT_EQ(before.status, 0);
  EXPECT_EQ(Status(before, "end.txt", 1), 1) << "the key's command first";
  EXPECT_EQ(before.Row("end.txt", 22).substr(61, 16), "save game (Y/N) ") << "the line recorded is unsaved";
}

TEST(Commands, UpArrowStopsAtLineNinetyNine) {
  // Held long enough for well over a hundred steps; then once more by key.
  auto run = RunScript(kBoardUp + "mouse 611 66 left hold 11500\n" + kRest + Keys({"up"}) + "wait 0.1\ntext top.txt\n" +
                       Keys({"down"}) + "wait 0.1\ntext below.txt\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(Status(run, "top.txt", 1), 99);
  EXPECT_EQ(Status(run, "below.txt", 1), 98);
}

TEST(Commands, JumpToLineTakesOneDigit) {
  const std::string blank(80, ' ');
  const std::string high = std::string(61, ' ') + "High line is  3 " + std::string(3, ' ');
  struct Case {
    const char* key;
    int line;      // the line shown afterwards
    bool tooHigh;  // "High line is " for five seconds
  } cases[] = {
      {"7", 3, true},  {"4", 3, true},   {"1", 1, false}, {"0", 0, false},
      {"3", 3, false}, {"up", 3, false}, {"a", 3, false}, {"escape", 3, false},
  };
  for (const Case& c : cases) {
    auto run = RunScript(kBoardUp + Keys({"up", "up", "up", "N"}) + "text prompt.txt\n" + Keys({c.key}) +
                         "text t0.txt\nwait 3.9\ntext t4.txt\nwait 1.2\ntext t5.txt\n");
    ASSERT_EQ(run.status, 0) << c.key;
    EXPECT_EQ(run.Row("prompt.txt", 6).substr(61, 12), "Line Number:") << c.key;
    if (c.tooHigh) {
      EXPECT_EQ(run.Row("t0.txt", 6), high) << c.key;
      EXPECT_EQ(run.Row("t4.txt", 6), high) << c.key;
    } else {
      EXPECT_EQ(run.Row("t0.txt", 6), blank) << c.key;
    }
    EXPECT_EQ(run.Row("t5.txt", 6), blank) << c.key;
    EXPECT_EQ(Status(run, "t5.txt", 1), c.line) << c.key;
  }
}

TEST(Commands, ExitThenYesStartsAgainWithTheSamePanelForm) {
  // Node view from the command line; a line recorded before the restart.
  auto run = RunScript(kBoardUp + Keys({"up", "X", "n"}) + "text ask.txt\n" + Keys({"y"}) +
                           "wait 1\ntext start.txt\nwait 2\n" + kRest + Keys({"N", "1"}) +
                           "text fresh.txt\nwait 6\ntext after.txt\n",
                       {"1"});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.Row("ask.txt", 22).substr(61, 14), "another (Y/N) ");
  EXPECT_EQ(run.Row("start.txt", 12).substr(19, 43), "I N I T I A L I Z I N G   V A R I A B L E S");
  EXPECT_EQ(run.Row("start.txt", 14).substr(33, 14), "please wait...");
  const auto events = run.TraceEvents();
  EXPECT_EQ(Count(events, "mode text"), 1);
  EXPECT_EQ(Count(events, "mode graphics"), 2);
  EXPECT_EQ(Panel(run, "after.txt", 5).substr(0, 12), "From Square:");
  // A fresh game: no line beyond 0.
  EXPECT_EQ(Panel(run, "fresh.txt", 6), "High line is  0    ");
}

TEST(Commands, ExitThenNoEndsTheProgramInTextMode) {
  auto run = RunScript(kBoardUp + Keys({"X", "n"}) + "wait 10\ntext late.txt\n");
  EXPECT_EQ(run.status, 0);
  const auto events = run.TraceEvents();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], "mode text");
  EXPECT_EQ(events.back(), "exit 0");
  // It ended by itself, before the script did.
  EXPECT_FALSE(std::filesystem::exists(run.dir / "late.txt"));
}

TEST(Commands, ExitThenAnotherKeyGoesOn) {
  const Seen plain = RunAndLook(Keys({"up"}));
  for (const char* key : {"escape", "space", "q", "down"}) {
    // Dumped in the same moment the key is taken: before the next turn draws the panel.
    auto run = RunScript(kBoardUp + Keys({"X", key}) + "text back.txt\n" + Keys({"up"}) + kRest +
                         "wait 1\ntext end.txt\nshot end.png\n");
    ASSERT_EQ(run.status, 0) << key;
    EXPECT_EQ(Panel(run, "back.txt", 22), "KEYBRD FLOW CTRL   ") << key;
    EXPECT_TRUE((Seen{run.Read("end.txt"), run.Read("end.png"), run.TraceEvents()} == plain)) << key;
  }
}

TEST(Commands, StepBackALineAfterTwoRecordedLinesShowsLineOneBlackToMove) {
  auto run = RunScript(kBoardUp + kE2E4 + Keys({"up"}) + "wait 0.1\nshot line1.png\n" + kE7E5 + Keys({"up", "down"}) +
                       "wait 0.1\nshot back.png\ntext back.txt\n" + kE7E5 + "wait 0.1\ntext moved.txt\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(Status(run, "back.txt", 1), 1);
  EXPECT_EQ(Status(run, "back.txt", 3), 1);
  EXPECT_EQ(run.Read("back.png"), run.Read("line1.png"));
  // Black is to move: e7-e5 stands again, a second move of the line.
  EXPECT_EQ(Status(run, "moved.txt", 3), 2);
}

TEST(Commands, LineBranchingFromAnEarlierLineFindsItsNodeThere) {
  // Lines 1 and 2 both start after e2-e4 e7-e5 of line 0, so line 2 does not branch from line 1.
  // Shown again, line 2 is White's move: its branch node, move 2, is found in line 0.
  auto run = RunScript(kBoardUp + kE2E4 + kE7E5 + Keys({"up", "up", "down", "up"}) + "wait 0.1\ntext shown.txt\n" +
                       Drag(4, 2, 4) + "wait 0.1\ntext moved.txt\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(Status(run, "shown.txt", 1), 2);
  EXPECT_EQ(Status(run, "shown.txt", 3), 2);
  EXPECT_EQ(Status(run, "moved.txt", 3), 3) << "d2-d4 stands";
}

TEST(Commands, RedrawLeavesTheBoardAsItWas) {
  // The a8 rook lifted and held over a7, with and without a redraw first.
  const std::string lift = "mouse 30 12\nmouse 30 12 left\nmouse 30 37 left\nshot lifted.png\n";
  auto plain = RunScript(kBoardUp + "shot before.png\n" + lift);
  auto redrawn = RunScript(kBoardUp + Keys({"R"}) + kRest + "shot after.png\n" + lift);
  ASSERT_EQ(plain.status, 0);
  ASSERT_EQ(redrawn.status, 0);
  EXPECT_EQ(redrawn.Read("after.png"), plain.Read("before.png"));
  EXPECT_NE(plain.Read("lifted.png"), plain.Read("before.png"));
  EXPECT_EQ(redrawn.Read("lifted.png"), plain.Read("lifted.png"));
}

}  // namespace
}  // namespace chessrec
