// The node store, recording moves and stepping through them, driven through the mouse poll.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board_game.h"
#include "chess/board.h"
#include "display/board_redraw.h"
#include "display/move_shown.h"
#include "input/line_commands.h"
#include "record/game_record.h"
#include "record/make_move.h"
#include "record/stepping.h"
#include "shell/startup.h"
#include "test_rig.h"

namespace chessrec {
namespace {

using test::ExpectBoardsAgree;
using test::Game;
using test::Node;

TEST(Record, MovesBecomeLinkedNodes) {
  Game g;
  Program& p = g.prog();
  g.Drag(25, 45);
  EXPECT_EQ(p.nodes[0], Node(1, 0, 25, 45, "MT", "RM", 1000, -1));
  EXPECT_EQ(p.whiteToMove, 0);
  EXPECT_EQ(p.currentNodeNumber(), 1);
  EXPECT_EQ(p.board[25], kEmpty);
  EXPECT_EQ(p.board[45], PieceCode("WP"));
  ExpectBoardsAgree(p);
  // Black's table is built in the next turn, with one beep.
  const int bells = g.host.Bells();
  g.PollAt(45, false);
  EXPECT_EQ(g.host.Bells(), bells + 1);
  g.PollAt(45, false);
  EXPECT_EQ(g.host.Bells(), bells + 1);

  g.Drags({{74, 54}, {45, 54}});
  EXPECT_EQ(p.nodes[1], Node(2, 0, 74, 54, "MT", "RM", 2, 0));
  EXPECT_EQ(p.nodes[2], Node(3, 0, 45, 54, "BP", "RM", 1000, 1));
  EXPECT_EQ(p.nodes[0].nextIndex, 1);
  EXPECT_EQ(p.currentNode, 2);
  EXPECT_EQ(p.whiteToMove, 0);
}

TEST(NodeStore, FindNodeTakesTheLowestFirstNodeOfALine) {
  struct Case {
    const char* name;
    std::map<int, NodeRecord> nodes;  // on top of a reset store
    int number, line, want;
  };
  const NodeRecord n0 = Node(1, 0, 25, 45, "MT", "RM", 1, -1), n1 = Node(2, 0, 75, 55, "MT", "RM", 2, 0),
                   n2 = Node(3, 0, 17, 36, "MT", "RM", 1000, 1);
  // Line 1 branches after node 1; line 2 after node 3 of line 1.
  const NodeRecord v3 = Node(3, 1, 24, 44, "MT", "RM", 4, 1), v4 = Node(4, 1, 74, 54, "MT", "RM", 1000, 3),
                   w5 = Node(5, 2, 12, 33, "MT", "RM", 1000, 4);
  const Case cases[] = {
      {"reset: node 0 is line 0's", {}, -1, 0, 0},
      {"reset: no line 1 yet", {}, -1, 1, kNoNode},
      {"reset: the placeholder by number", {}, 0, 0, 0},
      {"line 0", {{0, n0}, {1, n1}, {2, n2}}, -1, 0, 0},
      {"a variation's first move", {{0, n0}, {1, n1}, {2, n2}, {3, v3}, {4, v4}}, -1, 1, 3},
      {"a variation of a variation", {{0, n0}, {1, n1}, {3, v3}, {4, v4}, {5, w5}}, -1, 2, 5},
      {"by number within the line", {{0, n0}, {1, n1}, {2, n2}, {3, v3}, {4, v4}}, 3, 1, 3},
      {"by number, other line", {{0, n0}, {1, n1}, {2, n2}, {3, v3}, {4, v4}}, 3, 0, 2},
      // The first move was made in line 1: node 0 is not line 0's.
      {"node 0 in another line", {{0, Node(1, 1, 25, 45, "MT", "RM", 1000, -1)}}, -1, 0, kNoNode},
      {"node 0 as line 1's first", {{0, Node(1, 1, 25, 45, "MT", "RM", 1000, -1)}}, -1, 1, 0},
      // A freed low node reused for the line's second move: the first move is still found.
      {"first move at a higher index",
       {{0, n0}, {1, n1}, {6, Node(3, 1, 24, 44, "MT", "RM", 2, 1)}, {2, Node(4, 1, 74, 54, "MT", "RM", 1000, 6)}},
       -1,
       1,
       6},
      // Node 0 is its line's first whatever its predecessor field holds.
      {"node 0 by its index", {{0, Node(1, 0, 25, 45, "MT", "RM", 1, 1)}, {1, n1}}, -1, 0, 0},
      // The line's first move made twice from the branch node: the lower index wins.
      {"two first moves", {{0, n0}, {1, n1}, {6, Node(3, 1, 12, 33, "MT", "RM", 1000, 1)}, {3, v3}}, -1, 1, 3},
      {"a replaced continuation", {{0, n0}, {1, n1}, {2, n2}, {5, Node(3, 0, 24, 44, "MT", "RM", 1000, 1)}}, 3, 0, 2},
      // Free nodes never match, whatever their fields.
      {"free nodes", {{0, n0}, {1, Node(0, -1, 75, 55, "MT", "RM", 1000, -1)}}, -1, -1, kNoNode},
      {"a free node's number", {{0, n0}, {1, Node(2, -1, 75, 55, "MT", "RM", 1000, -1)}}, 2, 0, kNoNode},
      {"record 1000 is searched", {{0, n0}, {1000, Node(9, 4, 12, 33, "MT", "RM", 1000, 0)}}, -1, 4, 1000},
  };
  for (const Case& c : cases) {
    test::Rig rig;
    Program& p = rig.prog();
    ResetNodeStore(p.record());
    for (const auto& [i, n] : c.nodes) p.nodes[i] = n;
    EXPECT_EQ(FindNode(p.record(), c.number, c.line), c.want) << c.name;
  }
}

TEST(NodeStore, FindFreeNodeNeverHandsOutRecord1000) {
  test::Rig rig;
  Program& p = rig.prog();
  ResetNodeStore(p.record());
  EXPECT_EQ(FindFreeNode(p.record()), 1);
  EXPECT_TRUE(HasFreeNode(p.record()));
  for (int i = 1; i <= 999; ++i) p.nodes[i].lineNum = 3;
  EXPECT_EQ(FindFreeNode(p.record()), kStoreFull);
  EXPECT_FALSE(HasFreeNode(p.record()));
  p.nodes[517].lineNum = -1;
  p.nodes[804].lineNum = -1;
  EXPECT_EQ(FindFreeNode(p.record()), 517);
  EXPECT_TRUE(HasFreeNode(p.record()));
}

struct LinkCase {
  const char* name;
  std::function<void(Game&)> play;  // leaves the node to take back current
  int freed;
  std::map<int, std::pair<int, int>> links;  // index -> (nextIndex, prevIndex) afterwards
  int current, line;
  int firstOfLine1;  // FindNode(-1, 1) afterwards
};

TEST(Stepping, TakeBackRewiresTheLinksAroundTheFreedNode) {
  // 1.e4 e5 2.Nf3 in nodes 0..2.
  auto game = [](Game& g) { g.Drags({{25, 45}, {75, 55}, {17, 36}}); };
  // 1.e4 e5 2.d4 in line 0, then line 1 after 1...e5 with 2.Nf3 in node 3.
  auto variation = [](Game& g) {
    g.Drags({{25, 45}, {75, 55}, {24, 44}});
    StepBack(g.prog().m, g.prog(), g.prog(), g.prog());
    LineForward(g.prog().m, g.prog(), g.prog(), g.prog());
    g.Drag(17, 36);
  };
  const LinkCase cases[] = {
      {"the newest move", game, 2, {{1, {1000, 0}}}, 1, 0, kNoNode},
      // Over a line's first move the step stops at that line's start.
      {"a variation's only move", variation, 3, {{1, {2, 0}}, {2, {1000, 1}}}, 1, 1, kNoNode},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    Game g;
    Program& p = g.prog();
    c.play(g);
    ASSERT_EQ(p.currentNode, c.freed);
    const NodeRecord undone = p.nodes[c.freed];
    TakeBack(p.m, p.errors(), p.picture(), p.game());
    const NodeRecord& f = p.nodes[c.freed];
    EXPECT_EQ(f, Node(0, -1, undone.fromSquare, undone.toSquare, undone.material.str().c_str(),
                      undone.special.str().c_str(), 1000, -1));
    for (const auto& [i, link] : c.links) {
      EXPECT_EQ(p.nodes[i].nextIndex, link.first) << "next of " << i;
      EXPECT_EQ(p.nodes[i].prevIndex, link.second) << "prev of " << i;
    }
    EXPECT_EQ(p.currentNode, c.current);
    EXPECT_EQ(p.currentLine, c.line);
    EXPECT_EQ(FindNode(p.record(), -1, 1), c.firstOfLine1);
    ExpectBoardsAgree(p);
    // The freed node is the next one used.
    EXPECT_EQ(FindFreeNode(p.record()), c.freed);
  }
}

TEST(Record, AMoveInsideALineKeepsItsContinuation) {
  struct Case {
    const char* name;
    int from, to;
    int line;  // the line shown afterwards
  } cases[] = {
      {"illegal: nothing is recorded", 13, 33, 0},
      {"legal: a new line, the continuation kept", 24, 44, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game g;
    Program& p = g.prog();
    g.Drags({{25, 45}, {75, 55}, {17, 36}});
    StepBack(p.m, p.errors(), p.picture(), p.game());
    g.Drag(c.from, c.to);
    EXPECT_EQ(p.nodes[1].nextIndex, 2);
    EXPECT_EQ(p.nodes[2], Node(3, 0, 17, 36, "MT", "RM", 1000, 1));
    EXPECT_EQ(p.currentLine, c.line);
    EXPECT_EQ(p.highestLine, c.line);
  }
}

TEST(Record, RefusedMoveChangesNothing) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> before;
    std::function<void(Program&)> state;
    int from, to;
    const char* text;
  } cases[] = {
      {"store full",
       {{25, 45}, {74, 54}},
       [](Program& p) {
         for (int i = 2; i <= 999; ++i) p.nodes[i] = Node(3, 5, 12, 33, "MT", "RM", 1000, 1);
       },
       17,
       36,
       "Game record full"},
      {"store full, a capture",
       {{25, 45}, {74, 54}},
       [](Program& p) {
         for (int i = 2; i <= 999; ++i) p.nodes[i] = Node(3, 5, 12, 33, "MT", "RM", 1000, 1);
       },
       45,
       54,
       "Game record full"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game g;
    Program& p = g.prog();
    g.Drags(c.before);
    c.state(p);
    g.PollAt(c.from, false);
    const NodeStore nodes = p.nodes;
    const NodeRecord cache = p.nodeCache;
    const Board board = p.board;
    const int16_t node = p.currentNode, side = p.whiteToMove;
    const auto screen = g.Screen();
    g.host.row6.clear();
    const int bells = g.host.Bells();
    g.Drag(c.from, c.to);
    g.PollAt(c.to, false);
    for (int i = 0; i < kNodeCount; ++i) EXPECT_EQ(p.nodes[i], nodes[i]) << "node " << i;
    EXPECT_EQ(p.nodeCache, cache);
    EXPECT_EQ(p.currentNode, node);
    EXPECT_EQ(p.whiteToMove, side);
    for (int s = 0; s <= 99; ++s) EXPECT_EQ(p.board[s], board[s]) << "square " << s;
    ExpectBoardsAgree(p);
    EXPECT_EQ(g.Screen(), screen);
    EXPECT_EQ(g.host.Bells(), bells);
    // The text stands on the panel for three whole seconds of the clock, then the row is blank.
    ASSERT_EQ(g.host.row6.size(), 3u);
    EXPECT_EQ(g.host.row6[1].second, c.text);
    const long long shown = g.host.row6[2].first - g.host.row6[1].first;
    EXPECT_GT(shown, 2000);
    EXPECT_LE(shown, 3000);
    EXPECT_EQ(g.host.row6[2].second, "");
  }
}

}  // namespace
}  // namespace chessrec

