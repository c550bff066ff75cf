// Playing moves with the mouse as a user does: drags, drops, take-backs, special moves, steps.
#include <gtest/gtest.h>
#include <png.h>

#include <cctype>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/square.h"
#include "script_runner.h"

namespace chessrec {
namespace {

using test::RunScript;
using test::ScriptRun;

constexpr int kW = 640, kH = 200;

// A point inside a square (rank * 10 + file), as the pointer would be.
std::string At(int square) {
  return std::to_string(SquareCentreX(square)) + " " + std::to_string(SquareCentreY(square));
}

// Builds a session: the start screen is waited out first, then the initial position is shot
// as "initial.png".
class Session {
 public:
  Session() { s_ = "wait 3\nshot initial.png\n"; }
  Session& Line(const std::string& l) {
    s_ += l + "\n";
    return *this;
  }
  // Lifts the piece, moves it one square at a time (a king's step towards the target) and drops it.
  Session& Drag(int from, int to) {
    Line("mouse " + At(from));
    Line("mouse " + At(from) + " left");
    int f = from % 10, r = from / 10;
    while (f != to % 10 || r != to / 10) {
      f += (to % 10 > f) - (to % 10 < f);
      r += (to / 10 > r) - (to / 10 < r);
      Line("mouse " + At(10 * r + f) + " left");
    }
    return Line("mouse " + At(to));
  }
  Session& Drags(const std::vector<std::pair<int, int>>& moves) {
    for (auto [from, to] : moves) Drag(from, to);
    return *this;
  }
  // A key with the pointer over the panel, where keys are read.
  Session& PanelKey(const std::string& key) { return Line("mouse 600 195").Line("key " + key); }
  Session& Shot(const std::string& name) { return Line("shot " + name); }
  const std::string& str() const { return s_; }

 private:
  std::string s_;
};

// A shot read back: one flag per pixel, lit or not.
struct Picture {
  std::vector<uint8_t> lit;
  bool ok = false;
  bool Lit(int x, int y) const { return lit[static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)] != 0; }
};

Picture ReadPicture(const std::string& bytes) {
  Picture pic;
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return pic;
  img.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> gray(PNG_IMAGE_SIZE(img));
  if (img.width != kW || img.height != kH || !png_image_finish_read(&img, nullptr, gray.data(), 0, nullptr)) return pic;
  for (uint8_t g : gray) pic.lit.push_back(g > 127);
  pic.ok = true;
  return pic;
}

using Cell = std::vector<bool>;

Cell CellOf(const Picture& pic, int square) {
  Cell c;
  const int x0 = 60 * (square % 10 - 1), y0 = 25 * (8 - square / 10);
  for (int y = y0; y < y0 + 25; ++y)
    for (int x = x0; x < x0 + 60; ++x) c.push_back(pic.Lit(x, y));
  return c;
}

Cell Xor(const Cell& a, const Cell& b) {
  Cell c(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) c[i] = a[i] != b[i];
  return c;
}

bool DarkSquare(int square) { return (square % 10 + square / 10) % 2 == 0; }

// Reads which pictures stand on squares by comparing with the initial position: pictures are
// drawn with exclusive-or, so a square minus its empty background is the piece's picture alone.
class BoardReader {
 public:
  explicit BoardReader(const Picture& start) : start_(start) {
    for (int square = 11; square <= 88; ++square)
      if (IsPiece(InitialCode(square))) home_[InitialCode(square).str()].push_back(square);
  }
  Cell Background(int square) const { return CellOf(start_, DarkSquare(square) ? 31 : 32); }
  Cell Glyph(const Picture& pic, int square) const { return Xor(CellOf(pic, square), Background(square)); }
  Cell GlyphOf(const std::string& code) const {
    if (code == "MT") return Cell(60 * 25, false);
    return Glyph(start_, home_.at(code).front());
  }
  bool Shows(const Picture& pic, int square, const std::string& code) const {
    return Glyph(pic, square) == GlyphOf(code);
  }

