// The start of a line as a position of its own: stepping back to it, forward from it, taking
// back the first move, making a move there, a new line from any position, and loading games.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/board_redraw.h"
#include "display/move_shown.h"
#include "files/game_file.h"
#include "files/listing.h"
#include "files/notes.h"
#include "files_test_rig.h"
#include "input/line_commands.h"
#include "record/game_record.h"
#include "record/make_move.h"
#include "record/stepping.h"
#include "shell/commands.h"

namespace chessrec {
namespace {

using test::FilesRig;
using test::NotesCommand;
using test::SaveCommand;

// "e2e4" -> {25, 45}.
std::pair<int, int> Squares(const std::string& m) {
  return {(m[1] - '0') * 10 + (m[0] - 'a' + 1), (m[3] - '0') * 10 + (m[2] - 'a' + 1)};
}

void Play(Program& p, std::initializer_list<const char*> moves) {
  for (const char* m : moves) {
    const auto [from, to] = Squares(m);
    ASSERT_TRUE(PlayMove(p.m, p.errors(), p.picture(), p.panel(), p.game(), from, to)) << m;
  }
}

// The line shown as the line commands show it.
void Show(Program& p, int line) {
  p.currentLine = static_cast<int16_t>(line);
  ShowLine(p.m, p.errors(), p.picture(), p.game(), line, true);
}

// What the board area and the record show.
struct Shown {
  explicit Shown(FilesRig& r) {
    const Program& p = r.prog();
    r.machine.screen().Render(screen);
    screen.resize(640 * 200);
    for (int y = 0; y < 200; ++y)
      for (int x = 480; x < 640; ++x) screen[static_cast<size_t>(y * 640 + x)] = 0;  // the panel aside
    for (int s = 11; s <= 88; ++s) {
      board.push_back(p.board[s]);
      EXPECT_EQ(p.board[s], p.shadowBoard[s]) << "square " << s;
    }
    number = p.currentNodeNumber();
    line = p.currentLine;
    side = p.whiteToMove;
  }
  bool operator==(const Shown& o) const {
    return screen == o.screen && board == o.board && number == o.number && line == o.line && side == o.side;
  }
  std::vector<uint32_t> screen;
  std::vector<PieceCode> board;
  int number, line, side;
};

TEST(LineStart, BackForwardAndTakeBackAtLineZerosFirstMove) {
  FilesRig r;
  Program& p = r.prog();
  const Shown start(r);
  Play(p, {"e2e4"});
  const Shown e4(r);
  StepBack(p.m, p.errors(), p.picture(), p.game());
  EXPECT_TRUE(Shown(r) == start) << "B at move 1 shows the start";
  EXPECT_EQ(p.whiteToMove, -1);
  EXPECT_EQ(r.Screen().Panel(3), "Curr NodeNum:   0");
  StepBack(p.m, p.errors(), p.picture(), p.game());
  EXPECT_TRUE(Shown(r) == start) << "nothing before the start";
  StepForward(p.m, p.errors(), p.picture(), p.game());
  EXPECT_TRUE(Shown(r) == e4) << "F replays move 1";
  TakeBack(p.m, p.errors(), p.picture(), p.game());
  EXPECT_TRUE(Shown(r) == start);
  // Line 0 is empty again: node 0 is the placeholder a new game leaves, and the next move is
  // its first move, in node 0.
  EXPECT_EQ(p.nodes[0].nodeNum, 0);
  EXPECT_EQ(p.nodes[0].lineNum, 0);
  EXPECT_EQ(p.nodes[0].nextIndex, kNoNext);
  StepForward(p.m, p.errors(), p.picture(), p.game());
  EXPECT_TRUE(Shown(r) == start) << "nothing to replay";
  Play(p, {"d2d4"});
  EXPECT_EQ(p.currentNode, 0);
  EXPECT_EQ(p.nodes[0].fromSquare, 24);
  EXPECT_EQ(FindFreeNode(p.record()), 1);
}

// T on a move that other moves follow, on line 0 or a variation: refused on the panel, and the
// screen, both boards, the record and the current move stay exactly as they were.
TEST(LineStart, TakeBackOfAMoveOthersFollowIsRefused) {
  struct Case {
    const char* name;
    void (*play)(Program&);
  };
  const Case cases[] = {
      {"move 1 while line 0 goes on",
       [](Program& p) {
         Play(p, {"e2e4", "e7e5", "g1f3"});
         StepBack(p.m, p.errors(), p.picture(), p.game());
         StepBack(p.m, p.errors(), p.picture(), p.game());
       }},
      {"a move inside line 0",
       [](Program& p) {
         Play(p, {"e2e4", "e7e5", "g1f3"});
         StepBack(p.m, p.errors(), p.picture(), p.game());
       }},
      {"a variation's first move with a reply",
       [](Program& p) {
         Play(p, {"e2e4", "e7e5"});
         RecordNewLine(p.game());
         Play(p, {"g1f3", "b8c6"});
         StepBack(p.m, p.errors(), p.picture(), p.game());
       }},
      {"inside a line from the start",
       [](Program& p) {
         Play(p, {"e2e4"});
         Show(p, 0);
         LineForward(p.m, p.errors(), p.picture(), p.game());
         Play(p, {"d2d4", "d7d5", "c2c4"});
         StepBack(p.m, p.errors(), p.picture(), p.game());
         StepBack(p.m, p.errors(), p.picture(), p.game());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FilesRig r;
    Program& p = r.prog();
    c.play(p);
    const NodeStore nodes = p.nodes;
    const NodeRecord cache = p.nodeCache;
    const Board board = p.board, shadow = p.shadowBoard;
    const int16_t node = p.currentNode, line = p.currentLine, side = p.whiteToMove;
    std::vector<uint32_t> screen, after;
    r.machine.screen().Render(screen);
    r.Shot();
    TakeBack(p.m, p.errors(), p.picture(), p.game());
    ASSERT_EQ(r.host.snaps.size(), 1u);
    EXPECT_EQ(r.shot(0).Panel(6), "Not the last move");
    r.machine.screen().Render(after);
    EXPECT_TRUE(after == screen) << "the screen as before, the message gone";
    for (int i = 0; i < kNodeCount; ++i) EXPECT_EQ(p.nodes[i], nodes[i]) << "node " << i;
    EXPECT_EQ(p.nodeCache, cache);
    EXPECT_TRUE(p.board == board);
    EXPECT_TRUE(p.shadowBoard == shadow);
    EXPECT_EQ(p.currentNode, node);
    EXPECT_EQ(p.currentLine, line);
    EXPECT_EQ(p.whiteToMove, side);
    // At the line's end the take-back goes through.
    RunToEnd(p.m, p.errors(), p.picture(), p.game());
    const int16_t last = p.currentNode;
    TakeBack(p.m, p.errors(), p.picture(), p.game());
    EXPECT_EQ(p.nodes[last].lineNum, -1);
  }
}

TEST(LineStart, BackForwardAndTakeBackAtTheFirstMoveOfALineFromTheStart) {
  FilesRig r;
  Program& p = r.prog();
  Play(p, {"e2e4", "e7e5"});
  Show(p, 0);
  const Shown start(r);
  LineForward(p.m, p.errors(), p.picture(), p.game());  // line 1 starts at the game's start
  ASSERT_EQ(p.currentLine, 1);
  Play(p, {"d2d4"});
  const int d4 = p.currentNode;
  EXPECT_NE(d4, 0) << "node 0 is line 0's";
  EXPECT_EQ(p.nodes[d4].prevIndex, kNoPrev);
  const Shown afterD4(r);
  StepBack(p.m, p.errors(), p.picture(), p.game());
  Shown back(r);
  EXPECT_EQ(back.line, 1) << "the line's start, not another line";
  back.line = 0;
  EXPECT_TRUE(back == start);
  StepForward(p.m, p.errors(), p.picture(), p.game());
  EXPECT_TRUE(Shown(r) == afterD4);
  TakeBack(p.m, p.errors(), p.picture(), p.game());
  EXPECT_EQ(p.nodes[d4].lineNum, -1);
  EXPECT_EQ(FindNode(p.record(), -1, 1), kNoNode);
  EXPECT_EQ(p.currentLine, 1);
  // Line 0 keeps its moves.
  Show(p, 0);
  RunToEnd(p.m, p.errors(), p.picture(), p.game());
  EXPECT_EQ(p.currentNodeNumber(), 2);
  EXPECT_EQ(p.currentNode, 1);
}

// A move other than the line's own next one, at a line's start or inside it, starts a new line
// from that position; the line it was made on keeps every move it had. The line's own next move
// only steps onto it.
TEST(LineStart, AMoveWhereALineGoesOnStartsAVariation) {
  struct Case {
    const char* name;
    int line;   // the line the move is made on
    int steps;  // moves of that line shown first
    const char* move;
  } cases[] = {{"line 0 at the game's start", 0, 0, "d2d4"},
               {"inside line 0", 0, 2, "b1c3"},
               {"a variation at its start", 2, 0, "f7f5"},
               {"inside a variation", 2, 1, "d2d4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FilesRig r;
    Program& p = r.prog();
    Play(p, {"e2e4", "e7e5", "g1f3", "b8c6"});
    StepBack(p.m, p.errors(), p.picture(), p.game());
    LineForward(p.m, p.errors(), p.picture(), p.game());  // line 1 after 2. Nf3: 2... d6
    Play(p, {"d7d6"});
    StepBack(p.m, p.errors(), p.picture(), p.game());
    LineForward(p.m, p.errors(), p.picture(), p.game());  // line 2 after 2. Nf3: 2... Nf6 3. Nxe5
    Play(p, {"g8f6", "f3e5"});
    Show(p, c.line);
    RunToEnd(p.m, p.errors(), p.picture(), p.game());
    const Shown end(r);
    const NodeStore nodes = p.nodes;
    Show(p, c.line);
    for (int i = 0; i < c.steps; ++i) StepForward(p.m, p.errors(), p.picture(), p.game());
    const Shown before(r);
    Play(p, {c.move});
    const Shown made(r);
    EXPECT_EQ(p.currentLine, 3);
    EXPECT_EQ(p.highestLine, 3);
    for (int i = 0; i < kNodeCount; ++i)
      if (nodes[i].lineNum != -1) {
        EXPECT_EQ(p.nodes[i], nodes[i]) << "node " << i << " as it was";
      }
    // Back once is the new line's start, the position the move was made in.
    StepBack(p.m, p.errors(), p.picture(), p.game());
    Shown back(r);
    EXPECT_EQ(back.line, 3);
    back.line = before.line;
    EXPECT_TRUE(back == before);
    StepForward(p.m, p.errors(), p.picture(), p.game());
    EXPECT_TRUE(Shown(r) == made);
    // The line it was made on still runs to its end.
    Show(p, c.line);
    RunToEnd(p.m, p.errors(), p.picture(), p.game());
    EXPECT_TRUE(Shown(r) == end);
    // Saved and loaded, both lines step the same way.
    r.Type("KEPT\r");
    SaveCommand(p);
    r.Type("KEPT\r");
    LoadGame(p.m, p.session(), p.errors(), p.panel(), p.picture(), p.game());
    Show(p, 3);
    RunToEnd(p.m, p.errors(), p.picture(), p.game());
    EXPECT_TRUE(Shown(r) == made);
    Show(p, c.line);
    RunToEnd(p.m, p.errors(), p.picture(), p.game());
    EXPECT_TRUE(Shown(r) == end);
  }
}

// The line's own next move made by hand steps onto it: no node, no line, the same position F
// gives, the castling rook and the promoted piece included.
TEST(LineStart, TheLinesOwnNextMoveStepsOntoIt) {
  struct Case {
    const char* name;
    std::vector<const char*> moves;
  } cases[] = {{"a plain move", {"e2e4", "e7e5", "g1f3"}},
               {"castling", {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "e1g1"}},
               {"en passant", {"e2e4", "a7a6", "e4e5", "d7d5", "e5d6"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FilesRig r;
    Program& p = r.prog();
    for (const char* m : c.moves) Play(p, {m});
    const Shown last(r);
    const NodeStore nodes = p.nodes;
    StepBack(p.m, p.errors(), p.picture(), p.game());
    const auto [from, to] = Squares(c.moves.back());
    ASSERT_TRUE(PlayMove(p.m, p.errors(), p.picture(), p.panel(), p.game(), from, to));
    EXPECT_TRUE(Shown(r) == last);
    EXPECT_EQ(p.highestLine, 0);
    for (int i = 0; i < kNodeCount; ++i) EXPECT_EQ(p.nodes[i], nodes[i]) << "node " << i;
  }
}

TEST(LineStart, NewLineFromThePositionShownOnAnyLine) {
  FilesRig r;
  Program& p = r.prog();
  Play(p, {"e2e4", "e7e5", "g1f3", "b8c6"});
  StepBack(p.m, p.errors(), p.picture(), p.game());
  LineForward(p.m, p.errors(), p.picture(), p.game());  // line 1 after 2. Nf3
  Play(p, {"g8f6"});
  LineForward(p.m, p.errors(), p.picture(), p.game());  // line 2 after 2... Nf6
  Play(p, {"b1c3"});
  Show(p, 0);
  for (int i = 0; i < 3; ++i) StepForward(p.m, p.errors(), p.picture(), p.game());  // move 3 of line 0: 2. Nf3
  ASSERT_EQ(p.currentNodeNumber(), 3);
  const Shown at3(r);
  const Board board = p.board;
  const int16_t node = p.currentNode;
  r.Key("V");
  r.Shot();
  p.m.MouseHide();
  DispatchCommand(p, p.m.MouseRead());  // over the panel with the button up: the key is read
  EXPECT_EQ(p.currentLine, 3);
  EXPECT_EQ(p.highestLine, 3);
  EXPECT_EQ(p.lineInfo[3].recorded, -1);
  EXPECT_EQ(p.lineInfo[3].branchNodeNumber, 3);
  EXPECT_EQ(p.lineInfo[3].parentLine, 0);
  EXPECT_EQ(ReadLineNodeNumber(p.lineStarts[3]), 3);
  for (int s = 11; s <= 88; ++s) EXPECT_EQ(p.lineStarts[3][s], board[s]) << s;
  EXPECT_EQ(p.currentNode, node);
  EXPECT_EQ(p.whiteToMove, 0);
  Shown now(r);
  EXPECT_EQ(now.line, 3);
  now.line = 0;
  EXPECT_TRUE(now == at3) << "the board is not redrawn";
  // The line's first move branches from move 3 of line 0, whose own line goes on untouched.
  Play(p, {"d7d6"});
  EXPECT_EQ(p.nodes[p.currentNode].prevIndex, node);
  EXPECT_EQ(p.nodes[p.currentNode].lineNum, 3);
  EXPECT_EQ(p.nodes[node].nextIndex, 3);  // 2... Nc6 still follows
  // The arrows keep their meaning: down from line 3 shows line 2.
  LineBack(p.m, p.errors(), p.picture(), p.game());
  EXPECT_EQ(p.currentLine, 2);
  // At line 99 no line follows.
  p.highestLine = 99;
  RecordNewLine(p.game());
  EXPECT_EQ(p.currentLine, 2);
  EXPECT_EQ(p.highestLine, 99);
}

TEST(LineStart, SavedWithAnEmptyLineZeroLoadsAtTheStart) {
  FilesRig r;
  Program& p = r.prog();
  LineForward(p.m, p.errors(), p.picture(), p.game());  // line 1 from the start
  Play(p, {"e2e4", "e7e5"});
  LineBack(p.m, p.errors(), p.picture(), p.game());
  Play(p, {"d2d4"});
  Show(p, 0);
  StepForward(p.m, p.errors(), p.picture(), p.game());
  TakeBack(p.m, p.errors(), p.picture(), p.game());  // line 0 empty again
  r.Type("EMPTY0\r");
  SaveCommand(p);
  const std::string gam = r.Read("EMPTY0.GAM");
  ASSERT_EQ(gam.size(), 16016u);
  // Node 0 is stored as a new game leaves it: number 0, line 0, no squares, no links.
  const NodeRecord n0 = DecodeNode(reinterpret_cast<const uint8_t*>(gam.data()));
  EXPECT_EQ(n0.nodeNum, 0);
  EXPECT_EQ(n0.lineNum, 0);
  EXPECT_EQ(n0.fromSquare, 0);
  EXPECT_EQ(n0.toSquare, 0);
  EXPECT_EQ(n0.nextIndex, kNoNext);
  EXPECT_EQ(n0.prevIndex, kNoPrev);

  FilesRig fresh;
  Program& q = fresh.prog();
  const Shown start(fresh);
  fresh.Write("EMPTY0.GAM", gam);
  fresh.Write("EMPTY0.HBD", r.Read("EMPTY0.HBD"));
  fresh.Type("EMPTY0\r");
  LoadGame(q.m, q.session(), q.errors(), q.panel(), q.picture(), q.game());
  EXPECT_TRUE(Shown(fresh) == start);
  EXPECT_EQ(q.whiteToMove, -1);
  StepForward(q.m, q, q, q);
  EXPECT_TRUE(Shown(fresh) == start) << "line 0 has no move";
  LineForward(q.m, q, q, q);
  RunToEnd(q.m, q, q, q);
  EXPECT_EQ(q.currentNodeNumber(), 2);
  EXPECT_EQ(q.board[55], PieceCode("BP"));
  StepBack(q.m, q, q, q);
  StepBack(q.m, q, q, q);
  EXPECT_EQ(q.currentLine, 1);
  EXPECT_EQ(q.currentNodeNumber(), 0);
  EXPECT_EQ(q.board[25], PieceCode("WP"));
}

TEST(LineStart, AGameSavedBeforeLoadsWithItsFirstMoveMadeAndStepsBackToTheStart) {
  FilesRig saved;
  test::SmallGame(saved.prog());  // the records as the recorder always left them
  saved.Type("OLD\r");
  SaveCommand(saved.prog());

  FilesRig r;
  Program& p = r.prog();
  const Shown start(r);
  r.Write("OLD.GAM", saved.Read("OLD.GAM"));
  r.Write("OLD.HBD", saved.Read("OLD.HBD"));
  r.Type("OLD\r");
  LoadGame(p.m, p.session(), p.errors(), p.panel(), p.picture(), p.game());
  EXPECT_EQ(p.currentNodeNumber(), 1);
  EXPECT_EQ(p.board[45], PieceCode("WP"));
  const Shown loaded(r);
  StepBack(p.m, p.errors(), p.picture(), p.game());
  EXPECT_TRUE(Shown(r) == start);
  StepForward(p.m, p.errors(), p.picture(), p.game());
  EXPECT_TRUE(Shown(r) == loaded);
  RunToEnd(p.m, p.errors(), p.picture(), p.game());
  EXPECT_EQ(p.currentNodeNumber(), 3);
  EXPECT_EQ(p.board[36], PieceCode("WN"));
  // Line 1 branches after 1. e4 with 1... c5; stepping back over it stops at its start.
  LineForward(p.m, p.errors(), p.picture(), p.game());
  StepForward(p.m, p.errors(), p.picture(), p.game());
  EXPECT_EQ(p.board[53], PieceCode("BP"));
  StepBack(p.m, p.errors(), p.picture(), p.game());
  EXPECT_EQ(p.currentLine, 1);
  EXPECT_EQ(p.currentNodeNumber(), 1);
  StepBack(p.m, p.errors(), p.picture(), p.game());
  EXPECT_EQ(p.currentLine, 0);
  EXPECT_TRUE(Shown(r) == start);
}

// A line that branched after a move later replaced by another of the same number in a lower
// node: shown again, it starts after the move its first move follows, not after the other.
TEST(LineStart, ALineBranchingFromAReplacedMoveStartsAfterIt) {
  FilesRig r;
  Program& p = r.prog();
  Play(p, {"e2e4", "e7e5"});  // nodes 0, 1
  StepBack(p.m, p.errors(), p.picture(), p.game());
  LineForward(p.m, p.errors(), p.picture(), p.game());  // line 1 after 1. e4
  Play(p, {"c7c5"});                                    // node 2
  LineBack(p.m, p.errors(), p.picture(), p.game());
  StepForward(p.m, p.errors(), p.picture(), p.game());
  StepForward(p.m, p.errors(), p.picture(), p.game());
  Play(p, {"g1f3"});        // node 3, 2. Nf3
  RecordNewLine(p.game());  // line 2 after 2. Nf3
  Play(p, {"b8c6"});        // node 4
  Show(p, 1);
  StepForward(p.m, p.errors(), p.picture(), p.game());
  TakeBack(p.m, p.errors(), p.picture(), p.game());  // node 2 is free again
  Show(p, 0);
  StepForward(p.m, p.errors(), p.picture(), p.game());
  StepForward(p.m, p.errors(), p.picture(), p.game());
  Play(p, {"d2d4"});  // 2. d4 in node 2 replaces 2. Nf3
  ASSERT_EQ(p.currentNode, 2);
  Show(p, 2);
  EXPECT_EQ(p.currentNode, 3);
  const Shown start(r);
  StepForward(p.m, p.errors(), p.picture(), p.game());
  StepBack(p.m, p.errors(), p.picture(), p.game());
  EXPECT_TRUE(Shown(r) == start);
  StepBack(p.m, p.errors(), p.picture(), p.game());  // over 2. Nf3 into line 0
  EXPECT_EQ(p.currentLine, 0);
  EXPECT_EQ(p.board[17], PieceCode("WN"));
  EXPECT_EQ(p.board[24], PieceCode("WP"));
  EXPECT_EQ(p.board[55], PieceCode("BP"));
}

// A variation whose branch move was taken back, and that node taken again by the variation's
// own next move: the first move names no predecessor, stepping back over it shows the line's
// stored start, and the links never run in a circle the load would refuse.
TEST(LineStart, ANodeTakenAgainIsNoPredecessorOfAMoveThatNamedIt) {
  FilesRig r;
  Program& p = r.prog();
  Play(p, {"e2e4", "e7e5"});  // nodes 0, 1
  RecordNewLine(p.game());    // line 1 after 1... e5
  Play(p, {"g1f3"});          // node 2, its first move
  Show(p, 0);
  StepForward(p.m, p.errors(), p.picture(), p.game());
  StepForward(p.m, p.errors(), p.picture(), p.game());
  TakeBack(p.m, p.errors(), p.picture(), p.game());  // 1... e5 is gone: node 1 is free, and node 2 no longer names it
  EXPECT_EQ(p.nodes[2].prevIndex, kNoPrev);
  EXPECT_EQ(p.lineInfo[1].branchNode, kNoBranch);
  Show(p, 1);
  const Shown lineStart(r);
  EXPECT_EQ(p.board[55], PieceCode("BP")) << "the line starts from its own board";
  StepForward(p.m, p.errors(), p.picture(), p.game());
  ASSERT_EQ(p.currentNode, 2);
  Play(p, {"b8c6"});
  ASSERT_EQ(p.currentNode, 1) << "the freed node is taken again";
  EXPECT_EQ(p.nodes[2].prevIndex, kNoPrev);
  StepBack(p.m, p.errors(), p.picture(), p.game());
  StepBack(p.m, p.errors(), p.picture(), p.game());
  EXPECT_TRUE(Shown(r) == lineStart) << "over 2. Nf3 to the line's start";
  StepBack(p.m, p.errors(), p.picture(), p.game());
  TakeBack(p.m, p.errors(), p.picture(), p.game());
  EXPECT_TRUE(Shown(r) == lineStart) << "nothing is recorded before the start";
  EXPECT_EQ(p.nodes[1].nextIndex, kNoNext);
  r.Type("TAKEN\r");
  SaveCommand(p);
  p.gameName.clear();
  r.Type("TAKEN\r");
  LoadGame(p.m, p.session(), p.errors(), p.panel(), p.picture(), p.game());
  EXPECT_EQ(p.gameName, "TAKEN.HBD") << "the saved game loads";
  Show(p, 1);
  EXPECT_TRUE(Shown(r) == lineStart);
  RunToEnd(p.m, p.errors(), p.picture(), p.game());
  EXPECT_EQ(p.currentNodeNumber(), 4);
}

// Every line's start and end as the line commands show them.
std::vector<Shown> Walk(FilesRig& r) {
  Program& p = r.prog();
  std::vector<Shown> walk;
  for (int line = 0; line <= p.highestLine; ++line) {
    Show(p, line);
    walk.emplace_back(r);
    RunToEnd(p.m, p.errors(), p.picture(), p.game());
    walk.emplace_back(r);
  }
  return walk;
}

// Lines without a move (recorded with V or the up arrow) and lines whose branch move was taken
// back keep their start, its number and side, and their notes across a save and a load, the
// highest line included.
TEST(LineStart, EmptyAndUnlinkedLinesSurviveSaveAndLoad) {
  struct Case {
    const char* name;
    void (*play)(Program&);
    int highest;
  };
  const Case cases[] = {
      {"the highest line has no move",
       [](Program& p) {
         Play(p, {"e2e4"});
         RecordNewLine(p.game());
       },
       1},
      {"an empty line below the highest",
       [](Program& p) {
         Play(p, {"e2e4", "e7e5", "g1f3"});
         StepBack(p.m, p.errors(), p.picture(), p.game());
         RecordNewLine(p.game());  // line 1, empty, after 1... e5
         Show(p, 0);
         StepForward(p.m, p.errors(), p.picture(), p.game());
         RecordNewLine(p.game());  // line 2 after 1. e4
         Play(p, {"c7c5"});
       },
       2},
      {"an empty line from the game's start",
       [](Program& p) {
         Play(p, {"e2e4", "e7e5"});
         Show(p, 0);
         RecordNewLine(p.game());
       },
       1},
      {"a line whose branch move was taken back",
       [](Program& p) {
         Play(p, {"e2e4", "e7e5"});
         RecordNewLine(p.game());  // line 1 after 1... e5
         Play(p, {"g1f3"});
         RecordNewLine(p.game());  // line 2, empty, after 2. Nf3 of line 1
         Show(p, 0);
         RunToEnd(p.m, p.errors(), p.picture(), p.game());
         TakeBack(p.m, p.errors(), p.picture(), p.game());  // 1... e5: line 1 has no move behind it now
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FilesRig r;
    Program& p = r.prog();
    c.play(p);
    ASSERT_EQ(p.highestLine, c.highest);
    Show(p, c.highest);
    r.Type("KEEP\rAT START\x11");
    NotesCommand(p);
    std::string notesFile = NotesFileName(p.gameName, c.highest, p.currentNodeNumber());
    std::replace(notesFile.begin(), notesFile.end(), '\\', '/');
    const std::vector<Shown> before = Walk(r);
    r.Type("KEEP\r");
    SaveCommand(p);
    ASSERT_EQ(p.gameName, "KEEP.HBD");
    EXPECT_NE(r.Read(notesFile), "");
    FilesRig loaded;
    loaded.Write("KEEP.GAM", r.Read("KEEP.GAM"));
    loaded.Write("KEEP.HBD", r.Read("KEEP.HBD"));
    loaded.Write(notesFile, r.Read(notesFile));
    Program& q = loaded.prog();
    loaded.Type("KEEP\r");
    LoadGame(q.m, q.session(), q.errors(), q.panel(), q.picture(), q.game());
    ASSERT_EQ(q.gameName, "KEEP.HBD");
    EXPECT_EQ(q.highestLine, c.highest);
    const std::vector<Shown> after = Walk(loaded);
    ASSERT_EQ(after.size(), before.size());
    for (size_t k = 0; k < after.size(); ++k) EXPECT_TRUE(after[k] == before[k]) << "line " << k / 2;
    for (int l = 1; l <= c.highest; ++l) {
      EXPECT_EQ(q.lineInfo[l].branchNode, p.lineInfo[l].branchNode) << l;
      EXPECT_EQ(q.lineInfo[l].parentLine, p.lineInfo[l].parentLine) << l;
    }
    // The notes typed at the highest line's start are found there again.
    Show(q, c.highest);
    loaded.ShotAtKey();
    loaded.Key("\x11");
    NotesCommand(q);
    EXPECT_EQ(loaded.shot(0).Text(1, 62, 77), "AT START********");
    // Saved again, the files are the same bytes.
    loaded.Type("\r");
    SaveCommand(q);
    EXPECT_EQ(loaded.Read("KEEP.GAM"), r.Read("KEEP.GAM"));
    EXPECT_EQ(loaded.Read("KEEP.HBD"), r.Read("KEEP.HBD"));
  }
}

// A game saved before line starts had a table: its line file holds the cells alone, and it
// loads as it did: lines up to the highest with a move, their starts from their first moves.
TEST(LineStart, ALineFileWithoutTheTableLoadsAsBefore) {
  FilesRig r;
  Program& p = r.prog();
  Play(p, {"e2e4", "e7e5"});
  StepBack(p.m, p.errors(), p.picture(), p.game());
  RecordNewLine(p.game());  // line 1 after 1. e4
  Play(p, {"c7c5"});
  RecordNewLine(p.game());  // line 2, empty
  r.Type("OLD\r");
  SaveCommand(p);
  const std::string hbd = r.Read("OLD.HBD");
  ASSERT_GT(hbd.size(), 3u * 156) << "the empty line needs the table";
  ASSERT_EQ(hbd.substr(hbd.size() - 2), "LN");

  FilesRig old;
  old.Write("OLD.GAM", r.Read("OLD.GAM"));
  old.Write("OLD.HBD", hbd.substr(0, 3 * 156));
  Program& q = old.prog();
  old.Type("OLD\r");
  LoadGame(q.m, q.session(), q.errors(), q.panel(), q.picture(), q.game());
  ASSERT_EQ(q.gameName, "OLD.HBD");
  EXPECT_EQ(q.highestLine, 1);
  EXPECT_EQ(q.lineInfo[1].branchNode, 0);
  EXPECT_EQ(q.lineInfo[1].branchNodeNumber, 1);
  Show(q, 1);
  RunToEnd(q.m, q, q, q);
  EXPECT_EQ(q.board[53], PieceCode("BP"));
  EXPECT_EQ(q.currentNodeNumber(), 2);
}

// Saved before: a line recorded at a new game's start took node 0 for its first move. The load
// shows that move made; a move made then on line 0 is recorded in a free node, steps back and
// forward, and the other line keeps its moves.
TEST(LineStart, AnOlderGameWithAnotherLinesMoveInNodeZero) {
  FilesRig saved;
  Program& old = saved.prog();
  old.nodes[0] = NodeRecord{1, 1, 25, 45, kEmpty, PieceCode("RM"), 1, -1};
  old.nodes[1] = NodeRecord{2, 1, 75, 55, kEmpty, PieceCode("RM"), kNoNext, 0};
  for (int c = 11; c <= 88; ++c) old.lineStarts[1][c] = InitialCode(c);
  old.highestLine = 1;
  old.lineInfo[1].recorded = -1;
  saved.Type("OLDER\r");
  SaveCommand(old);

  FilesRig r;
  Program& p = r.prog();
  r.Write("OLDER.GAM", saved.Read("OLDER.GAM"));
  r.Write("OLDER.HBD", saved.Read("OLDER.HBD").substr(0, 2 * 78 * 2));  // as an older save wrote it
  r.Type("OLDER\r");
  LoadGame(p.m, p.session(), p.errors(), p.panel(), p.picture(), p.game());
  EXPECT_EQ(p.board[45], PieceCode("WP"));
  Play(p, {"d7d5"});
  const Shown made(r);
  const int16_t node = p.currentNode;
  EXPECT_NE(node, 0);
  EXPECT_EQ(p.nodes[0], (NodeRecord{1, 1, 25, 45, kEmpty, PieceCode("RM"), 1, -1}));
  StepBack(p.m, p.errors(), p.picture(), p.game());
  EXPECT_EQ(p.board[74], PieceCode("BP"));
  StepForward(p.m, p.errors(), p.picture(), p.game());
  EXPECT_TRUE(Shown(r) == made);
  // Line 1 still runs 1. e4 e5.
  Show(p, 1);
  RunToEnd(p.m, p.errors(), p.picture(), p.game());
  EXPECT_EQ(p.currentNodeNumber(), 2);
  EXPECT_EQ(p.board[55], PieceCode("BP"));
}

}  // namespace
}  // namespace chessrec
