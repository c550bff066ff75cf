// The position and the record on their own, with no host and no machine: every special move
// made and taken back gives back the game as it was, and what each call says it changed is
// exactly what changed on the board.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "chess/position.h"
#include "files/game_codec.h"
#include "record/game.h"
#include "record/game_record.h"
#include "record/lines.h"
#include "record/make_move.h"
#include "record/stepping.h"

namespace chessrec {
namespace {

int Sq(const char* name) { return SquareOf(name[0] - 'a' + 1, name[1] - '0'); }

// A new game as the program starts one, from `board` with White to move.
Game NewGame(const Board& board) {
  Game g;
  g.board = board;
  ResetNodeStore(g);
  for (int l = 0; l < kLineCount; ++l) g.lineStarts[l][11] = kNotInUse;
  g.lineInfo[0].recorded = -1;
  for (int l = 0; l < kLineCount; ++l) g.lineInfo[l].branchNode = kNoBranch;
  g.lineStarts[0] = CellsOf(board);
  g.lineStarts[0][89] = PieceCode("00");
  g.lineStarts[0][90] = PieceCode("00");
  g.whiteToMove = -1;
  g.movesStale = -1;
  return g;
}

Board InitialBoard() {
  Board b;
  for (int c = 0; c <= 99; ++c) b[c] = InitialCode(c);
  return b;
}

// Kings on e1 and e8, white pawns on b7 and c7, black pawns on b2 and c2, rooks beside them to
// be taken.
Board PromotionBoard() {
  Board b;
  for (int c = 0; c <= 99; ++c) b[c] = IsPlayingSquare(c) ? kEmpty : kOffBoard;
  b[Sq("e1")] = PieceCode("WK");
  b[Sq("e8")] = PieceCode("BK");
  b[Sq("b7")] = PieceCode("WP");
  b[Sq("a8")] = PieceCode("BR");
  b[Sq("b2")] = PieceCode("BP");
  b[Sq("a1")] = PieceCode("WR");
  return b;
}

// Applies the edits, in order, to a board as it was before them.
Board Applied(Board b, const BoardEdits& e) {
  for (int i = 0; i < e.count; ++i) {
    EXPECT_EQ(b[e.squares[i].square], e.squares[i].before) << "square " << e.squares[i].square;
    b[e.squares[i].square] = e.squares[i].after;
  }
  return b;
}

// Per square, the pieces whose pictures an exclusive-or drawing of the edits leaves drawn once
// more or less: the slide draws its piece on both squares and the settled-on square's old piece,
// each toggle its piece.
using Pictures = std::map<int, std::map<std::string, int>>;
void Flip(Pictures& p, int square, PieceCode code) {
  if (IsPiece(code)) p[square][code.str()] ^= 1;
}
Pictures Drawn(const BoardEdits& e) {
  Pictures p;
  if (e.slideFrom != 0) {
    Flip(p, e.slideFrom, e.slid);
    Flip(p, e.slideTo, e.slid);
    Flip(p, e.slideTo, e.slideToWas);
  }
  for (int i = 0; i < e.toggleCount; ++i) Flip(p, e.toggles[i].square, e.toggles[i].code);
  return p;
}
// What the screen must change by to go from showing `before` to showing `after`.
Pictures Changed(const Board& before, const Board& after) {
  Pictures p;
  for (int s = 11; s <= 88; ++s) {
    if (before[s] == after[s]) continue;
    Flip(p, s, before[s]);
    Flip(p, s, after[s]);
  }
  return p;
}
void Prune(Pictures& p) {
  for (auto& [square, codes] : p) std::erase_if(codes, [](const auto& c) { return c.second == 0; });
  std::erase_if(p, [](const auto& s) { return s.second.empty(); });
}
void ExpectShownAsChanged(const Board& before, const Board& after, const BoardEdits& e) {
  EXPECT_EQ(Applied(before, e), after) << "the edits are not the board's difference";
  Pictures drawn = Drawn(e), changed = Changed(before, after);
  Prune(drawn);
  Prune(changed);
  EXPECT_EQ(drawn, changed) << "the pictures drawn are not the board's difference";
}

// The position and the record, every field a move can touch.
struct Snapshot {
  explicit Snapshot(const Game& g) : board(g.board), whiteToMove(g.whiteToMove), record(g), lines(g) {}
  bool operator==(const Snapshot&) const = default;
  Board board;
  int16_t whiteToMove;
  GameRecord record;
  Lines lines;
};

// What a node holds that anything reads: a free node only its being free, node 0's placeholder
// only its numbers and links.
bool SameInUse(const NodeRecord& a, const NodeRecord& b) {
  if (a.lineNum == -1 || b.lineNum == -1) return a.lineNum == b.lineNum;
  if (a.nodeNum == 0 && b.nodeNum == 0 && a.lineNum == 0 && b.lineNum == 0)
    return a.fromSquare == b.fromSquare && a.toSquare == b.toSquare && a.nextIndex == b.nextIndex &&
           a.prevIndex == b.prevIndex;
  return a == b;
}

// The first field that differs, or "nothing". `inUse`: not what nothing reads, which a move
// taken back leaves as the move made it: a free node's fields, node 0's placeholder's codes, the
// cache's codes and links (only its numbers and squares are read).
std::string Difference(const Snapshot& a, const Snapshot& b, bool inUse = false) {
  for (int s = 0; s <= 99; ++s)
    if (a.board[s] != b.board[s]) return "board square " + std::to_string(s);
  if (a.whiteToMove != b.whiteToMove) return "whiteToMove";
  for (int i = 0; i < kNodeCount; ++i) {
    const NodeRecord &x = a.record.nodes[i], &y = b.record.nodes[i];
    if (inUse ? !SameInUse(x, y) : !(x == y)) return "node " + std::to_string(i);
  }
  if (a.record.currentNode != b.record.currentNode) return "currentNode";
  NodeRecord x = a.record.nodeCache, y = b.record.nodeCache;
  if (inUse) {
    x.material = y.material;
    x.special = y.special;
    x.nextIndex = y.nextIndex;
    x.prevIndex = y.prevIndex;
  }
  if (!(x == y)) return "nodeCache";
  if (a.record.noMoveBehind != b.record.noMoveBehind) return "noMoveBehind";
  for (int l = 0; l < kLineCount; ++l) {
    if (!(a.lines.lineStarts[l] == b.lines.lineStarts[l])) return "lineStarts " + std::to_string(l);
    if (!(a.lines.lineInfo[l] == b.lines.lineInfo[l])) return "lineInfo " + std::to_string(l);
  }
  if (a.lines.currentLine != b.lines.currentLine) return "currentLine";
  if (a.lines.highestLine != b.lines.highestLine) return "highestLine";
  return "nothing";
}

// A move as a drop makes it: the table built, the move allowed, the piece put on its target,
// then recorded, asking for `chosen` when it promotes. The edits of the record's calls, applied
// to the board as the drop left it, must give the board recorded.
void Play(Game& g, const char* from, const char* to, char chosen = 0) {
  const int f = Sq(from), t = Sq(to);
  SCOPED_TRACE(std::string(from) + "-" + to);
  GenerateMoves(g, LastMove(g));
  ASSERT_TRUE(MoveAllowed(g, f, t, g.board[f].colour()));
  const PieceCode captured = g.board[t];
  g.board[t] = g.board[f];
  g.board[f] = kEmpty;
  const Board dropped = g.board;
  BoardEdits e = RecordMove(g, f, t, captured);
  ASSERT_EQ(e.refusal, Refusal::kNone);
  if (IsPiece(e.promotionAskedFor)) {
    ASSERT_NE(chosen, 0) << "a promotion asks for its piece";
    EXPECT_EQ(e.promotionSquare, t);
    EXPECT_EQ(g.board, dropped) << "nothing is shown before the piece is chosen";
    const PieceCode piece(e.promotionAskedFor.colour(), chosen);
    e = e.promotionStored ? CompletePromotion(g, piece) : RecordMove(g, f, t, captured, piece);
    ASSERT_EQ(e.refusal, Refusal::kNone);
  }
  ExpectShownAsChanged(dropped, g.board, e);
  g.whiteToMove = static_cast<int16_t>(~g.whiteToMove);
}

void Back(Game& g) {
  const Board before = g.board;
  const BoardEdits e = StepBack(g);
  ExpectShownAsChanged(before, g.board, e);
}

struct Case {
  const char* name;
  Board (*start)();
  // The moves before the one made and taken back, and what else leads up to it.
  std::vector<const char*> before;
  void (*then)(Game&);
  const char *from, *to;
  char chosen;
  PieceCode special;
  // The move starts a variation: the line it started stays, as V records it.
  bool startsVariation;
};

void Nothing(Game&) {}

const Case kCases[] = {
    {"white castles short",
     InitialBoard,
     {"e2", "e4", "e7", "e5", "g1", "f3", "b8", "c6", "f1", "c4", "g8", "f6"},
     Nothing,
     "e1",
     "g1",
     0,
     PieceCode("CK"),
     false},
    {"white castles long",
     InitialBoard,
     {"d2", "d4", "d7", "d5", "b1", "c3", "b8", "c6", "c1", "f4", "c8", "f5", "d1", "d2", "d8", "d7"},
     Nothing,
     "e1",
     "c1",
     0,
     PieceCode("CQ"),
     false},
    {"black castles short",
     InitialBoard,
     {"e2", "e4", "e7", "e5", "g1", "f3", "g8", "f6", "f1", "c4", "f8", "c5", "b1", "c3"},
     Nothing,
     "e8",
     "g8",
     0,
     PieceCode("CK"),
     false},
    {"black castles long",
     InitialBoard,
     {"d2", "d4", "d7", "d5", "b1", "c3", "b8", "c6", "c1", "f4", "c8", "f5", "d1", "d2", "d8", "d7", "a2", "a3"},
     Nothing,
     "e8",
     "c8",
     0,
     PieceCode("CQ"),
     false},
    {"white takes en passant",
     InitialBoard,
     {"e2", "e4", "a7", "a6", "e4", "e5", "d7", "d5"},
     Nothing,
     "e5",
     "d6",
     0,
     PieceCode("EP"),
     false},
    {"black takes en passant",
     InitialBoard,
     {"a2", "a3", "e7", "e5", "a3", "a4", "e5", "e4", "d2", "d4"},
     Nothing,
     "e4",
     "d3",
     0,
     PieceCode("EP"),
     false},
    {"promotion to a queen", PromotionBoard, {}, Nothing, "b7", "b8", 'Q', PieceCode("PQ"), false},
    {"promotion to a rook", PromotionBoard, {}, Nothing, "b7", "b8", 'R', PieceCode("PR"), false},
    {"promotion to a bishop", PromotionBoard, {}, Nothing, "b7", "b8", 'B', PieceCode("PB"), false},
    {"promotion to a knight", PromotionBoard, {}, Nothing, "b7", "b8", 'N', PieceCode("PN"), false},
    {"promotion to a queen taking", PromotionBoard, {}, Nothing, "b7", "a8", 'Q', PieceCode("PQ"), false},
    {"promotion to a rook taking", PromotionBoard, {}, Nothing, "b7", "a8", 'R', PieceCode("PR"), false},
    {"promotion to a bishop taking", PromotionBoard, {}, Nothing, "b7", "a8", 'B', PieceCode("PB"), false},
    {"promotion to a knight taking", PromotionBoard, {}, Nothing, "b7", "a8", 'N', PieceCode("PN"), false},
    {"black promotion taking", PromotionBoard, {"e1", "d1"}, Nothing, "b2", "a1", 'Q', PieceCode("PQ"), false},
    {"the game's first move", InitialBoard, {}, Nothing, "e2", "e4", 0, PieceCode("RM"), false},
    {"a move that starts a variation",
     InitialBoard,
     {"e2", "e4", "e7", "e5"},
     Back,
     "d7",
     "d5",
     0,
     PieceCode("RM"),
     true},
    {"a variation's move that promotes", PromotionBoard, {"b7", "b8"}, Back, "b7", "a8", 'N', PieceCode("PN"), true},
    {"the line's promotion to another piece",
     PromotionBoard,
     {"b7", "b8"},
     Back,
     "b7",
     "b8",
     'R',
     PieceCode("PR"),
     true},
    {"a line's first move", InitialBoard, {"e2", "e4"}, RecordNewLine, "e7", "e5", 0, PieceCode("RM"), false},
    {"a line's first move takes en passant",
     InitialBoard,
     {"e2", "e4", "a7", "a6", "e4", "e5", "d7", "d5"},
     RecordNewLine,
     "e5",
     "d6",
     0,
     PieceCode("EP"),
     false},
};

void MadeAndTakenBack(Game& g, const Case& c) {
  Play(g, c.from, c.to, c.chosen);
  EXPECT_EQ(g.nodes[g.currentNode].special, c.special);
  const Board before = g.board;
  const BoardEdits e = TakeBack(g);
  ASSERT_EQ(e.refusal, Refusal::kNone);
  ExpectShownAsChanged(before, g.board, e);
}

TEST(PureRecord, EverySpecialMoveTakenBackGivesBackTheGame) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Game g = NewGame(c.start());
    for (size_t i = 0; i + 1 < c.before.size(); i += 2) Play(g, c.before[i], c.before[i + 1], 'Q');
    c.then(g);
    Game expected = g;
    // Taken back, a variation's line stays, started at that position as V starts one.
    if (c.startsVariation) RecordNewLine(expected);

