#include "files/game_image.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "../pgn/recorder.h"
#include "files/line_table.h"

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

TEST(ParseGame, RefusesBadGameFiles) {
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
    const auto err = ParseGame(bytes, InitialHbd(2), true, out);
    ASSERT_TRUE(err.has_value());
    EXPECT_EQ(*err, c.message);
    EXPECT_EQ(out.highestLine, 42);
  }
}

TEST(ParseGame, RefusesRandomBytesInRecordedLinesOnly) {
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
    const auto err = ParseGame(gam, hbd, true, out);
    EXPECT_EQ(err.has_value(), c.refused) << err.value_or("");
    if (!c.refused) {
      EXPECT_EQ(out.lineCells[2], InitialLineCells());
    }
  }
}

TEST(ParseGame, FreshStoreLoadsWithoutLineFile) {
  NodeArray nodes = FreshStore();
  nodes[0].material = PieceCode{'\xff', '\x00'};  // the reset leaves them as they were
  nodes[0].special = PieceCode{'?', '?'};
  GameImage out;
  ASSERT_EQ(ParseGame(Encode(nodes), {}, false, out), std::nullopt);
  EXPECT_EQ(out.highestLine, 0);
  EXPECT_TRUE(out.lines[0].recorded);
  EXPECT_FALSE(out.lines[1].recorded);
  EXPECT_EQ(out.lines[0].firstNode, -1);  // the placeholder is no move
  for (int line = 0; line < kLineCount; ++line) EXPECT_EQ(out.lineCells[line], InitialLineCells());
}

// A save writes every recorded line: a line file without them is the old file beside a newer
// node file (a save cut off), not this game's.
TEST(ParseGame, LineFileShorterThanTheGameIsRefused) {
  NodeArray nodes = SmallGame();
  std::vector<uint8_t> hbd = InitialHbd(1);
  hbd.push_back('B');  // line 1 cut off after one and a half records
  hbd.push_back('R');
  hbd.push_back('M');
  GameImage out;
  EXPECT_EQ(ParseGame(Encode(nodes), hbd, true, out), "Line file does not fit");
  hbd.pop_back();
  EXPECT_EQ(ParseGame(Encode(nodes), hbd, true, out), "Line file does not fit");
}

// The table of line starts after the cells: lines without a move come back with their branch;
// a table that cannot be read, or that names a move not there, refuses the file.
TEST(ParseGame, TheTableOfLineStarts) {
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
    const auto err = ParseGame(Encode(SmallGame()), hbd, true, out);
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
TEST(ParseGame, AcceptsTakeBackLeftovers) {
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
  ASSERT_EQ(ParseGame(Encode(nodes), r.Hbd(), true, out), std::nullopt);
  EXPECT_EQ(out.lines[1].firstNode, 2);
  EXPECT_EQ(out.lines[1].branchNode, -1);
  EXPECT_EQ(out.lines[1].branchNodeNumber, 2);  // 2. d4 follows move 2
  EXPECT_EQ(out.lines[1].parentLine, 0);

  nodes[2].prevIndex = 3;  // predecessors in a circle: 2 -> 3 -> 2
  nodes[3] = NodeRecord{4, 1, 12, 33, kEmpty, PieceCode("RM"), kNoNext, 2};
  nodes[2].nextIndex = 3;
  ASSERT_EQ(ParseGame(Encode(nodes), r.Hbd(), true, out), std::nullopt);
}

TEST(ParseGame, RecorderSaveRoundTripsWithLines) {
  Recorder r;
  r.Move("e2", "e4").Move("e7", "e5").Move("g1", "f3").Move("b8", "c6");
  r.StepBack().LineUp().Move("d7", "d6").Move("d2", "d4");  // line 1 after 2. Nf3
  r.StepBack().LineUp().Move("f1", "c4");                   // line 2 after 2... d6
  const std::vector<uint8_t> gam = r.Gam();
  const std::vector<uint8_t> hbd = r.Hbd();
  ASSERT_EQ(hbd.size(), 3u * 156u);
  GameImage out;
  ASSERT_EQ(ParseGame(gam, hbd, true, out), std::nullopt);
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

}  // namespace
}  // namespace chessrec