 private:
  const Picture& start_;
  std::map<std::string, std::vector<int>> home_;
};

// True when the pictures differ in the marks of the given squares and nowhere else; a mark
// reaches 5 rows into the square above its own.
bool OnlyMarksDiffer(const Picture& a, const Picture& b, const std::vector<int>& marks, std::string& why) {
  auto inMark = [&](int x, int y, int t) {
    const int x0 = 60 * (t % 10 - 1), y0 = 25 * (8 - t / 10);
    return x >= x0 + 10 && x < x0 + 60 && y >= y0 - 5 && y < y0 + 25;
  };
  std::map<int, int> changed;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      if (a.Lit(x, y) == b.Lit(x, y)) continue;
      bool found = false;
      for (int t : marks) {
        if (inMark(x, y, t)) {
          ++changed[t];
          found = true;
          break;
        }
      }
      if (!found) {
        why = "pixel " + std::to_string(x) + "," + std::to_string(y) + " changed outside the marks";
        return false;
      }
    }
  }
  for (int t : marks) {
    if (!changed[t]) {
      why = "no mark on square " + std::to_string(t);
      return false;
    }
  }
  return true;
}

// The board area of two shots is the same; the panel may differ.
bool SameBoard(const ScriptRun& run, const std::string& a, const std::string& b) {
  const Picture pa = ReadPicture(run.Read(a)), pb = ReadPicture(run.Read(b));
  if (!pa.ok || !pb.ok) return false;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < 480; ++x)
      if (pa.Lit(x, y) != pb.Lit(x, y)) return false;
  return true;
}

int Bells(const ScriptRun& run) {
  int n = 0;
  for (const auto& e : run.TraceEvents()) n += e == "bell";
  return n;
}

std::string PanelText(const ScriptRun& run, const std::string& dump, int row) {
  std::string r = run.Row(dump, row);
  r = r.size() > 61 ? r.substr(61) : "";
  while (!r.empty() && r.back() == ' ') r.pop_back();
  return r;
}

TEST(Moves, DragE2E4RecordsTheFirstMoveInNodeZero) {
  Session s;
  s.Line("mouse " + At(25)).Line("mouse " + At(25) + " left");
  s.Line("mouse " + At(35) + " left").Shot("e3.png");
  s.Line("mouse " + At(45) + " left").Line("mouse " + At(45)).Shot("e4.png");
  // The node view of the panel shows the current node's fields once the pointer is over it.
  s.Line("mouse 600 100").Line("text node.txt");
  // Black is to move now: a black reply is recorded as the second move.
  s.Drag(75, 55).Line("mouse 600 100").Line("text reply.txt");
  auto run = RunScript(s.str(), {"1"});
  ASSERT_EQ(run.status, 0);
  const Picture start = ReadPicture(run.Read("initial.png")), e3 = ReadPicture(run.Read("e3.png")),
                e4 = ReadPicture(run.Read("e4.png"));
  ASSERT_TRUE(start.ok && e3.ok && e4.ok);
  BoardReader board(start);
  // The picture follows the pointer square by square; the square it left shows empty.
  EXPECT_TRUE(board.Shows(e3, 25, "MT"));
  EXPECT_TRUE(board.Shows(e3, 35, "WP"));
  EXPECT_TRUE(board.Shows(e4, 35, "MT"));
  EXPECT_TRUE(board.Shows(e4, 45, "WP"));

  const std::vector<std::pair<int, std::string>> fields = {
      {1, "Curr Linenum:   0"},   {3, "Curr NodeNum:   1"},   {5, "From Square:  25"},   {9, "To Square: 45"},
      {11, "material:       MT"}, {13, "Special:        RM"}, {15, "Next Index:  1000"}, {17, "Prev Index:     -1"}};
  for (const auto& [row, want] : fields) EXPECT_EQ(PanelText(run, "node.txt", row), want) << "row " << row;
  EXPECT_EQ(PanelText(run, "reply.txt", 3), "Curr NodeNum:   2");
  EXPECT_EQ(PanelText(run, "reply.txt", 5), "From Square:  75");
  EXPECT_EQ(PanelText(run, "reply.txt", 17), "Prev Index:      0");

  // One beep for White's first table before the drag, one for Black's while the pointer rests
  // after the drop (the release step runs from 3.080 to 3.100 s), one for White's after the reply.
  std::vector<double> bells;
  std::istringstream in(run.Read("trace.txt"));
  for (std::string l; std::getline(in, l);)
    if (l.substr(l.find(' ') + 1) == "bell") bells.push_back(std::stod(l) - 36000);
  ASSERT_EQ(bells.size(), 3u);
  EXPECT_LT(bells[0], 3.0);
  EXPECT_GT(bells[1], 3.080);
  EXPECT_LT(bells[1], 3.100);
}

