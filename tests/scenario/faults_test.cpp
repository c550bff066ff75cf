// Every row of the run-time error table, each injected into an operation of a real session:
// what the user sees, how long the program waits, what the caller does after it, how the
// program goes on, and that the game on disk survives whatever happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "script_runner.h"

namespace chessrec {
namespace {

using test::RunScript;
using test::ScriptRun;

const std::string kDragE2E4 =
    "mouse 270 162\nmouse 270 162 left\nmouse 270 137 left\nmouse 270 112 left\nmouse 270 112\n";
const std::string kDragD2D4 =
    "mouse 210 162\nmouse 210 162 left\nmouse 210 137 left\nmouse 210 112 left\nmouse 210 112\n";
const std::string kPanel = "mouse 600 195\n";

// Where a failure is injected, and how the session reaches it.
enum class Op { Picture, Save, Load, Print };

struct OpSteps {
  std::string before;   // up to the command (the fault steps come after this)
  std::string command;  // the steps whose operation fails
  std::string leave;    // what gets out of a dialogue the failure sent back to its prompt
  int promptRow;        // the panel row of that prompt ("?" in column 62)
};

OpSteps StepsFor(Op op) {
  switch (op) {
    case Op::Picture: return {"", "", "", 0};
    // KEEP is another game's name: the save asks before it replaces it.
    case Op::Save: return {"wait 3\n" + kDragE2E4 + kPanel, "key S\ntype KEEP\nkey enter\nkey Y\n", "key enter\n", 14};
    case Op::Load: return {"wait 3\n" + kPanel, "key G\ntype KEEP\nkey enter\n", "key enter\n", 16};
    case Op::Print: return {"wait 3\n" + kDragE2E4 + kPanel, "key D\ntype 0\nkey enter\nkey P\nkey enter\n", "", 0};
  }
  return {};
}

enum class Shown { Nothing, Message, ExitScreen };
enum class Wait { None, Key, FiveSeconds };
enum class Outcome { Continue, Retry, End, Fatal };

struct Row {
  int code;
  Op op;
  const char* fault;  // the kind of operation of the `fault` step
  int faults;         // how many attempts in a row fail
  Shown shown;
  std::string text;
  int textRow, textCol;  // where the text starts on the screen
  Wait wait;
  std::string answers;  // the keys the user gives, each after the message
  Outcome outcome;
  bool reprompts;  // the caller asks for the name again (the flag's effect)
};

const std::string kTimeout = "Device Timeout - power up device, put it on line, etc.  Press 'X' to exit program";
const std::string kUnavailable = "Device Unavailable...Press 'X' to exit program";

// The key answers come three seconds after each message has gone.
std::string Answer(const std::string& key) { return "wait 6\nkey " + key + "\n"; }

// A text longer than the rest of its row starts on the next row, as PRINT does.
const std::vector<Row> kRows = {
    {5, Op::Picture, "picture", 1, Shown::Nothing, "", 0, 0, Wait::None, "", Outcome::Continue, false},
    {7, Op::Load, "open", 1, Shown::ExitScreen, "You are out of memory - exiting program.", 12, 20, Wait::None, "",
     Outcome::End, false},
    {14, Op::Picture, "picture", 1, Shown::ExitScreen, "You are out of string space - exiting program.", 12, 20,
     Wait::None, "", Outcome::End, false},
    {24, Op::Print, "print", 1, Shown::Message, kTimeout, 13, 1, Wait::Key, Answer("x"), Outcome::End, false},
    {24, Op::Print, "print", 1, Shown::Message, kTimeout, 13, 1, Wait::Key, Answer("a"), Outcome::Retry, false},
    // A second timeout asks again, whatever the first answer was.
    {24, Op::Print, "print", 2, Shown::Message, kTimeout, 13, 1, Wait::Key, Answer("a") + Answer("X"), Outcome::End,
     false},
    {25, Op::Print, "print", 1, Shown::Message, "Device Fault...", 12, 20, Wait::Key, Answer("space"), Outcome::Retry,
     false},
    {27, Op::Print, "print", 1, Shown::Message, "Printer Out Of Paper.", 12, 20, Wait::Key, Answer("q"), Outcome::Retry,
     false},
    {52, Op::Load, "open", 1, Shown::Message, "Bad File Name", 12, 20, Wait::None, "", Outcome::Continue, true},
    {53, Op::Load, "open", 1, Shown::Message, "File not found", 12, 20, Wait::None, "", Outcome::Continue, true},
    {57, Op::Save, "write", 1, Shown::Message, "Device I/O error", 12, 20, Wait::FiveSeconds, "", Outcome::Retry,
     false},
    // Every failed attempt shows the message again.
    {57, Op::Save, "write", 2, Shown::Message, "Device I/O error", 12, 20, Wait::FiveSeconds, "wait 10\n",
     Outcome::Retry, false},
    // A full or failing disk during a save keeps the game: told, and the program goes on.
    {61, Op::Save, "write", 1, Shown::Message, "DISK FULL - game not saved.", 12, 20, Wait::None, "", Outcome::Continue,
     false},
    {64, Op::Save, "open", 1, Shown::Message, "Bad File Name", 12, 20, Wait::FiveSeconds, "", Outcome::Continue, true},
    {68, Op::Print, "print", 1, Shown::Message, kUnavailable, 12, 20, Wait::Key, Answer("X"), Outcome::End, false},
    {68, Op::Save, "open", 1, Shown::Message, kUnavailable, 12, 20, Wait::Key, Answer("n"), Outcome::Continue, true},
    {71, Op::Load, "read", 1, Shown::Message, "Disk not ready...", 12, 20, Wait::Key, Answer("enter"), Outcome::Retry,
     false},
    {72, Op::Save, "write", 1, Shown::Message, "DISK MEDIA ERROR - game not saved.", 12, 20, Wait::None, "",
     Outcome::Continue, false},
    // Escape gives up an operation the retry rows would try for ever.
    {71, Op::Load, "read", 1, Shown::Message, "Disk not ready...", 12, 20, Wait::Key, Answer("escape"),
     Outcome::Continue, false},
    {57, Op::Save, "write", 1, Shown::Message, "Device I/O error", 12, 20, Wait::FiveSeconds, "wait 1\nkey escape\n",
     Outcome::Continue, false},
    {75, Op::Save, "open", 1, Shown::Nothing, "", 0, 0, Wait::None, "", Outcome::Continue, true},
    {76, Op::Load, "open", 1, Shown::Message, "Path Not Found...", 12, 20, Wait::Key, Answer("space"),
     Outcome::Continue, true},
    {99, Op::Save, "write", 1, Shown::Nothing, "", 0, 0, Wait::None, "", Outcome::Fatal, false},
    // A full disk under a printer file gives the listing up.
    {61, Op::Print, "print", 1, Shown::Message, "DISK FULL - listing not printed.", 12, 20, Wait::None, "",
     Outcome::Continue, false},
};

struct Event {
  double t;
  std::string what;
};

std::vector<Event> Trace(const ScriptRun& run) {
  std::vector<Event> out;
  std::istringstream in(run.Read("trace.txt"));
  for (std::string line; std::getline(in, line);) {
    const auto blank = line.find(' ');
    out.push_back({std::stod(line.substr(0, blank)), line.substr(blank + 1)});
  }
  return out;
}

// The text of a dump from (row, col) on, rows joined as the screen wraps them.
std::string From(const ScriptRun& run, const std::string& dump, int row, int col) {
  std::string s;
  for (int r = row; r <= 25; ++r) s += run.Row(dump, r);
  return s.substr(static_cast<std::size_t>(col - 1));
}

// Five seconds of the clock's whole seconds: a little over four to five of virtual time.
void ExpectFiveSeconds(double seconds, const char* what) {
  EXPECT_GT(seconds, 4.0) << what;
  EXPECT_LE(seconds, 5.01) << what;
}

bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

struct Game {
  std::string gam, hbd;
};

// A game saved by the program itself (d2-d4), and the one the save session writes over it.
const Game& KeptGame() {
  static const Game g = [] {
    auto run = RunScript("wait 3\n" + kDragD2D4 + kPanel + "key S\ntype KEEP\nkey enter\nwait 1\n");
    return Game{run.Read("KEEP.GAM"), run.Read("KEEP.HBD")};
  }();
  return g;
}

const Game& SavedOverIt() {
  static const Game g = [] {
    const Game& kept = KeptGame();
    const OpSteps s = StepsFor(Op::Save);
    auto run = RunScript(s.before + s.command + "wait 1\n", {}, {{"KEEP.GAM", kept.gam}, {"KEEP.HBD", kept.hbd}});
    return Game{run.Read("KEEP.GAM"), run.Read("KEEP.HBD")};
  }();
  return g;
}

std::string Name(const Row& r) {
  return "code " + std::to_string(r.code) + " on " + r.fault + " x" + std::to_string(r.faults) +
         (r.answers.empty() ? "" : " answered " + r.answers);
}

TEST(RunTimeErrors, EveryRowOfTheTableInARealSession) {
  const Game& kept = KeptGame();
  const Game& savedOver = SavedOverIt();
  ASSERT_EQ(kept.gam.size(), 16016u);
  ASSERT_NE(kept.gam, savedOver.gam);

  for (const Row& row : kRows) {
    SCOPED_TRACE(Name(row));
    const OpSteps steps = StepsFor(row.op);
    std::string script = steps.before;
    for (int i = 0; i < row.faults; ++i)
      script += "fault " + std::string(row.fault) + " " + std::to_string(row.code) + "\n";
    script += steps.command;
    script += "wait 2\ntext during.txt\n";
    script += row.answers;
    script += "wait 12\n" + (row.reprompts ? std::string("text prompt.txt\n") + steps.leave : std::string());
    if (row.op == Op::Print) script += "key space\n";  // past the listing's last "Any key continues"
    if (row.op == Op::Picture) script += kDragE2E4;
    script += "wait 1\ntext after.txt\n";

    testing::internal::CaptureStderr();
    const ScriptRun run =
        RunScript(script, {"--printer", "printer.txt"}, {{"KEEP.GAM", kept.gam}, {"KEEP.HBD", kept.hbd}});
    const std::string err = testing::internal::GetCapturedStderr();
    const std::vector<Event> trace = Trace(run);

    // The handler's own line, written when it returns, and the outcome it carried.
    std::vector<std::size_t> errors;
    for (std::size_t i = 0; i < trace.size(); ++i)
      if (trace[i].what.rfind("error ", 0) == 0) errors.push_back(i);
    const char* outcomeName[] = {"continue", "retry", "end", "fatal"};
    const int expectedCalls = row.faults;
    ASSERT_EQ(errors.size(), static_cast<std::size_t>(expectedCalls)) << run.Read("trace.txt");
    for (int k = 0; k < expectedCalls; ++k) {
      const bool last = k == expectedCalls - 1;
      // Only the last of several answers can end the program.
      const std::string outcome = last ? outcomeName[static_cast<int>(row.outcome)] : "retry";
      EXPECT_EQ(trace[errors[static_cast<std::size_t>(k)]].what, "error " + std::to_string(row.code) + " " + outcome);
    }

    // What was shown and how long the program waited, for every call.
    for (std::size_t e : errors) {
      const double done = trace[e].t;
      if (row.shown == Shown::Nothing) {
        ASSERT_GE(e, 1u);
        EXPECT_NE(trace[e - 1].what, "mode text");
        EXPECT_LT(done - trace[e - 1].t, 0.05) << "nothing shown and no wait";
        continue;
      }
      if (row.shown == Shown::ExitScreen) {
        ASSERT_GE(e, 1u);
        EXPECT_EQ(trace[e - 1].what, "mode text");
        ExpectFiveSeconds(done - trace[e - 1].t, "the exit screen stays five seconds");
        continue;
      }
      ASSERT_GE(e, 2u);
      ASSERT_EQ(trace[e - 2].what, "mode text");
      ASSERT_EQ(trace[e - 1].what, "mode graphics");
      ExpectFiveSeconds(trace[e - 1].t - trace[e - 2].t, "the message stays five seconds");
      const double waited = done - trace[e - 1].t;
      switch (row.wait) {
        case Wait::None: EXPECT_LT(waited, 0.05); break;
        case Wait::FiveSeconds: ExpectFiveSeconds(waited, "then five seconds more"); break;
        case Wait::Key:
          EXPECT_GT(waited, 1.0) << "waits for the key";
          EXPECT_LT(waited, 4.0);
          break;
      }
    }

    // The screen during the first message.
    if (row.shown == Shown::Nothing) {
      for (int r = 1; r <= 25; ++r) EXPECT_TRUE(Blank(run.Row("during.txt", r).substr(0, 61))) << "row " << r;
    } else {
      const std::string from = From(run, "during.txt", row.textRow, row.textCol);
      EXPECT_EQ(from.substr(0, row.text.size()), row.text);
      EXPECT_TRUE(Blank(from.substr(row.text.size()))) << "the text alone on the screen";
      for (int r = 1; r < row.textRow; ++r) EXPECT_TRUE(Blank(run.Row("during.txt", r))) << "row " << r;
    }

    // How the program went on.
    const Event& last = trace.back();
    switch (row.outcome) {
      case Outcome::End:
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(last.what, "exit 0");
        EXPECT_NEAR(last.t, trace[errors.back()].t, 0.01) << "ends at once";
        if (row.shown == Shown::ExitScreen) {
          EXPECT_EQ(trace[trace.size() - 3].what, "mode text");
        }
        break;
      case Outcome::Fatal:
        EXPECT_EQ(run.status, 3);
        EXPECT_NE(err.find("fatal error"), std::string::npos) << err;
        EXPECT_EQ(last.what, "exit 3");
        break;
      case Outcome::Continue:
      case Outcome::Retry:
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(last.what, "exit 0");
        EXPECT_EQ(run.Row("after.txt", 1).substr(61), "Curr Linenum:   0  ");
        break;
    }
    if (row.reprompts) {
      EXPECT_EQ(run.Row("prompt.txt", steps.promptRow).substr(61, 2), "? ") << "asks for the name again";
    }

    // The operation after the last failure: done once on retry, skipped on continue.
    const std::string printed = run.Read("printer.txt");
    if (row.op == Op::Print) {
      EXPECT_EQ(printed, row.outcome == Outcome::Retry ? "Printing line number 0\nE 2-E 4\n" : "");
    } else {
      EXPECT_EQ(printed, "");
    }
    if (row.op == Op::Picture && row.outcome == Outcome::Continue) {
      EXPECT_EQ(run.Row("after.txt", 3).substr(61), "Curr NodeNum:   1  ") << "play goes on";
    }
    if (row.op == Op::Load && (row.outcome == Outcome::Continue || row.outcome == Outcome::Retry)) {
      // Loaded on retry (node 0 of the kept game is move 1), else the fresh game is kept.
      EXPECT_EQ(run.Row("after.txt", 3).substr(61),
                row.outcome == Outcome::Retry ? "Curr NodeNum:   1  " : "Curr NodeNum:   0  ");
    }

    // The game on disk: replaced only by a save that went through, never left half written.
    const bool saved = row.op == Op::Save && row.outcome == Outcome::Retry;
    const Game& want = saved ? savedOver : kept;
    EXPECT_TRUE(run.Read("KEEP.GAM") == want.gam) << (saved ? "saved" : "kept");
    EXPECT_TRUE(run.Read("KEEP.HBD") == want.hbd);
    std::set<std::string> expected = {"KEEP.GAM",   "KEEP.HBD",   "session.script", "trace.txt",
                                      "during.txt", "prompt.txt", "after.txt",      "printer.txt"};
    // An end the user did not choose keeps the played move as the recovery game.
    const bool recovered =
        (row.outcome == Outcome::End || row.outcome == Outcome::Fatal) && (row.op == Op::Save || row.op == Op::Print);
    if (recovered) {
      expected.insert({"RECOVER.GAM", "RECOVER.HBD"});
      EXPECT_EQ(run.Read("RECOVER.GAM").substr(0, 8), std::string("\x01\0\0\0\x19\0\x2d\0", 8));
      EXPECT_NE(err.find("kept as RECOVER"), std::string::npos) << err;
    }
    EXPECT_EQ(std::filesystem::exists(run.dir / "RECOVER.GAM"), recovered);
    for (const auto& entry : std::filesystem::directory_iterator(run.dir))
      EXPECT_TRUE(expected.count(entry.path().filename().string())) << "left behind: " << entry.path();
    std::filesystem::remove_all(run.dir);
  }
}

}  // namespace
}  // namespace chessrec
