/*
 * Checks the table of target squares that GenerateMoves fills for the side to move, and the
 * one-piece test that must agree with it. Each test writes a board straight into a Program, resets
 * the node store, plants a last move where en passant needs one, and calls Build to get a new
 * table. Rows are mostly compared as whole lists, so the order of the targets counts as well as
 * their presence. Squares are rank times ten plus file: 11 is a1, 88 is h8.
 */
#include <gtest/gtest.h>

#include <vector>

#include "chess/position.h"
#include "record/game_record.h"
#include "shell/startup.h"
#include "test_rig.h"

namespace chessrec {
namespace {

// Slots count from 1 and the first 0 ends the row, as no playing square has that number; a full
// row ends at kMoveSlots.
std::vector<int> Row(const Program& p, int s) {
  std::vector<int> out;
  for (int i = 1; i <= kMoveSlots && p.moveTable[s][i] != 0; ++i) out.push_back(p.moveTable[s][i]);
  return out;
}

// An empty board (border "KO", squares "MT") with the given pieces.
void EmptyBoard(Program& p, std::initializer_list<std::pair<int, const char*>> pieces) {
  // All 100 cells are rewritten, so no piece of an earlier case stays on the board. The record is
  // not touched: a last move planted before still stands.
  for (int c = 0; c <= 99; ++c) p.board[c] = IsPlayingSquare(c) ? kEmpty : kOffBoard;
  for (auto [s, code] : pieces) p.board[s] = PieceCode(code[0], code[1]);
}

// The tests change the board behind the generator's back, so the stale flag is raised to get a
// rebuild even when the side is the same as before.
void Build(Program& p, bool white) {
  p.whiteToMove = white ? -1 : 0;
  p.movesStale = -1;
  EXPECT_TRUE(GenerateMoves(p.position(), LastMove(p)));
}

TEST(MoveGen, InitialPositionRows) {
  test::Rig rig;
  Program& p = rig.prog();
  for (int c = 0; c <= 99; ++c) p.board[c] = InitialCode(c);
  ResetNodeStore(p.record());
  Build(p, true);
  struct Case {
    int square;
    // Squares held by the side's own pieces are listed too: the knight on 12 (b1) has 24 (d2),
    // where a white pawn stands.
    std::vector<int> targets;
  } cases[] = {
      {12, {31, 33, 24}},         {17, {25, 36, 38}}, {15, {14, 24, 25, 26, 16}}, {13, {24, 22}}, {11, {21, 12}},
      {14, {25, 23, 24, 15, 13}}, {18, {28, 17}},
  };
  for (const auto& c : cases) EXPECT_EQ(Row(p, c.square), c.targets) << "square " << c.square;
  for (int s = 21; s <= 28; ++s) EXPECT_EQ(Row(p, s), (std::vector<int>{s + 10, s + 20}));
  for (int s = 71; s <= 88; ++s) EXPECT_TRUE(Row(p, s).empty()) << s;
  // 0 means listed, -1 not listed. The last of the three is a sound pawn step, b7-b6, but Black is
  // not to move.
  EXPECT_EQ(TargetNotListed(p.position(), 12, 33), 0);
  EXPECT_EQ(TargetNotListed(p.position(), 12, 32), -1);
  EXPECT_EQ(TargetNotListed(p.position(), 72, 62), -1);
}

TEST(MoveGen, RebuildsOnlyWhenStaleOrTheSideChanged) {
  test::Rig rig;
  Program& p = rig.prog();
  for (int c = 0; c <= 99; ++c) p.board[c] = InitialCode(c);
  ResetNodeStore(p.record());
  Build(p, true);
  EXPECT_FALSE(GenerateMoves(p.position(), LastMove(p)));  // nothing changed
  EXPECT_FALSE(GenerateMoves(p.position(), LastMove(p)));
  // Only the side changes here; the stale flag is left alone. The rebuild must also clear White's
  // rows.
  p.whiteToMove = 0;
  EXPECT_TRUE(GenerateMoves(p.position(), LastMove(p)));
  EXPECT_EQ(Row(p, 72), (std::vector<int>{62, 52}));
  EXPECT_TRUE(Row(p, 21).empty());
}

TEST(MoveGen, SlidersOnEmptyBoard) {
  test::Rig rig;
  Program& p = rig.prog();
  ResetNodeStore(p.record());
  EmptyBoard(p, {{11, "WR"}});
  Build(p, true);
  EXPECT_EQ(Row(p, 11), (std::vector<int>{21, 31, 41, 51, 61, 71, 81, 12, 13, 14, 15, 16, 17, 18}));
  EmptyBoard(p, {{44, "WQ"}});
  Build(p, true);
  std::vector<int> q = Row(p, 44);
  ASSERT_EQ(q.size(), 27u);
  // The diagonals come first, 4 + 3 + 3 + 3 = 13 targets, then the straight lines, 4 + 3 + 4 + 3 =
  // 14.
  std::vector<int> diagonal(q.begin(), q.begin() + 13), straight(q.begin() + 13, q.end());
  EXPECT_EQ(diagonal, (std::vector<int>{55, 66, 77, 88, 53, 62, 71, 35, 26, 17, 33, 22, 11}));
  EXPECT_EQ(straight, (std::vector<int>{54, 64, 74, 84, 34, 24, 14, 45, 46, 47, 48, 43, 42, 41}));
}

TEST(MoveGen, Castling) {
  test::Rig rig;
  Program& p = rig.prog();
  ResetNodeStore(p.record());
  EmptyBoard(p, {{15, "WK"}, {11, "WR"}, {18, "WR"}, {85, "BK"}, {81, "BR"}, {88, "BR"}});
  Build(p, true);
  // The five single steps come first, then the castling targets 13 (c1) and 17 (g1).
  EXPECT_EQ(Row(p, 15), (std::vector<int>{14, 24, 25, 26, 16, 13, 17}));
  Build(p, false);
  EXPECT_EQ(Row(p, 85), (std::vector<int>{84, 86, 76, 75, 74, 83, 87}));
  // The knight on g1 stands between king and rook, so 17 must not be listed.
  EmptyBoard(p, {{15, "WK"}, {18, "WR"}, {17, "WN"}});
  Build(p, true);
  EXPECT_EQ(TargetNotListed(p.position(), 15, 17), -1);
}

TEST(MoveGen, EnPassant) {
  test::Rig rig;
  Program& p = rig.prog();
  ResetNodeStore(p.record());
  struct Case {
    const char* name;
    std::initializer_list<std::pair<int, const char*>> pieces;
    int lastFrom, lastTo;
    bool white;
    int square;
    std::vector<int> targets;
  };
  const Case cases[] = {
      {"white takes left after d7-d5", {{55, "WP"}, {54, "BP"}}, 74, 54, true, 55, {65, 64}},
      {"black takes right after e2-e4", {{44, "BP"}, {45, "WP"}}, 25, 45, false, 44, {34, 35}},
      {"last move a knight to d5", {{55, "WP"}, {54, "BN"}}, 73, 54, true, 55, {65}},
      {"last move elsewhere", {{45, "BP"}, {44, "WP"}}, 24, 43, false, 45, {35}},
      {"after a single step d6-d5", {{55, "WP"}, {54, "BP"}}, 64, 54, true, 55, {65}},
      {"after a single step e3-e4", {{44, "BP"}, {45, "WP"}}, 35, 45, false, 44, {34}},
  };
  // The board shows the last move already made. From 74 to 54 is a double step, so the pawn on 55
  // also gets 64, the square passed over; from 64 to 54 is a single step and adds nothing.
  for (const Case& c : cases) {
    EmptyBoard(p, c.pieces);
    p.nodes[0].fromSquare = static_cast<int16_t>(c.lastFrom);
    p.nodes[0].toSquare = static_cast<int16_t>(c.lastTo);
    p.nodes[0].nodeNum = 1;
    // The cache copy comes after the node's fields are set, so that it holds this case's move.
    p.currentNode = 0;
    CopyNodeToCache(p.record(), 0);
    Build(p, c.white);
    EXPECT_EQ(Row(p, c.square), c.targets) << c.name;
  }
}


// A piece's own targets say what the whole table says, for every origin and target, each side.
TEST(MoveGen, OnePiecesTargetsAgreeWithTheTable) {
  test::Rig rig;
  Program& p = rig.prog();
  ResetNodeStore(p.record());
  struct Case {
    const char* name;
    std::initializer_list<std::pair<int, const char*>> pieces;  // none: the initial position
    // Left empty, from is 0, which the loop below takes as no move played yet.
    PlayedMove last;
  };
  const Case cases[] = {
      {"the initial position", {}, {}},
      {"castlings both ways, a queen among pieces of both sides",
       {{15, "WK"}, {11, "WR"}, {18, "WR"}, {85, "BK"}, {81, "BR"}, {88, "BR"}, {44, "WQ"}, {47, "BQ"}, {64, "BN"},
        {24, "WP"}, {33, "WB"}, {66, "BB"}},
       {}},
      {"en passant both sides of a double step",
       {{15, "WK"}, {85, "BK"}, {54, "BP"}, {53, "WP"}, {55, "WP"}, {42, "WP"}, {41, "BP"}},
       {74, 54}},
      {"a promotion square and a full file", {{15, "WK"}, {85, "BK"}, {72, "WP"}, {27, "BP"}, {81, "BR"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.pieces.size() == 0) {
      for (int sq = 0; sq <= 99; ++sq) p.board[sq] = InitialCode(sq);
    } else {
      EmptyBoard(p, c.pieces);
    }
    p.nodes[0].fromSquare = static_cast<int16_t>(c.last.from);
    p.nodes[0].toSquare = static_cast<int16_t>(c.last.to);
    p.nodes[0].nodeNum = c.last.from ? 1 : 0;
    p.currentNode = 0;
    CopyNodeToCache(p.record(), 0);
    p.noMoveBehind = c.last.from == 0;
    // Both sides are tried on each position, so the two answers must also agree for pieces whose
    // side is not to move.
    for (const bool white : {true, false}) {
      Build(p, white);
      for (int from = 11; from <= 88; ++from) {
        for (int to = 11; to <= 88; ++to) {
          // The range 11 to 88 also runs over border cells such as 19 and 20. Empty origin squares
          // are kept in.
          if (!IsPlayingSquare(from) || !IsPlayingSquare(to)) continue;
          EXPECT_EQ(MoveAllowedAlone(p.position(), from, to, LastMove(p)),
                    MoveAllowed(p.position(), from, to, p.board[from].colour()))
              << (white ? "White " : "Black ") << from << "-" << to;
        }
      }
    }
  }
}
}  // namespace
}  // namespace chessrec