struct IllegalCase {
  const char* name;
  std::vector<std::pair<int, int>> before;  // legal moves first: the first move cannot be taken back
  int from, to;
  std::vector<int> marks;
};

TEST(Moves, IllegalDropIsTakenBackAndTheTargetsFlashForThreeSeconds) {
  const IllegalCase cases[] = {
      // Through the pawn on c2; its own pawn on b2 is not marked.
      {"bishop c1-c3", {{24, 44}, {75, 55}}, 13, 33, {24, 35, 46, 57, 68}},
      // Onto its own pawn, a target the table lists: refused by the colours.
      {"knight onto own pawn", {{24, 44}, {75, 55}}, 17, 25, {36, 38}},
      // Black: through its own pawn; the white pawn on a3 is marked, its own on g7 is not.
      {"black bishop f8-f6", {{24, 44}, {75, 55}, {21, 31}}, 86, 66, {75, 64, 53, 42, 31}},
      // A drop into the border column is never legal.
      {"onto the border", {{24, 44}, {75, 55}}, 18, 19, {}},
  };
  for (const IllegalCase& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    s.Drags(c.before).Shot("before.png").Line("text before.txt");
    if (c.to % 10 == 9) {
      // The border cell's pixel column 480: the pointer stays on the board side.
      s.Line("mouse " + At(c.from)).Line("mouse " + At(c.from) + " left");
      s.Line("mouse 480 " + std::to_string(SquareCentreY(c.from)) + " left");
      s.Line("mouse 480 " + std::to_string(SquareCentreY(c.from)));
    } else {
      s.Drag(c.from, c.to);
    }
    // The pause counts whole seconds of the clock: more than two seconds, at most three.
    s.Line("wait 1.9").Shot("marks.png").Line("wait 1.2").Shot("after.png").Line("text after.txt");
    auto run = RunScript(s.str());
    ASSERT_EQ(run.status, 0);
    const Picture before = ReadPicture(run.Read("before.png")), marks = ReadPicture(run.Read("marks.png"));
    ASSERT_TRUE(before.ok && marks.ok);
    EXPECT_EQ(run.Read("after.png"), run.Read("before.png"));
    EXPECT_EQ(run.Read("after.txt"), run.Read("before.txt"));
    std::string why;
    EXPECT_TRUE(OnlyMarksDiffer(before, marks, c.marks, why)) << why;
    // Refused and restored: no table was rebuilt for it.
    EXPECT_EQ(Bells(run), 1 + static_cast<int>(c.before.size()));
  }
}

TEST(Moves, DragAcrossAPieceOfTheSameCodeLeavesItShown) {
  // The d2 pawn lifted across the e2 pawn and on to e3.
  Session s;
  s.Drags({{21, 31}, {71, 61}}).Shot("before.png");
  s.Line("mouse " + At(24)).Line("mouse " + At(24) + " left");
  s.Line("mouse " + At(25) + " left").Shot("over.png");
  s.Line("mouse " + At(35) + " left").Shot("left.png");
  // Back onto its own square: its targets flash; released there it makes no move.
  s.Line("mouse " + At(24) + " left").Line("wait 4").Line("mouse " + At(24)).Shot("home.png");
  // Once more across e2, dropped on d3: the same screen as a plain d2-d3.
  s.Line("mouse " + At(24) + " left");
  s.Line("mouse " + At(25) + " left").Line("mouse " + At(35) + " left").Line("mouse " + At(34) + " left");
  s.Line("mouse " + At(34)).Shot("d3.png");
  auto run = RunScript(s.str());
  ASSERT_EQ(run.status, 0);
  Session plain;
  plain.Drags({{21, 31}, {71, 61}, {24, 34}}).Shot("d3.png");
  auto direct = RunScript(plain.str());
  ASSERT_EQ(direct.status, 0);

  const Picture start = ReadPicture(run.Read("initial.png")), over = ReadPicture(run.Read("over.png")),
                left = ReadPicture(run.Read("left.png"));
  ASSERT_TRUE(start.ok && over.ok && left.ok);
  BoardReader board(start);
  EXPECT_TRUE(board.Shows(over, 24, "MT"));
  EXPECT_TRUE(board.Shows(over, 25, "WP")) << "one pawn shown where two pictures met";
  EXPECT_TRUE(board.Shows(left, 25, "WP")) << "the pawn passed over is shown again";
  EXPECT_TRUE(board.Shows(left, 35, "WP"));
  EXPECT_EQ(run.Read("home.png"), run.Read("before.png"));
  EXPECT_EQ(run.Read("d3.png"), direct.Read("d3.png"));
}

