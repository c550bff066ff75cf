// Pauses of whole seconds: the nearest whole second (halfway to even), and midnight.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "display/waits.h"
#include "platform/script_host.h"
#include "shell/startup.h"
#include "test_rig.h"

namespace chessrec {
namespace {

TEST(ShellWait, EndsAtTheFirstReadingThatIsFarEnough) {
  const struct {
    long long firstReadingMs;  // time of day of the pause's first clock reading
    int seconds;
    long long endsAtMs;  // time of day of its last reading
  } cases[] = {
      {10'400, 2, 11'500},   // whole-second start 10; 11.5 is the first to round to 12
      {10'500, 1, 10'501},   // 10.5 rounds to 10, 10.501 to 11
      {11'500, 1, 12'501},   // 11.5 rounds to 12, 12.5 to 12 again
      {86'399'000, 2, 501},  // across midnight
      {86'399'600, 1, 501},  // a start that rounds to the midnight second
      {86'399'999, 3, 2'501}, {86'398'200, 5, 2'501},
  };
  for (const auto& c : cases) {
    test::Rig rig;
    rig.host.dayStartMs = c.firstReadingMs - 1;  // every reading advances the clock by 1 ms
    rig.host.keys.push_back("k");
    WaitSeconds(rig.machine, c.seconds);
    EXPECT_EQ((rig.host.dayStartMs + rig.host.ms) % 86'400'000, c.endsAtMs) << c.firstReadingMs << " + " << c.seconds;
    // Keys typed during a pause stay in the buffer.
    EXPECT_EQ(rig.machine.keys().size(), 1);
  }
  for (int seconds : {0, -3}) {
    test::Rig rig;
    WaitSeconds(rig.machine, seconds);
    EXPECT_EQ(rig.host.ms, 0) << seconds;
  }
}

TEST(ShellWait, ScriptClockStepSetsTheTimeOfDay) {
  auto host = [](const std::string& text) {
    std::vector<ScriptStep> steps;
    std::istringstream script(text);
    EXPECT_FALSE(ParseScript(script, steps));
    return ScriptHost(steps, "s");
  };
  {
    ScriptHost h = host("wait 10\n");
    Machine machine(h);
    EXPECT_DOUBLE_EQ(machine.ReadClock(), 36000.001);  // where the virtual clock starts
  }
  ScriptHost h = host("clock 86399.5\nwait 10\n");
  std::ostringstream trace;
  h.SetTrace(&trace);
  Machine machine(h);
  Program p(machine);
  // The first reading is 86399.5, whose nearest whole second (to even) is midnight's.
  WaitSeconds(p.m, 1);
  EXPECT_NEAR(h.TimeOfDay(), 0.501, 1e-9);
  h.Trace("bell");
  EXPECT_EQ(trace.str(), "0.501 bell\n");
}

}  // namespace
}  // namespace chessrec
