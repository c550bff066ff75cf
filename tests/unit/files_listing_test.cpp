/*
 * Runs the two listing commands, ListMoves and ShowLineInfo, against a scripted keyboard and
 * checks what reaches the screen, the printer file and the host trace. Keys and snapshot requests
 * are queued first, in the order the command will use them, and one call then plays the script. A
 * ShotAtKey is taken when the command asks for the key queued after it, so moving a Type or
 * ShotAtKey line changes what the numbered shots show.
 */
#include <gtest/gtest.h>

#include "files/listing.h"
#include "files_test_rig.h"

namespace chessrec {
namespace {

using test::FilesRig;
using test::SmallGame;
using test::Snapshot;

struct ListingRig : FilesRig {
  ListingRig() {
    SmallGame(prog());
    printerFile = dir / "printer.txt";
    prog().m.printer().SetDestination(printerFile.string());
  }
  std::string Printed() const { return Read("printer.txt"); }
  std::filesystem::path printerFile;
};

TEST(ListMoves, ScreenColumnsOfAMovePair) {
  ListingRig rig;
  rig.Type("0\r");
  rig.ShotAtKey();
  rig.Type("s\r");
  rig.ShotAtKey();
  rig.Type(" ");
  rig.ShotAtKey();
  rig.Type(" ");
  ListMoves(rig.machine, rig.prog().errors(), rig.prog().picture(), rig.prog().game());
  const Snapshot& ask = rig.shot(0);
  EXPECT_EQ(ask.Panel(1), "Line number: 0");
  EXPECT_EQ(ask.Panel(2), "Screen or Printer");
  EXPECT_EQ(ask.Panel(3), "(S/P):");
  // Row and column in one number: 369 is row 3, column 69. The prompt fills columns 62 to 67, so
  // one blank lies before the answer.
  EXPECT_EQ(ask.cursorRow * 100 + ask.cursorCol, 369);

  const Snapshot& pair = rig.shot(1);
  EXPECT_EQ(pair.Panel(1), "line number 0");
  EXPECT_EQ(pair.Panel(2), "Press 'Q' to quit");
  EXPECT_EQ(pair.Panel(3), "other keys scroll");
  // Panel columns 62 to 80 are shared out exactly: three for the number, one blank, seven for
  // White, one blank, seven for Black. 3+1+7+1+7 is 19, so Black's move ends in column 80.
  EXPECT_EQ(pair.Text(4, 62, 64), " 1.");
  EXPECT_EQ(pair.Text(4, 65, 65), "");
  EXPECT_EQ(pair.Text(4, 66, 72), "E 2-E 4");
  EXPECT_EQ(pair.Text(4, 73, 73), "");
  EXPECT_EQ(pair.Text(4, 74, 80), "E 7-E 5");
  EXPECT_EQ(pair.Panel(5), "");
  // The board's text cells are not written over.
  EXPECT_EQ(pair.Text(4, 1, 61), "");

  // 2. Nf3 has no reply: the line ends, and the closing prompt follows.
  const Snapshot& end = rig.shot(2);
  EXPECT_EQ(end.Panel(5), " 2. G 1-F 3");
  EXPECT_EQ(end.Panel(6), "Any key continues");
  // Nothing of the listing stays, column 80 included.
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(rig.Screen().Text(r, 62, 80), "") << r;
}

TEST(ListMoves, LongLineScrollsTheTextArea) {
  ListingRig rig;
  Program& p = rig.prog();
  // 30 move pairs in line 0: knights out and back.
  const int squares[4][2] = {{12, 33}, {82, 63}, {33, 12}, {63, 82}};
  // A square is ten times the rank plus the file, so 12 prints as B 1 and 63 as C 6. The four
  // moves repeat every two pairs: pair 9 uses nodes 16 and 17 and starts from B 1 again, while
  // pair 30 uses nodes 58 and 59 and goes back.
  for (int i = 0; i < 60; ++i) {
    p.nodes[i] = NodeRecord{static_cast<int16_t>(i + 1),
                            0,
                            static_cast<int16_t>(squares[i % 4][0]),
                            static_cast<int16_t>(squares[i % 4][1]),
                            kEmpty,
                            PieceCode("RM"),
                            static_cast<int16_t>(i == 59 ? kNoNext : i + 1),
                            static_cast<int16_t>(i - 1)};
  }
  for (int i = 60; i < kNodeCount; ++i) p.nodes[i].lineNum = -1;
  rig.Type("0\rS\r");
  rig.Type(std::string(30, ' '));
  rig.ShotAtKey();
  rig.Type(" ");
  ListMoves(p.m, p.errors(), p.picture(), p.game());
  const Snapshot& s = rig.shot(0);
  // Pair 30 stands 21 rows below pair 9, on rows 22 and 1. A line that ends with Black's move
  // leaves an empty row before the prompt, unlike one that ends with White's.
  EXPECT_EQ(s.Panel(24), "Any key continues");
  EXPECT_EQ(s.Panel(23), "");
  EXPECT_EQ(s.Panel(22), " 30.C 3-B 1 C 6-B 8");
  EXPECT_EQ(s.Panel(1), " 9. B 1-C 3 B 8-C 6");
  EXPECT_TRUE(rig.KeysTaken());
}

// White's half of the row stays blank when the first move is Black's: 12 blanks, then the move
// from column 74. A number without nodes and an answer that is no number both list from node 0,
// though row 1 repeats the answer as typed.
TEST(ListMoves, LineThatStartsWithBlackAndAnUnknownLine) {
  const struct {
    const char* line;
    const char* row4;
  } cases[] = {
      {"1", "            C 7-C 5"},
      {"2", "            B 8-C 6"},
      {"7", " 1. E 2-E 4 E 7-E 5"},  // no node in line 7: from node 0
      {"x", " 1. E 2-E 4 E 7-E 5"},
  };
  for (const auto& c : cases) {
    ListingRig rig;
    rig.Type(std::string(c.line) + "\r");
    rig.Type("S\r");
    rig.ShotAtKey();
    rig.Type("   ");
    ListMoves(rig.machine, rig.prog().errors(), rig.prog().picture(), rig.prog().game());
    EXPECT_EQ(rig.shot(0).Panel(1), std::string("line number ") + c.line) << c.line;
    EXPECT_EQ(rig.shot(0).Panel(4), c.row4) << c.line;
  }
}

TEST(ListMoves, GameWithoutMovesListsNothing) {
  FilesRig rig;
  rig.prog().m.printer().SetDestination((rig.dir / "printer.txt").string());
  rig.Type("0\rS\r");
  rig.ShotAtKey();
  // The first blank closes the screen listing; the rest answers the second call, which prints.
  // With no move to list, the printer gets just its heading.
  rig.Type(" 0\rP\r ");
  ListMoves(rig.machine, rig.prog().errors(), rig.prog().picture(), rig.prog().game());
  ListMoves(rig.machine, rig.prog().errors(), rig.prog().picture(), rig.prog().game());
  EXPECT_EQ(rig.shot(0).Panel(4), "");
  EXPECT_EQ(rig.shot(0).Panel(5), "Any key continues");
  EXPECT_EQ(rig.Read("printer.txt"), "Printing line number 0\n");
  EXPECT_TRUE(rig.KeysTaken());
}

TEST(ListMoves, QAfterThePairEndsAtOnce) {
  for (const char* q : {"q", "Q"}) {
    ListingRig rig;
    rig.Type("0\rS\r");
    rig.Type(q);
    ListMoves(rig.machine, rig.prog().errors(), rig.prog().picture(), rig.prog().game());
    EXPECT_TRUE(rig.KeysTaken());
    for (int r = 1; r <= 24; ++r) EXPECT_EQ(rig.Screen().Text(r, 62, 79), "") << r;
  }
}

// X, an empty answer and SP are each refused and asked again. Blanks around the letter and its
// case do not matter, so " p " prints.
TEST(ListMoves, OnlySOrPIsTakenAsTheOutput) {
  ListingRig rig;
  rig.Type("0\r");
  rig.Type("X\r");
  rig.Type("\r");
  rig.Type("SP\r");
  rig.ShotAtKey();
  rig.Type(" p \r");
  rig.Type("  ");
  ListMoves(rig.machine, rig.prog().errors(), rig.prog().picture(), rig.prog().game());
  EXPECT_EQ(rig.shot(0).Panel(3), "(S/P):");  // the old answer is blanked
  EXPECT_EQ(rig.Printed(), "Printing line number 0\nE 2-E 4            E 7 - E 5\nG 1-F 3\n");
}

TEST(ListMoves, PrintedLineOfAMovePair) {
  ListingRig rig;
  rig.Type("0\rP\r");
  rig.ShotAtKey();
  rig.Type("q");
  ListMoves(rig.machine, rig.prog().errors(), rig.prog().picture(), rig.prog().game());
  EXPECT_EQ(rig.Printed(), "Printing line number 0\nE 2-E 4            E 7 - E 5\n");
  const std::string pair = "E 2-E 4            E 7 - E 5";
  EXPECT_EQ(pair.find("E 7"), 19u);  // print column 20
  EXPECT_EQ(rig.Count("print " + pair), 1);
  // Nothing of the listing on the screen while it prints.
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(rig.shot(0).Panel(r), "") << r;
}

// The fault list is used up one entry for each print attempt, and 0 lets that attempt through. A
// retried line is printed once, so the file ends up as if nothing had failed.
TEST(ListMoves, PrinterFailuresGoThroughTheHandler) {
  {
    // Off: the timeout message, any key but X tries again.
    ListingRig rig;
    rig.host.faults[FaultOp::Print] = {24};
    rig.Type("0\rP\r");
    rig.Type("k");
    rig.Type("q");
    ListMoves(rig.machine, rig.prog().errors(), rig.prog().picture(), rig.prog().game());
    EXPECT_EQ(rig.Count("error 24 retry"), 1);
    EXPECT_EQ(rig.Printed(), "Printing line number 0\nE 2-E 4            E 7 - E 5\n");
  }
  {
    ListingRig rig;
    rig.host.faults[FaultOp::Print] = {24};
    rig.Type("0\rP\r");
    rig.Type("x");
    EXPECT_THROW(ListMoves(rig.machine, rig.prog().errors(), rig.prog().picture(), rig.prog().game()), ProgramExit);
    EXPECT_EQ(rig.Printed(), "");
  }
  // The heading gets through and the first pair fails. Code 57 is retried without asking, so no
  // key is queued for it; the others wait for one.
  for (int code : {25, 27, 57}) {
    ListingRig rig;
    rig.host.faults[FaultOp::Print] = {0, code};
    rig.Type("0\rP\r");
    if (code != 57) rig.Type("k");
    rig.Type("  ");
    ListMoves(rig.machine, rig.prog().errors(), rig.prog().picture(), rig.prog().game());
    EXPECT_EQ(rig.Count("error " + std::to_string(code) + " retry"), 1) << code;
    EXPECT_EQ(rig.Printed(), "Printing line number 0\nE 2-E 4            E 7 - E 5\nG 1-F 3\n") << code;
  }
  {
    // No printer: the user goes on without it.
    ListingRig rig;
    rig.prog().m.printer().SetDestination((rig.dir / "no" / "such" / "printer").string());
    rig.Type("0\rP\r");
    // Heading and pair fail separately, and each message takes one k.
    rig.Type("kk");
    rig.Type("q");
    ListMoves(rig.machine, rig.prog().errors(), rig.prog().picture(), rig.prog().game());
    EXPECT_EQ(rig.Count("error 68 continue"), 2);
    EXPECT_EQ(rig.prog().deviceUnavailableFlag, -1);
  }
}

TEST(ShowLineInfo, OneLine) {
  FilesRig rig;
  rig.ShotAtKey();
  rig.Type(" ");
  rig.ShotAtKey();
  rig.Type(" ");
  ShowLineInfo(rig.machine, rig.prog().errors(), rig.prog().picture(), rig.prog().panel(), rig.prog().game());
  const Snapshot& s = rig.shot(0);
  EXPECT_EQ(s.Panel(1), "Any key scrolls");
  EXPECT_EQ(s.Panel(2), "Except 'Q' quits");
  EXPECT_EQ(s.Panel(3), "      line node");
  EXPECT_EQ(s.Panel(4), " 0    0    0");
  EXPECT_EQ(s.Panel(5), "");
  EXPECT_EQ(s.Panel(23), "");
  EXPECT_EQ(rig.shot(1).Panel(5), "");
  EXPECT_EQ(rig.shot(1).Panel(23), "Press Any Key To");
  EXPECT_EQ(rig.shot(1).Panel(24), "Exit This Screen");
  EXPECT_TRUE(rig.KeysTaken());
  EXPECT_EQ(rig.Screen().Panel(19), "Line Info:      I");
}

TEST(ShowLineInfo, SeveralLinesUntilTheFirstUnrecorded) {
  FilesRig rig;
  Program& p = rig.prog();
  // The third value is shown in the middle column and the second in the last: {-1, 5, 0} gives 1,
  // 0, 5. Entry 3 is left unrecorded, so the list stops before entry 4.
  p.lineInfo[1] = LineInfo{-1, 5, 0};
  p.lineInfo[2] = LineInfo{-1, 123, 1};
  p.lineInfo[4] = LineInfo{-1, 9, 2};  // after a gap: not listed
  rig.Type("  ");
  rig.ShotAtKey();
  rig.Type(" ");
  rig.ShotAtKey();
  rig.Type(" ");
  ShowLineInfo(p.m, p.errors(), p.picture(), p.panel(), p.game());
  const Snapshot& s = rig.shot(0);
  EXPECT_EQ(s.Panel(4), " 0    0    0");
  EXPECT_EQ(s.Panel(5), " 1    0    5");
  EXPECT_EQ(s.Panel(6), " 2    1    123");
  EXPECT_EQ(s.Panel(7), "");
  EXPECT_EQ(rig.shot(1).Panel(7), "");
  EXPECT_EQ(rig.shot(1).Panel(23), "Press Any Key To");
}

TEST(ShowLineInfo, QQuitsTheList) {
  FilesRig rig;
  Program& p = rig.prog();
  for (int l = 1; l <= 5; ++l) p.lineInfo[l] = LineInfo{-1, static_cast<int16_t>(l), 0};
  rig.Type(" Q");
  rig.ShotAtKey();
  rig.Type(" ");
  ShowLineInfo(p.m, p.errors(), p.picture(), p.panel(), p.game());
  EXPECT_EQ(rig.shot(0).Panel(5), " 1    0    1");
  EXPECT_EQ(rig.shot(0).Panel(6), "");
  EXPECT_EQ(rig.shot(0).Panel(23), "Press Any Key To");
}

}  // namespace
}  // namespace chessrec
