// A drop the movement rules refuse leaves everything as it was before the drag: screen, both
// boards, every record of the store, the current node and cache, the side and the move table.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "board_game.h"
#include "display/board_redraw.h"
#include "display/move_shown.h"
#include "input/line_commands.h"
#include "program_state.h"
#include "record/stepping.h"

namespace chessrec {
namespace {

using test::Game;

// The squares whose cell (less its bottom rows, where a mark from below reaches) differs.
std::set<int> ChangedSquares(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  std::set<int> out;
  for (int sq = 11; sq <= 88; ++sq) {
    if (sq % 10 == 0 || sq % 10 == 9) continue;
    const int x0 = SquareX(sq), y0 = SquareY(sq);
    for (int y = y0; y < y0 + 20 && !out.count(sq); ++y)
      for (int x = x0; x < x0 + 60; ++x)
        if (a[static_cast<size_t>(y * 640 + x)] != b[static_cast<size_t>(y * 640 + x)]) {
          out.insert(sq);
          break;
        }
  }
  return out;
}

// Everything a refused drop must leave as it was, the move table too.
struct State {
  explicit State(const Program& p)
      : common(p), highest(p.highestLine), table(p.moveTable), stale(p.movesStale), generatedFor(p.movesGeneratedFor) {}
  void ExpectSame(const State& o) const {
    if (auto d = common.Difference(o.common)) ADD_FAILURE() << *d;
    EXPECT_EQ(highest, o.highest);
    EXPECT_TRUE(table == o.table) << "the move table changed";
    EXPECT_EQ(stale, o.stale);
    EXPECT_EQ(generatedFor, o.generatedFor);
  }
  test::ProgramState common;
  int16_t highest;
  MoveTable table;
  int16_t stale, generatedFor;
};

using Moves = std::vector<std::pair<int, int>>;

struct RefusedCase {
  const char* name;
  Moves before;                        // played first
  std::function<void(Program&)> then;  // a line command before the drop, if any
  int from, to;                        // to 19..89 in steps of 10: the border cell beside rank
  std::set<int> marks;                 // the origin's targets, marked for three seconds
};

// Lifts the piece, carries it square by square with the button held and lets go at the end;
// a target in the border column (19..89 in steps of 10) is reached at pixel column 480.
void Carry(Game& g, int from, int to) {
  g.PollAt(from, false);
  g.PollAt(from, true);
  int f = from % 10, r = from / 10;
  while (f != to % 10 || r != to / 10) {
    f += (to % 10 > f) - (to % 10 < f);
    r += (to / 10 > r) - (to / 10 < r);
    if (f == 9) {
      g.Poll(480, SquareCentreY(10 * r + f), true);
    } else {
      g.PollAt(10 * r + f, true);
    }
  }
  for (int i = 0; i < 2; ++i) {
    if (f == 9) {
      g.Poll(480, SquareCentreY(to), false);
    } else {
      g.PollAt(to, false);
    }
  }
}

TEST(RefusedDrop, LeavesEverythingAsBefore) {
  auto upLine = [](Program& p) { LineForward(p.m, p.errors(), p.picture(), p.game()); };
  const RefusedCase cases[] = {
      // As the game's first move.
      {"first: king onto its own knight, castling-shaped", {}, nullptr, 15, 17, {}},
      {"first: king onto its own bishop, castling-shaped", {}, nullptr, 15, 13, {}},
      {"first: a pawn three squares", {}, nullptr, 25, 55, {35, 45}},
      {"first: a pawn diagonally onto an empty square", {}, nullptr, 25, 34, {35, 45}},
      {"first: the queen onto its own pawn", {}, nullptr, 14, 24, {}},
      {"first: a pawn onto a pawn of the same code", {}, nullptr, 25, 24, {35, 45}},
      {"first: a knight where knights do not go", {}, nullptr, 17, 37, {36, 38}},
      {"first: a pawn into the border column", {}, nullptr, 28, 39, {38, 48}},
      {"first: Black out of turn", {}, nullptr, 75, 55, {}},
      {"first of a line from the start", {}, upLine, 25, 55, {35, 45}},
      // As a later move.
      {"later: castling with the bishop between", {{25, 45}, {75, 55}, {17, 36}, {82, 63}}, nullptr, 15, 17, {25}},
      {"later: castling without a rook",
       {{28, 48}, {71, 61}, {18, 38}, {61, 51}, {17, 36}, {51, 41}, {25, 35}, {41, 31}, {16, 25}, {31, 22}},
       nullptr,
       15,
       17,
       {16}},
      {"later: en passant one move too late",
       {{25, 45}, {71, 61}, {45, 55}, {74, 54}, {21, 31}, {78, 68}},
       nullptr,
       55,
       64,
       {65}},
      {"later: en passant-shaped out of turn", {{25, 45}, {71, 61}, {45, 55}, {74, 54}, {21, 31}}, nullptr, 55, 64, {}},
      {"later: a pawn diagonally onto an empty square",
       {{25, 45}, {74, 54}, {45, 55}, {71, 61}},
       nullptr,
       55,
       64,
       {65}},
      {"later: a promotion onto an empty square beside",
       {{21, 41}, {72, 52}, {41, 52}, {71, 61}, {52, 61}, {83, 72}, {61, 71}, {82, 63}},
       nullptr,
       71,
       82,
       {}},
      {"later: a promotion onto the rook in front",
       {{21, 41}, {72, 52}, {41, 52}, {71, 61}, {52, 61}, {83, 72}, {61, 71}, {82, 63}},
       nullptr,
       71,
       81,
       {}},
      {"later: onto an own piece", {{25, 45}, {75, 55}}, nullptr, 16, 27, {25, 34, 43, 52, 61}},
      {"later: onto a piece of the same code", {{25, 45}, {75, 55}}, nullptr, 26, 27, {36, 46}},
      {"later: into the border column", {{25, 45}, {75, 55}}, nullptr, 28, 39, {38, 48}},
      {"later: first of a variation", {{25, 45}, {75, 55}}, upLine, 17, 37, {25, 36, 38}},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    Game g;
    Program& p = g.prog();
    g.Drags(c.before);
    if (c.then) c.then(p);
    g.PollAt(c.from, false);
    g.PollAt(c.from, false);  // the table for the side to move is built
    const State before(g.prog());
    const int bells = g.host.Bells();
    g.host.shotAt = g.host.ms + 1000;
    Carry(g, c.from, c.to);
    g.PollAt(c.from, false);
    State(g.prog()).ExpectSame(before);
    EXPECT_EQ(g.host.Bells(), bells);
    ASSERT_FALSE(g.host.shot.empty());
    EXPECT_EQ(ChangedSquares(before.common.screen, g.host.shot), c.marks);
    // Nothing was asked: no promotion choice stood on the panel.
    for (const auto& [at, text] : g.host.row6) EXPECT_NE(text, "Rook:   (Enter R)");
  }
}

// Let go over the panel, or outside the window (delivered at x = 500): nothing is recorded and
// the picture goes back, before the panel reads any key.
TEST(RefusedDrop, ReleasedOverThePanelIsCancelled) {
  struct Case {
    const char* name;
    Moves before;
    int from, over;    // lifted from, carried to with the button held
    bool heldOnPanel;  // carried onto the panel before the release
  } cases[] = {
      {"a pawn, released beside the window", {}, 25, 45, false},
      {"a knight over its own pawn, carried onto the panel", {}, 17, 25, true},
      {"a capture not made", {{25, 45}, {74, 54}}, 45, 54, false},
      {"into the border column, then away", {}, 28, 39, true},
      {"over a pawn of the same code", {}, 25, 24, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game g;
    Program& p = g.prog();
    g.Drags(c.before);
    g.PollAt(c.from, false);
    g.PollAt(c.from, false);
    const State before(g.prog());
    g.PollAt(c.from, true);
    int f = c.from % 10, r = c.from / 10;
    while (f != c.over % 10 || r != c.over / 10) {
      f += (c.over % 10 > f) - (c.over % 10 < f);
      r += (c.over / 10 > r) - (c.over / 10 < r);
      if (f == 9) {
        g.Poll(480, SquareCentreY(10 * r + f), true);
      } else {
        g.PollAt(10 * r + f, true);
      }
    }
    if (c.heldOnPanel) g.Poll(500, 195, true);
    g.Poll(500, 195, false);
    // The hand comes back and rests on the square the picture was last over.
    g.PollAt(c.over % 10 == 9 ? c.over - 1 : c.over, false);
    g.PollAt(c.over % 10 == 9 ? c.over - 1 : c.over, false);
    State(g.prog()).ExpectSame(before);
    EXPECT_EQ(p.currentNodeNumber(), before.common.cache.nodeNum);
  }
}

}  // namespace
}  // namespace chessrec
