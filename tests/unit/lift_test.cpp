// The piece lifted is the one pressed, also when the poll sees the press before it has seen the
// pointer on that square (a quick hand, the first click after start, a script's jump).
#include <gtest/gtest.h>

#include <vector>

#include "board_game.h"

namespace chessrec {
namespace {

using test::Game;
using Moves = std::vector<std::pair<int, int>>;

// Pressed where the last reading did not have the pointer, then carried and let go as a drag.
void JumpDrag(Game& g, int from, int to) {
  g.PollAt(from, true);
  int f = from % 10, r = from / 10;
  while (f != to % 10 || r != to / 10) {
    f += (to % 10 > f) - (to % 10 < f);
    r += (to / 10 > r) - (to / 10 < r);
    g.PollAt(10 * r + f, true);
  }
  g.PollAt(to, false);
}

TEST(Lift, APressOnASquareNotSeenBeforeLiftsThePiecePressed) {
  struct Case {
    const char* name;
    Moves before;
    int restX, restY;  // where the pointer was last seen before the press
    int from, to;
  } const cases[] = {
      {"the first move, the pointer last seen on a8", {}, 30, 12, 17, 36},
      {"the first move, the pointer last seen on an empty square", {}, 270, 100, 25, 45},
      {"a reply, the pointer last seen over the panel", {{25, 45}}, 600, 100, 77, 66},
      {"a refused drop", {}, 30, 12, 17, 37},
      {"a capture", {{25, 45}, {74, 54}}, 450, 187, 45, 54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game quick, tidy;
    quick.Drags(c.before);
    tidy.Drags(c.before);
    quick.Poll(c.restX, c.restY, false);
    tidy.Poll(c.restX, c.restY, false);
    JumpDrag(quick, c.from, c.to);
    tidy.Drag(c.from, c.to);
    const Program &q = quick.prog(), &t = tidy.prog();
    test::ExpectBoardsAgree(q);
    for (int s = 0; s <= 99; ++s) EXPECT_EQ(q.board[s], t.board[s]) << "board " << s;
    for (int i = 0; i < kNodeCount; ++i) EXPECT_EQ(q.nodes[i], t.nodes[i]) << "node " << i;
    EXPECT_EQ(q.currentNode, t.currentNode);
    EXPECT_EQ(q.whiteToMove, t.whiteToMove);
    EXPECT_TRUE(quick.Screen() == tidy.Screen()) << "the screens differ";
  }
}

}  // namespace
}  // namespace chessrec