    MadeAndTakenBack(g, c);
    EXPECT_EQ(Difference(Snapshot(g), Snapshot(expected), true), "nothing");

    // The node the move went into keeps what a free node is not read for: from now on every
    // byte comes back.
    const Snapshot again(g);
    MadeAndTakenBack(g, c);
    EXPECT_EQ(Difference(Snapshot(g), again), "nothing");
    EXPECT_TRUE(Snapshot(g) == again);
  }
}

// A refused move or take-back changes nothing and shows nothing.
TEST(PureRecord, RefusalsChangeNothing) {
  struct Refused {
    const char* name;
    void (*setUp)(Game&);
    BoardEdits (*attempt)(Game&);
    Refusal why;
  };
  const Refused cases[] = {
      {"a take-back of a move others follow",
       [](Game& g) {
         Play(g, "e2", "e4");
         Play(g, "e7", "e5");
         Back(g);
       },
       [](Game& g) { return TakeBack(g); }, Refusal::kNotLastMove},
      {"a variation with every line in use",
       [](Game& g) {
         Play(g, "e2", "e4");
         Play(g, "e7", "e5");
         Back(g);
         g.highestLine = kLineCount - 1;
       },
       [](Game& g) {
         g.board[Sq("d5")] = g.board[Sq("d7")];
         g.board[Sq("d7")] = kEmpty;
         return RecordMove(g, Sq("d7"), Sq("d5"), kEmpty);
       },
       Refusal::kLinesFull},
      {"a move with the record full",
       [](Game& g) {
         Play(g, "e2", "e4");
         for (int i = 1; i < kNodeCount - 1; ++i) g.nodes[i].lineNum = 7;
       },
       [](Game& g) {
         g.board[Sq("e5")] = g.board[Sq("e7")];
         g.board[Sq("e7")] = kEmpty;
         return RecordMove(g, Sq("e7"), Sq("e5"), kEmpty);
       },
       Refusal::kRecordFull},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    Game g = NewGame(InitialBoard());
    c.setUp(g);
    const Snapshot before(g);
    const BoardEdits e = c.attempt(g);
    EXPECT_EQ(e.refusal, c.why);
    EXPECT_EQ(e.count, 0);
    EXPECT_EQ(e.toggleCount, 0);
    EXPECT_EQ(e.slideFrom, 0);
    const GameRecord record = g;
    const Lines lines = g;
    EXPECT_TRUE(record == before.record && lines == before.lines) << Difference(Snapshot(g), before);
  }
}