struct SpecialCase {
  std::string name;
  std::vector<std::pair<int, int>> before;
  int from, to;
  std::string promotionKey;
  std::map<int, std::string> after;  // what the squares show once the move is made
};

std::vector<SpecialCase> SpecialCases() {
  std::vector<SpecialCase> cases = {
      {"white O-O",
       {{25, 45}, {75, 55}, {17, 36}, {82, 63}, {16, 43}, {86, 53}},
       15,
       17,
       "",
       {{15, "MT"}, {16, "WR"}, {17, "WK"}, {18, "MT"}}},
      {"black O-O",
       {{25, 45}, {75, 55}, {17, 36}, {82, 63}, {16, 43}, {86, 53}, {24, 34}, {87, 66}, {21, 31}},
       85,
       87,
       "",
       {{85, "MT"}, {86, "BR"}, {87, "BK"}, {88, "MT"}}},
      {"white O-O-O",
       {{24, 44}, {74, 54}, {12, 33}, {82, 63}, {13, 46}, {83, 56}, {14, 24}, {84, 74}},
       15,
       13,
       "",
       {{11, "MT"}, {12, "MT"}, {13, "WK"}, {14, "WR"}, {15, "MT"}}},
      {"black O-O-O",
       {{24, 44}, {74, 54}, {12, 33}, {82, 63}, {13, 46}, {83, 56}, {14, 24}, {84, 74}, {21, 31}},
       85,
       83,
       "",
       {{81, "MT"}, {82, "MT"}, {83, "BK"}, {84, "BR"}, {85, "MT"}}},
      {"white e5xd6 e.p.", {{25, 45}, {71, 61}, {45, 55}, {74, 54}}, 55, 64, "", {{55, "MT"}, {54, "MT"}, {64, "WP"}}},
      {"black d4xe3 e.p.",
       {{21, 31}, {74, 54}, {31, 41}, {54, 44}, {25, 45}},
       44,
       35,
       "",
       {{44, "MT"}, {45, "MT"}, {35, "BP"}}},
  };
  // A white pawn on b7 and a black one on b2, each with an empty square ahead and a rook to take.
  const std::vector<std::pair<int, int>> white = {{21, 41}, {72, 52}, {41, 52}, {71, 61},
                                                  {52, 61}, {83, 72}, {61, 72}, {82, 63}};
  const std::vector<std::pair<int, int>> black = {{28, 38}, {71, 51}, {22, 42}, {51, 42}, {21, 31},
                                                  {42, 31}, {13, 22}, {31, 22}, {12, 33}};
  for (char piece : std::string("QRBN")) {
    const std::string k(1, piece);
    cases.push_back({"white b8=" + k, white, 72, 82, k, {{72, "MT"}, {82, "W" + k}}});
    cases.push_back({"white bxa8=" + k, white, 72, 81, k, {{72, "MT"}, {81, "W" + k}}});
    cases.push_back({"black b1=" + k, black, 22, 12, k, {{22, "MT"}, {12, "B" + k}}});
    cases.push_back({"black bxa1=" + k, black, 22, 11, k, {{22, "MT"}, {11, "B" + k}}});
  }
  return cases;
}

