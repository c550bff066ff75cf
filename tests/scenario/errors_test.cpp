// Failures as a user meets them in whole runs: a picture that cannot be read at start, picture
// files that are broken, and a script step the program never takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script_runner.h"

namespace chessrec {
namespace {

using test::RunScript;

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST(Errors, FirstPictureReadFailsAtStart) {
  // The first picture read is the board's, right after the 2-second start screen. The text is
  // dumped at 3 s (the message or exit screen is up) and at 15 s.
  const std::string script = "wait 3\ntext during.txt\nwait 12\ntext after.txt\nshot after.png\n";
  const auto clean = RunScript(script);
  ASSERT_EQ(clean.status, 0);
  ASSERT_EQ(clean.TraceEvents(), (std::vector<std::string>{"mode graphics", "bell", "exit 0"}));
  const std::string g = "mode graphics", t = "mode text";
  const struct {
    int code;
    std::string during;  // row 12 from column 20
    std::vector<std::string> events;
    int status;
    bool boardAsWithout;  // the board screen at 15 s is the one of a run without the fault
  } cases[] = {
      {53, "File not found", {g, t, g, "error 53 continue", "bell", "exit 0"}, 0, false},
      {57, "Device I/O error", {g, t, g, "error 57 retry", "bell", "exit 0"}, 0, true},
      {61, "DISK FULL - Exiting Program.", {g, t, "error 61 end", "exit 0"}, 0, false},
      {72, "DISK MEDIA ERROR - Exiting Program.", {g, t, g, "error 72 end", "exit 0"}, 0, false},
      {99, "", {g, "error 99 fatal", t, "exit 3"}, 3, false},
  };
  for (const auto& c : cases) {
    const auto run = RunScript("fault picture " + std::to_string(c.code) + "\n" + script);
    const std::string what = "code " + std::to_string(c.code);
    EXPECT_EQ(run.status, c.status) << what;
    EXPECT_EQ(run.TraceEvents(), c.events) << what;
    const std::string row12 = run.Row("during.txt", 12);
    EXPECT_EQ(Trimmed(row12), c.during.empty() ? "" : std::string(19, ' ') + c.during) << what;
    EXPECT_EQ(run.Read("after.png") == clean.Read("after.png"), c.boardAsWithout) << what;
    if (c.events.back() == "exit 0" && c.events.size() == 6) {
      EXPECT_EQ(run.Row("after.txt", 1).substr(61, 13), "Curr Linenum:") << what;
    }
  }
  // The exit screens end the run after their 5 seconds.
  const auto full = RunScript("fault picture 61\n" + script);
  EXPECT_NEAR(full.TraceTime("exit 0") - full.TraceTime("mode text"), 5.0, 0.51);
}

// The picture file of n data bytes as its header says, with `have` data bytes really there.
std::string Grh(std::size_t n, std::size_t have) {
  std::string f = {'\xFD', 0, 0, 0, 0, static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)};
  f.append(have, '\x55');
  return f;
}

TEST(Errors, BrokenPictureFilesAreReportedAndTheGameGoesOn) {
  // In the current folder they come before the program's own: a pawn whose length field is
  // beyond its 656-byte buffer, read eight times, and a king that ends inside its header.
  const auto run = RunScript("wait 3\ntext during.txt\nwait 50\ntext after.txt\n", {},
                             {{"bpawn.grh", Grh(4000, 4000)}, {"BKING.GRH", Grh(10, 3).substr(0, 3)}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Trimmed(run.Row("during.txt", 12)), std::string(19, ' ') + "Bad File Name");
  int reported = 0;
  for (const auto& e : run.TraceEvents()) reported += e == "error 52 continue";
  EXPECT_EQ(reported, 9);
  EXPECT_EQ(run.Row("after.txt", 21).substr(61, 13), "Exit Program:");
}

TEST(Errors, StepNeverTakenStopsTheRunNamingItsLine) {
  // Keys are read only with the pointer over the panel: this one waits for ever.
  testing::internal::CaptureStderr();
  const auto run = RunScript("wait 3\nmouse 100 100\n# the key\nkey A\n");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(err.find("line 4"), std::string::npos) << err;
  const double stopped = run.TraceTime("exit 2");
  EXPECT_GE(stopped, 36003.0 + 600.0);
  EXPECT_LT(stopped, 36003.0 + 601.0);
}

}  // namespace
}  // namespace chessrec
