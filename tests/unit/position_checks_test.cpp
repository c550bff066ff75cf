#include <gtest/gtest.h>

#include <functional>

#include "display/position_checks.h"
#include "input/mouse_poll.h"
#include "shell/program.h"
#include "shell/startup.h"
#include "test_rig.h"

namespace chessrec {
namespace {

// Each case plants one fault in a fresh game; the check names it.
TEST(PositionChecks, AFreshGameHoldsAndEachPlantedFaultIsNamed) {
  struct Case {
    const char* fault;
    std::function<void(Program&)> plant;
  } const cases[] = {
      {"differ at rest on square 22", [](Program& p) { p.board[22] = kEmpty; }},
      {"node 1 has line 100", [](Program& p) { p.nodes[1].lineNum = 100; }},
      {"node 1 has next 1001", [](Program& p) { p.nodes[1] = {0, 1, 0, 0, kEmpty, kEmpty, 1001, 0}; }},
      {"node 1 links to itself", [](Program& p) { p.nodes[1] = {0, 1, 0, 0, kEmpty, kEmpty, 1, 0}; }},
      {"is followed by node 2 of line -1", [](Program& p) { p.nodes[1] = {0, 1, 0, 0, kEmpty, kEmpty, 2, 0}; }},
      {"(move 1) is followed by move 3",
       [](Program& p) {
         p.nodes[1] = {1, 1, 0, 0, kEmpty, kEmpty, 2, 0};
         p.nodes[2] = {3, 1, 0, 0, kEmpty, kEmpty, 1000, 1};
       }},
      {"currentNode 5 is not in use", [](Program& p) { p.currentNode = 5; }},
      {"line 1 starts after node 7, which is no move of another line",
       [](Program& p) {
         p.highestLine = 1;
         p.lineInfo[1].branchNode = 7;
       }},
  };
  for (const Case& c : cases) {
    test::Rig rig;
    Program& p = rig.prog();
    ResetLineStarts(p);
    NewGame(p);
    ASSERT_EQ(PositionFault(p.game(), p.picture()), std::nullopt);
    c.plant(p);
    const auto fault = PositionFault(p.game(), p.picture());
    ASSERT_TRUE(fault) << c.fault;
    EXPECT_NE(fault->find(c.fault), std::string::npos) << *fault;
  }
}

// After a poll with both buttons up the run ends with the fault's words; a poll with the button
// held may be in the middle of a drag, where the boards differ, and goes on.
TEST(PositionChecksDeathTest, APollAtRestEndsTheRunOnABrokenPosition) {
#ifndef CHESSREC_POSITION_CHECKS
  GTEST_SKIP() << "the check is compiled out of this build";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    bool left;
    bool dies;
  } const cases[] = {{false, true}, {true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "left " << c.left);
    auto poll = [&] {
      test::Rig rig;
      Program& p = rig.prog();
      ResetLineStarts(p);
      NewGame(p);
      p.shadowBoard[55] = PieceCode("WQ");
      // Over the panel's empty foot, where a reading runs no command.
      rig.machine.mouse().Set(600, 195, c.left, false);
      MainLoopTurn(p);
    };
    if (c.dies) {
      EXPECT_DEATH(poll(), "position fault: board and shadowBoard differ at rest on square 55");
    } else {
      poll();
    }
  }
}

}  // namespace
}  // namespace chessrec