TEST(Moves, SpecialMovesAreMadeReplayedAndUndone) {
  for (const SpecialCase& c : SpecialCases()) {
    SCOPED_TRACE(c.name);
    Session s;
    s.Drags(c.before).Shot("before.png").Drag(c.from, c.to);
    if (!c.promotionKey.empty()) {
      // The dialogue reads the keyboard itself, the pointer still on the board; a wrong key
      // asks again.
      const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c.promotionKey[0])));
      s.Line("text choice.txt").Line("key x").Line("key " + std::string(1, lower));
    }
    s.Shot("made.png").Line("text made.txt");
    s.PanelKey("B").Shot("back.png").PanelKey("F").Shot("forward.png").Line("text forward.txt");
    s.PanelKey("B").Shot("back2.png");
    auto run = RunScript(s.str());
    ASSERT_EQ(run.status, 0);
    const Picture start = ReadPicture(run.Read("initial.png")), made = ReadPicture(run.Read("made.png"));
    ASSERT_TRUE(start.ok && made.ok);
    BoardReader board(start);
    for (const auto& [square, code] : c.after) EXPECT_TRUE(board.Shows(made, square, code)) << square << " " << code;
    // Made, not refused: the record counts it.
    EXPECT_EQ(PanelText(run, "made.txt", 3), "Curr NodeNum:   " + std::to_string(c.before.size() + 1));
    EXPECT_EQ(run.Read("back.png"), run.Read("before.png"));
    EXPECT_EQ(run.Read("forward.png"), run.Read("made.png"));
    EXPECT_EQ(run.Read("forward.txt"), run.Read("made.txt"));
    EXPECT_EQ(run.Read("back2.png"), run.Read("before.png"));
    if (!c.promotionKey.empty()) {
      const std::vector<std::pair<int, std::string>> rows = {{1, "Promotion Pieces:"},  {6, "Rook:   (Enter R)"},
                                                             {11, "Knight: (Enter N)"}, {16, "Bishop: (Enter B)"},
                                                             {21, "Queen:  (Enter Q)"}, {24, "Make A Choice:"}};
      for (int r = 1; r <= 24; ++r) {
        std::string want;
        for (const auto& [row, text] : rows)
          if (row == r) want = text;
        EXPECT_EQ(PanelText(run, "choice.txt", r), want) << "row " << r;
      }
    }
  }
}

TEST(Moves, TakingBackAVariationsFirstMoveStopsAtItsStartAndKeepsTheParentLine) {
  Session s;
  s.Drags({{25, 45}, {75, 55}, {24, 44}}).Shot("d4.png");
  // Back to the position after 1...e5 and a new line from there, where 2.Nf3 is played.
  s.PanelKey("B")
      .Line("mouse 600 195")
      .Shot("e5.png")
      .PanelKey("up")
      .Drag(17, 36)
      .Line("mouse 600 195")
      .Line("text nf3.txt");
  s.PanelKey("T").Line("text taken.txt").Shot("taken.png");
  // Line 0 goes on with 2.d4 as before.
  s.PanelKey("down").PanelKey("L").Shot("again.png").Line("text again.txt");
  auto run = RunScript(s.str());
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(PanelText(run, "nf3.txt", 1), "Curr Linenum:   1");
  EXPECT_EQ(PanelText(run, "nf3.txt", 3), "Curr NodeNum:   3");
  // Taking back a line's first move stops at the line's start: the next move made is its own.
  EXPECT_EQ(PanelText(run, "taken.txt", 1), "Curr Linenum:   1");
  EXPECT_EQ(PanelText(run, "taken.txt", 3), "Curr NodeNum:   2");
  EXPECT_TRUE(SameBoard(run, "taken.png", "e5.png"));
  EXPECT_TRUE(run.Read("again.png") == run.Read("d4.png"));
  EXPECT_EQ(PanelText(run, "again.txt", 3), "Curr NodeNum:   3");
}