// The first moves of all lines found in one pass are those each line's own look-up finds, on
// stores of many lines with links into other lines, out of range and to free nodes.
TEST(PureRecord, FirstMovesOfAllLinesAreEachLinesFirstMove) {
  std::mt19937 rnd(28);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    const int lines = 1 + static_cast<int>(rnd() % kLineCount);
    std::vector<NodeRecord> nodes(kNodeCount);
    for (NodeRecord& n : nodes) {
      n.lineNum = static_cast<int16_t>(static_cast<int>(rnd() % (lines + 1)) - 1);
      n.nodeNum = static_cast<int16_t>(rnd() % 3);
      n.prevIndex = static_cast<int16_t>(static_cast<int>(rnd() % (kNodeCount + 2)) - 1);
    }
    std::array<int16_t, kLineCount> branches;
    for (int16_t& b : branches) b = static_cast<int16_t>(rnd() % 2 ? kNoBranch : rnd() % kNodeCount);
    std::array<int16_t, kLineCount> byIndex, byLink;
    FirstMovesIn(nodes.data(), nullptr, byIndex);
    FirstMovesIn(nodes.data(), &branches, byLink);
    for (int line = 0; line < kLineCount; ++line) {
      EXPECT_EQ(byIndex[line], FirstMoveIn(nodes.data(), line, kNoBranch, false)) << line;
      EXPECT_EQ(byLink[line], FirstMoveIn(nodes.data(), line, branches[line], true)) << line;
    }
  }
}

