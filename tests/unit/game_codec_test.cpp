#include "files/game_codec.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../pgn/recorder.h"
#include "files/line_table.h"
#include "record/game.h"

namespace chessrec {
namespace {

using pgntest::Recorder;

// The store a new game saves before any move: node 0 the placeholder, the
// free nodes all zero bytes but for their line number.
NodeArray FreshStore() {
  NodeArray nodes{};
  for (int i = 1; i < kNodeCount; ++i) nodes[i].lineNum = -1;
  nodes[0] = NodeRecord{0, 0, 0, 0, PieceCode{}, PieceCode{}, kNoNext, kNoPrev};
  return nodes;
}

std::vector<uint8_t> Encode(const NodeArray& nodes) {
  std::vector<uint8_t> out(kGameFileBytes);
  for (int i = 0; i < kNodeCount; ++i) EncodeNode(nodes[i], out.data() + i * kNodeRecordBytes);
  return out;
}

std::vector<uint8_t> InitialHbd(int lines) {
  std::vector<uint8_t> out;
  for (int l = 0; l < lines; ++l) {
    for (PieceCode c : InitialLineCells()) {
      out.push_back(static_cast<uint8_t>(c.first()));
      out.push_back(static_cast<uint8_t>(c.second()));
    }
  }
  return out;
}

// 1. e4 e5 in line 0, and line 1 branching after 1. e4 with 1... c5.
NodeArray SmallGame() {
  NodeArray n = FreshStore();
  n[0] = NodeRecord{1, 0, 25, 45, kEmpty, PieceCode("RM"), 1, -1};
  n[1] = NodeRecord{2, 0, 75, 55, kEmpty, PieceCode("RM"), kNoNext, 0};
  n[2] = NodeRecord{2, 1, 73, 53, kEmpty, PieceCode("RM"), kNoNext, 0};
  return n;
}

struct BadGame {
  const char* name;
  std::function<void(NodeArray&)> nodes;
  std::function<void(std::vector<uint8_t>&)> bytes;
  const char* message;
};

TEST(DecodeGame, RefusesBadGameFiles) {
  using N = NodeArray;
  using B = std::vector<uint8_t>;
  const std::vector<BadGame> cases = {
      {"empty file", nullptr, [](B& b) { b.clear(); }, "Bad GAM file size"},
      {"15 bytes", nullptr, [](B& b) { b.resize(15); }, "Bad GAM file size"},
      {"16017 bytes", nullptr, [](B& b) { b.push_back(0); }, "Bad GAM file size"},
      {"line 100", [](N& n) { n[2].lineNum = 100; }, nullptr, "Node 2: bad line"},
      {"line -2 on a free node", [](N& n) { n[7].lineNum = -2; }, nullptr, "Node 7: bad line"},
      {"from -1", [](N& n) { n[1].fromSquare = -1; }, nullptr, "Node 1: bad from"},
      {"from 100", [](N& n) { n[1].fromSquare = 100; }, nullptr, "Node 1: bad from"},
      {"to 100", [](N& n) { n[1].toSquare = 100; }, nullptr, "Node 1: bad to"},
      {"next -1", [](N& n) { n[1].nextIndex = -1; }, nullptr, "Node 1: bad next"},
      {"next 1001", [](N& n) { n[1].nextIndex = 1001; }, nullptr, "Node 1: bad next"},
      {"next to a free node", [](N& n) { n[1].nextIndex = 5; }, nullptr, "Node 1: bad next"},
      {"prev -2", [](N& n) { n[1].prevIndex = -2; }, nullptr, "Node 1: bad prev"},
      {"prev 1000", [](N& n) { n[1].prevIndex = 1000; }, nullptr, "Node 1: bad prev"},
      {"material not a piece", [](N& n) { n[1].material = PieceCode("KO"); }, nullptr, "Node 1: bad material"},
      {"special unknown", [](N& n) { n[1].special = PieceCode("XX"); }, nullptr, "Node 1: bad special"},
      {"promotion to a king", [](N& n) { n[1].special = PieceCode("PK"); }, nullptr, "Node 1: bad special"},
      {"node 0 holding a move, bad special", [](N& n) { n[0].special = PieceCode{}; }, nullptr, "Node 0: bad special"},
      {"a move leading to itself", [](N& n) { n[1].nextIndex = 1; }, nullptr, "Node 1: next loop"},
      {"two moves leading to each other", [](N& n) { n[1].nextIndex = 0; }, nullptr, "Node 0: next loop"},
      // Nothing the recorder writes: a square off the board, a link into another line,
      // numbers that do not grow by one along a line.
      {"from the border cell 98", [](N& n) { n[1].fromSquare = 98; }, nullptr, "Node 1: bad square"},
      {"to the border cell 10", [](N& n) { n[0].toSquare = 10; }, nullptr, "Node 0: bad square"},
      {"a move of square 0", [](N& n) { n[2].fromSquare = 0; }, nullptr, "Node 2: bad square"},
      {"next into another line", [](N& n) { n[0].nextIndex = 2; }, nullptr, "Node 0: bad next line"},
      {"next with the same number", [](N& n) { n[1].nodeNum = 1; }, nullptr, "Node 0: bad next number"},
      {"next skipping a number", [](N& n) { n[1].nodeNum = 3; }, nullptr, "Node 0: bad next number"},
      {"move number 0 beside node 0", [](N& n) { n[2].nodeNum = 0; }, nullptr, "Node 2: bad number"},
  };
  for (const BadGame& c : cases) {
    SCOPED_TRACE(c.name);
    NodeArray nodes = SmallGame();
    if (c.nodes) c.nodes(nodes);
    std::vector<uint8_t> bytes = Encode(nodes);
    if (c.bytes) c.bytes(bytes);
    GameImage out;
    out.highestLine = 42;  // a refused load leaves the game in memory alone
    const auto err = DecodeGame(bytes, InitialHbd(2), true, out);
    ASSERT_TRUE(err.has_value());
    EXPECT_EQ(*err, c.message);
    EXPECT_EQ(out.highestLine, 42);
  }
}

TEST(DecodeGame, RefusesRandomBytesInRecordedLinesOnly) {
  const std::vector<uint8_t> gam = Encode(SmallGame());  // lines 0 and 1 recorded
  struct Case {
    const char* name;
    size_t record;  // 0-based record of the line file
    const char* code;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"junk on a square of line 0", 0 * 78 + (45 - 11), "\x01\x02", true},
      {"KO on a square of line 1", 1 * 78 + (45 - 11), "KO", true},
      {"a piece on a border cell", 0 * 78 + (19 - 11), "WP", true},
      {"empty on a border cell", 1 * 78 + (80 - 11), "MT", true},
      {"junk on line 2, beyond the recorded ones", 2 * 78 + (45 - 11), "??", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> hbd = InitialHbd(3);
    hbd[c.record * 2] = static_cast<uint8_t>(c.code[0]);
    hbd[c.record * 2 + 1] = static_cast<uint8_t>(c.code[1]);
    GameImage out;
    const auto err = DecodeGame(gam, hbd, true, out);
    EXPECT_EQ(err.has_value(), c.refused) << err.value_or("");
    if (!c.refused) {
      EXPECT_EQ(out.lineCells[2], InitialLineCells());
    }
  }
}

TEST(DecodeGame, FreshStoreLoadsWithoutLineFile) {
  NodeArray nodes = FreshStore();
  nodes[0].material = PieceCode{'\xff', '\x00'};  // the reset leaves them as they were
  nodes[0].special = PieceCode{'?', '?'};
  GameImage out;
  ASSERT_EQ(DecodeGame(Encode(nodes), {}, false, out), std::nullopt);
  EXPECT_EQ(out.highestLine, 0);
  EXPECT_TRUE(out.lines[0].recorded);
  EXPECT_FALSE(out.lines[1].recorded);
  EXPECT_EQ(out.lines[0].firstNode, -1);  // the placeholder is no move
  for (int line = 0; line < kLineCount; ++line) EXPECT_EQ(out.lineCells[line], InitialLineCells());
}

// A save writes every recorded line: a line file without them is the old file beside a newer
// node file (a save cut off), not this game's.
TEST(DecodeGame, LineFileShorterThanTheGameIsRefused) {
  NodeArray nodes = SmallGame();
  std::vector<uint8_t> hbd = InitialHbd(1);
  hbd.push_back('B');  // line 1 cut off after one and a half records
  hbd.push_back('R');
  hbd.push_back('M');
  GameImage out;
  EXPECT_EQ(DecodeGame(Encode(nodes), hbd, true, out), "Line file does not fit");
  hbd.pop_back();
  EXPECT_EQ(DecodeGame(Encode(nodes), hbd, true, out), "Line file does not fit");
}

// The table of line starts after the cells: lines without a move come back with their branch;
// a table that cannot be read, or that names a move not there, refuses the file.
TEST(DecodeGame, TheTableOfLineStarts) {
  const std::vector<LineStartEntry> three = {{-1, 0, 0, -1, 1, 0}, {0, 1, 0, 0, 1, 0}, {1, 2, 0, -1, 1, 0}};
  struct Case {
    const char* name;
    std::function<void(std::vector<LineStartEntry>&)> table;
    std::function<void(std::vector<uint8_t>&)> bytes;
    const char* message;  // nullptr: loads
  } cases[] = {
      {"sound", {}, {}, nullptr},
      {"a highest line past 99",
       {},
       [](std::vector<uint8_t>& b) { b[b.size() - 4] = 150; },
       "Line file: bad line table"},
      {"longer than the file",
       {},
       [](std::vector<uint8_t>& b) { b.erase(b.begin(), b.end() - 20); },
       "Line file: bad line table"},
      {"a branch on a free node", [](auto& t) { t[2].branchNode = 7; }, {}, "Line 2: bad start"},
      {"a branch of another number", [](auto& t) { t[2].branchNodeNumber = 3; }, {}, "Line 2: bad start"},
      {"the side against the number", [](auto& t) { t[1].whiteToMove = -1; }, {}, "Line 1: bad start"},
      {"a start past the record's last move",
       [](auto& t) {
         t[1].branchNode = -1;
         t[1].branchNodeNumber = 1001;
       },
       {},
       "Line 1: bad start"},
      {"fewer lines than the nodes use", [](auto& t) { t.resize(1); }, {}, "Line file does not fit"},
      // Line 0 starts at White's move (0) or, Black to move, at White's half-move before it (1).
      {"the game's start past Black's first move", [](auto& t) { t[0].branchNodeNumber = 2; }, {}, "Line 0: bad start"},
      {"the game's start with Black to move, against the number",
       [](auto& t) { t[0].whiteToMove = 0; },
       {},
       "Line 0: bad start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<LineStartEntry> table = three;
    if (c.table) c.table(table);
    std::vector<uint8_t> hbd = InitialHbd(3);
    const std::vector<uint8_t> encoded = EncodeLineTable(table);
    hbd.insert(hbd.end(), encoded.begin(), encoded.end());
    if (c.bytes) c.bytes(hbd);
    GameImage out;
    const auto err = DecodeGame(Encode(SmallGame()), hbd, true, out);
    if (c.message) {
      EXPECT_EQ(err, c.message);
      continue;
    }
    ASSERT_EQ(err, std::nullopt);
    EXPECT_EQ(out.highestLine, 2);
    EXPECT_TRUE(out.lines[2].recorded);
    EXPECT_EQ(out.lines[2].branchNode, 1);
    EXPECT_EQ(out.lines[2].branchNodeNumber, 2);
    EXPECT_EQ(out.lines[2].firstNode, -1);
    EXPECT_EQ(out.lines[1].firstNode, 2);
  }
}

// What a take-back leaves: a freed node keeps its squares and codes, and a
// variation's first move may still name it; after reuse, predecessor links
// may even run in a circle.
TEST(DecodeGame, AcceptsTakeBackLeftovers) {
  Recorder r;
  r.Move("e2", "e4").Move("e7", "e5");  // nodes 0, 1
  r.LineUp().Move("d2", "d4");          // line 1 after 1... e5: node 2
  r.LineDown().StepForward().StepForward();
  r.TakeBack();  // frees node 1 (1... e5), the last move of line 0
  NodeArray nodes = r.Nodes();
  ASSERT_EQ(nodes[1].lineNum, -1);
  ASSERT_EQ(nodes[1].toSquare, 55);   // its squares stay until the node is used again
  ASSERT_EQ(nodes[2].prevIndex, -1);  // the take-back unlinks it; earlier versions kept the link:
  nodes[2].prevIndex = 1;
  nodes[5] = NodeRecord{-7, -1, 999, -999, PieceCode("zz"), PieceCode("!!"), 4321, -321};
  GameImage out;
  ASSERT_EQ(DecodeGame(Encode(nodes), r.Hbd(), true, out), std::nullopt);
  EXPECT_EQ(out.lines[1].firstNode, 2);
  EXPECT_EQ(out.lines[1].branchNode, -1);
  EXPECT_EQ(out.lines[1].branchNodeNumber, 2);  // 2. d4 follows move 2
  EXPECT_EQ(out.lines[1].parentLine, 0);

  nodes[2].prevIndex = 3;  // predecessors in a circle: 2 -> 3 -> 2
  nodes[3] = NodeRecord{4, 1, 12, 33, kEmpty, PieceCode("RM"), kNoNext, 2};
  nodes[2].nextIndex = 3;
  ASSERT_EQ(DecodeGame(Encode(nodes), r.Hbd(), true, out), std::nullopt);
}

TEST(DecodeGame, RecorderSaveRoundTripsWithLines) {
  Recorder r;
  r.Move("e2", "e4").Move("e7", "e5").Move("g1", "f3").Move("b8", "c6");
  r.StepBack().LineUp().Move("d7", "d6").Move("d2", "d4");  // line 1 after 2. Nf3
  r.StepBack().LineUp().Move("f1", "c4");                   // line 2 after 2... d6
  const std::vector<uint8_t> gam = r.Gam();
  const std::vector<uint8_t> hbd = r.Hbd();
  ASSERT_EQ(hbd.size(), 3u * 156u);
  GameImage out;
  ASSERT_EQ(DecodeGame(gam, hbd, true, out), std::nullopt);
  EXPECT_EQ(Encode(out.nodes), gam);
  for (int line = 0; line <= 2; ++line) {
    for (int k = 0; k < kLineCells; ++k) {
      EXPECT_EQ(out.lineCells[line][k].first(), static_cast<char>(hbd[(line * 78 + k) * 2]));
      EXPECT_EQ(out.lineCells[line][k].second(), static_cast<char>(hbd[(line * 78 + k) * 2 + 1]));
    }
  }
  EXPECT_EQ(out.highestLine, 2);
  struct Expect {
    int line, first, branchNode, branchNumber, parent;
  };
  for (const Expect& e : {Expect{0, 0, -1, 0, 0}, Expect{1, 4, 2, 3, 0}, Expect{2, 6, 4, 4, 1}}) {
    SCOPED_TRACE(e.line);
    EXPECT_TRUE(out.lines[e.line].recorded);
    EXPECT_EQ(out.lines[e.line].firstNode, e.first);
    EXPECT_EQ(out.lines[e.line].branchNode, e.branchNode);
    EXPECT_EQ(out.lines[e.line].branchNodeNumber, e.branchNumber);
    EXPECT_EQ(out.lines[e.line].parentLine, e.parent);
  }
  EXPECT_FALSE(out.lines[3].recorded);
}

// The game written, read back into a game of its own and written again: the same bytes, so a
// save of a loaded game changes nothing. table: the line file ends in the table of starts.
struct Played {
  const char* name;
  std::function<void(Recorder&)> play;
  bool table;
};

TEST(EncodeGame, WhatIsReadBackIsWrittenAgainByteForByte) {
  const Played cases[] = {
      {"a new game", [](Recorder&) {}, false},
      {"variations",
       [](Recorder& r) {
         r.Move("e2", "e4").Move("e7", "e5").Move("g1", "f3").Move("b8", "c6");
         r.StepBack().LineUp().Move("d7", "d6").Move("d2", "d4");
         r.StepBack().LineUp().Move("f1", "c4");
       },
       false},
      {"a line without a move", [](Recorder& r) { r.Move("e2", "e4").LineUp(); }, true},
      {"a line whose branch move was taken back",
       [](Recorder& r) {
         r.Move("e2", "e4").Move("e7", "e5");
         r.LineUp().Move("d2", "d4");
         r.LineDown().StepForward().StepForward().TakeBack();
       },
       false},
      {"a line 0 with its own move number and clock",
       [](Recorder& r) {
         r.Move("e2", "e4");
         r.prog().lineInfo[0].fullmove = 12;
         r.prog().lineInfo[0].halfmoveClock = 3;
       },
       true},
      {"a promotion, castling and en passant",
       [](Recorder& r) {
         r.Move("e2", "e4").Move("a7", "a6").Move("e4", "e5").Move("d7", "d5").Move("e5", "d6");
         r.Move("a6", "a5").Move("d6", "c7").Move("a5", "a4").Move("c7", "b8", 'N');
         r.Move("a4", "a3").Move("g1", "f3").Move("a3", "b2").Move("f1", "e2").Move("h7", "h6").Move("e1", "g1");
       },
       false},
  };
  for (const Played& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder r;
    c.play(r);
    const GameFileBytes first = EncodeGame(r.prog());
    EXPECT_EQ(first.gam, r.Gam());
    const std::vector<uint8_t> cells = r.Hbd();
    ASSERT_GE(first.hbd.size(), cells.size());
    EXPECT_TRUE(std::equal(cells.begin(), cells.end(), first.hbd.begin()));
    const bool table = first.hbd.size() > cells.size();
    EXPECT_EQ(table, c.table);
    if (table) {
      EXPECT_EQ(std::string(first.hbd.end() - 2, first.hbd.end()), "LN");
    }

    auto image = std::make_unique<GameImage>();
    ASSERT_EQ(DecodeGame(first.gam, first.hbd, true, *image), std::nullopt);
    auto back = std::make_unique<Game>();
    CopyImageIntoGame(*image, *back);
    const GameFileBytes again = EncodeGame(*back);
    EXPECT_EQ(again.gam, first.gam);
    EXPECT_EQ(again.hbd, first.hbd);
  }
}

// A save keeps the lines of the file it replaces past the game's own, never its table of
// starts, and never more than 100 lines of them.
TEST(EncodeGame, TheReplacedLineFileKeepsItsLinesPastTheGamesOwn) {
  Recorder r;
  r.Move("e2", "e4").LineUp();  // lines 0 and 1, the table after them
  const GameFileBytes own = EncodeGame(r.prog());
  const std::size_t ownCells = 2 * kLineCells * kLineFileRecordBytes;
  const std::vector<uint8_t> table(own.hbd.begin() + static_cast<long>(ownCells), own.hbd.end());
  ASSERT_FALSE(table.empty());

  // Lines of a marked filler, so each byte tells where it came from.
  auto lines = [](int count) {
    std::vector<uint8_t> bytes(static_cast<std::size_t>(count) * kLineCells * kLineFileRecordBytes);
    for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<uint8_t>('a' + k % 26);
    return bytes;
  };
  const std::vector<uint8_t> three = lines(3);
  std::vector<uint8_t> threeWithTable = three;
  const std::vector<uint8_t> oldTable = EncodeLineTable(std::vector<LineStartEntry>(3));
  threeWithTable.insert(threeWithTable.end(), oldTable.begin(), oldTable.end());
  const std::vector<uint8_t> huge = lines(kLineCount + 5);

  struct Case {
    const char* name;
    std::vector<uint8_t> replaced;
    std::size_t keptLines;  // lines of the game's own and the replaced file's, before the table
  } cases[] = {
      {"none", {}, 2},
      {"one line", lines(1), 2},
      {"three lines", three, 3},
      {"three lines and their table", threeWithTable, 3},
      {"more than 100 lines", huge, kLineCount},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GameFileBytes saved = EncodeGame(r.prog(), c.replaced);
    std::vector<uint8_t> expected(own.hbd.begin(), own.hbd.begin() + static_cast<long>(ownCells));
    const std::size_t keptBytes = c.keptLines * kLineCells * kLineFileRecordBytes;
    if (keptBytes > ownCells)
      expected.insert(expected.end(), c.replaced.begin() + static_cast<long>(ownCells),
                      c.replaced.begin() + static_cast<long>(keptBytes));
    expected.insert(expected.end(), table.begin(), table.end());
    EXPECT_EQ(saved.hbd, expected);
    EXPECT_EQ(saved.gam, own.gam);
  }
}

}  // namespace
}  // namespace chessrec