// A move that lines branch from, taken back and replaced: the lines keep the board they start
// from, step back to it and no further, and keep their move number across a save and a load.
TEST(Moves, TakenBackBranchMovesLeaveTheirLinesWhole) {
  struct Case {
    const char* name;
    std::function<void(Session&)> play;  // shoots "branch.png" at the position the line starts
    const char* number;                  // "Curr NodeNum:" at the line's start
    std::pair<int, int> reply;           // a move for the side to move there
    const char* after;                   // "Curr NodeNum:" after it
  };
  const Case cases[] = {
      {"the game's first move",
       [](Session& s) {
         s.Drag(25, 45).Line("mouse 600 195").Shot("branch.png").PanelKey("V").Drag(73, 53);
         s.PanelKey("N").Line("key 0").PanelKey("F").PanelKey("T").Drag(24, 44);
       },
       "Curr NodeNum:   1",
       {82, 63},
       "Curr NodeNum:   2"},
      {"a branch move inside line 0",
       [](Session& s) {
         s.Drags({{25, 45}, {75, 55}, {17, 36}}).Line("mouse 600 195").Shot("branch.png").PanelKey("V");
         s.PanelKey("N").Line("key 0").PanelKey("L").PanelKey("T").Drag(16, 43);
       },
       "Curr NodeNum:   3",
       {82, 63},
       "Curr NodeNum:   4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    c.play(s);
    s.PanelKey("N").Line("key 1").PanelKey("F").PanelKey("B").PanelKey("B").Line("mouse 600 195");
    s.Shot("back.png").Line("text back.txt");
    s.PanelKey("S").Line("type KEPT").Line("key enter").Line("wait 1");
    s.PanelKey("G").Line("type KEPT").Line("key enter").Line("wait 1");
    s.PanelKey("N").Line("key 1").Line("mouse 600 195").Shot("loaded.png").Line("text loaded.txt");
    s.Drag(c.reply.first, c.reply.second).Line("mouse 600 195").Line("text reply.txt");
    auto run = RunScript(s.str());
    ASSERT_EQ(run.status, 0);
    EXPECT_TRUE(SameBoard(run, "back.png", "branch.png")) << "B stops at the line's own start";
    EXPECT_EQ(PanelText(run, "back.txt", 1), "Curr Linenum:   1");
    EXPECT_EQ(PanelText(run, "back.txt", 3), c.number);
    EXPECT_TRUE(SameBoard(run, "loaded.png", "branch.png"));
    EXPECT_EQ(PanelText(run, "loaded.txt", 3), c.number);
    EXPECT_EQ(PanelText(run, "reply.txt", 3), c.after) << "the move for the side to move is made";
  }
}

TEST(Moves, LineZeroShownAgainShowsItsStart) {
  Session s;
  // 1.e4, a new line after it, then line 0 shown again: its start, before 1.e4; F replays it,
  // and Black's reply is the game's second move.
  s.Drag(25, 45).Line("mouse 600 100").Shot("after-e4.png").Line("text after-e4.txt");
  s.PanelKey("up").PanelKey("down").Line("mouse 600 100").Shot("line0.png").Line("text line0.txt");
  s.PanelKey("F").Line("mouse 600 100").Shot("forward.png").Line("text forward.txt");
  s.Drag(75, 55).Line("mouse 600 100").Line("text reply.txt");
  auto run = RunScript(s.str(), {"1"});
  ASSERT_EQ(run.status, 0);
  EXPECT_TRUE(SameBoard(run, "line0.png", "initial.png"));
  EXPECT_EQ(PanelText(run, "line0.txt", 1), "Curr Linenum:   0");
  EXPECT_EQ(PanelText(run, "line0.txt", 3), "Curr NodeNum:   0");
  EXPECT_TRUE(run.Read("forward.png") == run.Read("after-e4.png"));
  EXPECT_EQ(run.Read("forward.txt"), run.Read("after-e4.txt"));
  EXPECT_EQ(PanelText(run, "reply.txt", 3), "Curr NodeNum:   2");
  EXPECT_EQ(PanelText(run, "reply.txt", 5), "From Square:  75");
  EXPECT_EQ(PanelText(run, "reply.txt", 17), "Prev Index:      0");
}

TEST(Moves, LineZeroKeepsNodeZeroForItsFirstMove) {
  Session s;
  // Line 1 recorded at the start holds 1.e4 in a free node; line 0 then gets 1.d4 in node 0.
  s.Line("mouse 600 100").Shot("start.png").PanelKey("up").Drag(25, 45).Line("mouse 600 100").Line("text e4.txt");
  s.PanelKey("down").Drag(24, 44).Line("mouse 600 100").Line("text d4.txt").Shot("d4.png");
  // B goes back to the start before 1.d4; line 1 is shown at its start, and F replays 1.e4.
  s.PanelKey("B").Line("mouse 600 100").Shot("back.png").Line("text back.txt");
  s.PanelKey("up").PanelKey("F").Line("mouse 600 100").Line("text line1.txt");
  auto run = RunScript(s.str(), {"1"});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(PanelText(run, "e4.txt", 17), "Prev Index:     -1");
  EXPECT_EQ(PanelText(run, "d4.txt", 1), "Curr Linenum:   0");
  EXPECT_EQ(PanelText(run, "d4.txt", 5), "From Square:  24");
  EXPECT_EQ(PanelText(run, "d4.txt", 17), "Prev Index:     -1");
  EXPECT_TRUE(SameBoard(run, "back.png", "start.png"));
  EXPECT_EQ(PanelText(run, "back.txt", 3), "Curr NodeNum:   0");
  EXPECT_EQ(PanelText(run, "line1.txt", 1), "Curr Linenum:   1");
  EXPECT_EQ(PanelText(run, "line1.txt", 5), "From Square:  25");
}

}  // namespace
}  // namespace chessrec