namespace chessrec {
namespace {

using test::ExpectBoardsAgree;
using test::Game;
using test::Node;

// Its branch move taken back, a variation starts from its stored board with no move behind it:
// its first move steps back to that board and can be taken back.
TEST(Stepping, VariationWhoseBranchMoveWasTakenBackStartsFromItsBoard) {
  Game g;
  Program& p = g.prog();
  g.Drags({{25, 45}, {75, 55}});                        // nodes 0 and 1
  LineForward(p.m, p.errors(), p.picture(), p.game());  // line 1 starts after 1...e5
  const Board start = p.board;
  g.Drag(17, 36);                                    // node 2, the first move of line 1
  LineBack(p.m, p.errors(), p.picture(), p.game());  // line 0's start
  StepForward(p.m, p.errors(), p.picture(), p.game());
  StepForward(p.m, p.errors(), p.picture(), p.game());
  ASSERT_EQ(p.currentNode, 1);
  TakeBack(p.m, p.errors(), p.picture(), p.game());  // 1...e5 is gone
  ASSERT_EQ(p.nodes[1].lineNum, -1);
  LineForward(p.m, p.errors(), p.picture(), p.game());
  EXPECT_EQ(p.board, start);
  StepForward(p.m, p.errors(), p.picture(), p.game());
  ASSERT_EQ(p.currentNode, 2);
  StepBack(p.m, p.errors(), p.picture(), p.game());
  EXPECT_EQ(p.board, start);
  EXPECT_EQ(p.currentLine, 1);
  EXPECT_EQ(p.currentNodeNumber(), 2);
  EXPECT_EQ(p.whiteToMove, -1);
  StepBack(p.m, p.errors(), p.picture(), p.game());
  EXPECT_EQ(p.board, start) << "nothing before the line's start";
  StepForward(p.m, p.errors(), p.picture(), p.game());
  TakeBack(p.m, p.errors(), p.picture(), p.game());
  EXPECT_EQ(p.nodes[2].lineNum, -1);
  EXPECT_EQ(p.board, start);
  ExpectBoardsAgree(p);
}

}  // namespace
}  // namespace chessrec
