// What a click on the move list asks for, when the rows it was made on are no longer shown.
#include <gtest/gtest.h>

#include "chess/position.h"
#include "movelist/move_list.h"
#include "record/game.h"
#include "record/lines.h"
#include "record/make_move.h"
#include "record/stepping.h"

namespace chessrec {
namespace {

int Sq(const char* name) { return SquareOf(name[0] - 'a' + 1, name[1] - '0'); }

Game Started() {
  Game g;
  for (int c = 0; c <= 99; ++c) g.board[c] = InitialCode(c);
  ResetNodeStore(g);
  for (int l = 0; l < kLineCount; ++l) {
    g.lineStarts[l][11] = kNotInUse;
    g.lineInfo[l].branchNode = kNoBranch;
  }
  g.lineInfo[0].recorded = -1;
  g.lineStarts[0] = CellsOf(g.board);
  g.lineStarts[0][89] = PieceCode("00");
  g.lineStarts[0][90] = PieceCode("00");
  g.whiteToMove = -1;
  return g;
}

// A move as a drop records it.
void Play(Game& g, const char* from, const char* to) {
  const int f = Sq(from), t = Sq(to);
  const PieceCode captured = g.board[t];
  g.board[t] = g.board[f];
  g.board[f] = kEmpty;
  ASSERT_EQ(RecordMove(g, f, t, captured).refusal, Refusal::kNone);
  g.whiteToMove = static_cast<int16_t>(~g.whiteToMove);
}

// The target of the span that shows this text.
int TargetOf(const SidePane& pane, const std::string& text) {
  for (const PaneRow& r : pane.rows())
    for (const PaneSpan& s : r.spans)
      if (s.text == text) return s.target;
  return kNoPaneTarget;
}

TEST(MoveListKeeper, AClickCountsWhileTheRecordIsAsItWasShown) {
  Game g = Started();
  Play(g, "e2", "e4");
  Play(g, "e7", "e5");
  SidePane pane;
  MoveListKeeper keeper;
  keeper.Update(g, {}, pane);
  const PaneClick onFirst{TargetOf(pane, "e4"), pane.version()};
  ASSERT_NE(onFirst.target, kNoPaneTarget);

  (void)StepBack(g);  // only the position shown changes
  keeper.Update(g, {}, pane);
  EXPECT_NE(pane.version(), onFirst.version) << "the current move is marked anew";
  ASSERT_TRUE(keeper.GoalOf(onFirst));
  EXPECT_EQ(keeper.GoalOf(onFirst)->node, 0) << "e4 is node 0";

  Play(g, "d7", "d5");  // the record changes: d5 starts a variation
  keeper.Update(g, {}, pane);
  EXPECT_FALSE(keeper.GoalOf(onFirst)) << "a click on rows of an older record is dropped";
  const PaneClick onNew{TargetOf(pane, "d5"), pane.version()};
  ASSERT_TRUE(keeper.GoalOf(onNew));
  EXPECT_EQ(keeper.GoalOf(onNew)->line, 1);
  EXPECT_FALSE(keeper.GoalOf({kNoPaneTarget, pane.version()}));
  EXPECT_FALSE(keeper.GoalOf({1000, pane.version()}));
}

TEST(MoveListKeeper, NothingIsBuiltWhereNoOneLooks) {
  Game g = Started();
  Play(g, "e2", "e4");
  SidePane pane;
  pane.SetWanted(false);
  MoveListKeeper keeper;
  keeper.Update(g, {}, pane);
  EXPECT_EQ(pane.version(), 0u);
  EXPECT_TRUE(pane.rows().empty());
}

}  // namespace
}  // namespace chessrec