namespace chessrec {
namespace {

// A press on the panel names no square of the board: carried onto the board it lifts nothing.
TEST(Moves, PressOnThePanelCarriedOntoTheBoardMovesNothing) {
  auto run = test::RunScript(
      "wait 3\n"
      "mouse 270 162\n"
      "mouse 600 10\n"
      "shot before.png\n"
      "mouse 600 10 left\n"
      "mouse 270 137 left\n"
      "mouse 270 112 left\n"
      "mouse 270 112\n"
      "mouse 270 112 hold 40\n"
      "mouse 600 10\n"
      "shot after.png\n"
      "text after.txt\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.Read("after.png"), run.Read("before.png"));
  EXPECT_EQ(run.Row("after.txt", 3).substr(61), "Curr NodeNum:   0  ");
}

// A release read together with the step onto a new square (a quick hand): the piece lands where
// it was let go, and nothing is dropped later where the pointer rests.
TEST(Moves, ReleaseOnANewSquareInOneReadingDropsThere) {
  Session quick;
  quick.Line("mouse " + At(25)).Line("mouse " + At(25) + " left").Line("mouse " + At(35) + " left");
  quick.Line("mouse " + At(45)).Line("mouse " + At(35) + " hold 40").Line("mouse " + At(45) + " hold 40");
  quick.Line("mouse 600 100").Shot("board.png").Line("text panel.txt");
  Session tidy;
  tidy.Drag(25, 45).Line("mouse 600 100").Shot("board.png");
  auto q = RunScript(quick.str()), t = RunScript(tidy.str());
  ASSERT_EQ(q.status, 0);
  ASSERT_EQ(t.status, 0);
  EXPECT_EQ(q.Read("board.png"), t.Read("board.png"));
  EXPECT_EQ(q.Row("panel.txt", 3).substr(61), "Curr NodeNum:   1  ");
}

// A press read together with the step onto its square (the first click after start, with the
// pointer never seen on the board): the piece pressed is lifted, not the one last under the pointer.
TEST(Moves, PressOnANewSquareInOneReadingLiftsThatPiece) {
  Session quick;
  quick.Line("mouse " + At(17) + " left").Line("mouse " + At(27) + " left").Line("mouse " + At(36) + " left");
  quick.Line("mouse " + At(36)).Line("mouse 600 100").Shot("board.png").Line("text panel.txt");
  Session tidy;
  tidy.Drag(17, 36).Line("mouse 600 100").Shot("board.png");
  auto q = RunScript(quick.str()), t = RunScript(tidy.str());
  ASSERT_EQ(q.status, 0);
  ASSERT_EQ(t.status, 0);
  EXPECT_TRUE(q.Read("board.png") == t.Read("board.png")) << "the boards differ";
  EXPECT_EQ(q.Row("panel.txt", 3).substr(61), "Curr NodeNum:   1  ");
}

}  // namespace
}  // namespace chessrec