// However the store came to be, a move goes into its lowest free node, and a move that followed
// that node follows none from then on.
TEST(PureRecord, AMoveTakesTheLowestFreeNodeAndNothingFollowsItStill) {
  // 1. e4 e5 in nodes 0 and 1, and line 1 with 1... c5 in node 2.
  auto twoLines = [](Game& g) {
    Play(g, "e2", "e4");
    Play(g, "e7", "e5");
    Back(g);
    Play(g, "c7", "c5");
  };
  struct StoreCase {
    const char* name;
    std::function<void(Game&)> setUp;  // leaves node 1 free, 1. e4 shown in line 0
    int16_t c5Follows;                 // node 2's predecessor once node 1 holds a move again
  } cases[] = {
      {"a take-back below a later line's move",
       [&](Game& g) {
         twoLines(g);
         g.currentLine = 0;
         EnterLineStart(g, 0);
         (void)StepForward(g);
         (void)StepForward(g);
         ASSERT_EQ(TakeBack(g).refusal, Refusal::kNone);
       },
       0},
      // An older version's take-back left line 1's first move naming the freed node.
      {"a game loaded with a first move that follows a free node",
       [&](Game& g) {
         twoLines(g);
         const GameFileBytes files = EncodeGame(g);
         GameImage image;
         ASSERT_EQ(DecodeGame(files.gam, files.hbd, true, image), std::nullopt);
         image.nodes[1].lineNum = -1;
         image.nodes[0].nextIndex = kNoNext;
         image.nodes[2].prevIndex = 1;
         CopyImageIntoGame(image, g);
         g.currentLine = 0;
         EnterLineStart(g, 0);
         (void)StepForward(g);
       },
       kNoPrev},
  };
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    Game g = NewGame(InitialBoard());
    c.setUp(g);
    ASSERT_EQ(g.currentNode, 0);
    SetSideFromCurrentNode(g, g);
    Play(g, "d7", "d5");
    EXPECT_EQ(g.currentNode, 1);
    EXPECT_EQ(g.nodes[0].nextIndex, 1);
    EXPECT_EQ(g.nodes[2].prevIndex, c.c5Follows);
    Play(g, "g1", "f3");
    EXPECT_EQ(g.currentNode, 3);
  }
}

}  // namespace
}  // namespace chessrec
