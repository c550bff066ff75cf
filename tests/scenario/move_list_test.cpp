// The move list beside the screen: what it says of the game, and where a click on it goes.
#include <gtest/gtest.h>

#include <string>

#include "chess/square.h"
#include "script_runner.h"

namespace chessrec {
namespace {

using test::RunScript;
using test::ScriptRun;

constexpr const char* kPanel = "mouse 600 195\n";

int Sq(const std::string& name) { return SquareOf(name[0] - 'a' + 1, name[1] - '0'); }

// A piece dragged from one square to another, as a hand drags it.
std::string Drag(const std::string& from, const std::string& to) {
  auto at = [](int s) { return std::to_string(SquareCentreX(s)) + " " + std::to_string(SquareCentreY(s)); };
  return "mouse " + at(Sq(from)) + "\nmouse " + at(Sq(from)) + " left\nmouse " + at(Sq(to)) + " left\nmouse " +
         at(Sq(to)) + "\n";
}

// Moves typed into the move entry, one entry.
std::string Typed(const std::string& moves) {
  return std::string(kPanel) + "key enter\ntype " + moves + "\nkey enter\n";
}

// The Ruy Lopez on line 0; from 2. Nf3 the variation 2... d6 3. d4 exd4 on line 1.
const std::string kWithVariation = "wait 3\n" + Typed("e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6") +
                                   "key B\nkey B\nkey B\nkey B\nkey B\nkey V\n" + Typed("d6 d4 exd4");

ScriptRun Listed(const std::string& steps) {
  ScriptRun r = RunScript(steps + kPanel + "wait 2\npane pane.txt\nshot end.png\ntext end.txt\n");
  EXPECT_EQ(r.status, 0);
  return r;
}

TEST(MoveList, SaysWhatThePlayerReads) {
  const struct {
    const char* what;
    std::string steps;
    std::string pane;
  } cases[] = {
      {"a new game", "wait 3\n", "? \u2013 ?\nLine 0\nWhite to move\n"},
      {"a variation at its branch, seen from it", kWithVariation,
       "? \u2013 ?\n"
       "Line 1\n"
       "1.   e4      e5\n"
       "2.   Nf3\n"
       "  (0) 2... Nc6 3. Bb5 a6 4. B\u2026\n"
       "2...         d6\n"
       "3.   d4      [exd4]\n"
       "White to move\n"},
      {"the main line, its variation at the branch", kWithVariation + "key down\nkey F\nkey F\nkey F\nkey F\nkey L\n",
       "? \u2013 ?\n"
       "Line 0\n"
       "1.   e4      e5\n"
       "2.   Nf3\n"
       "  (1) 2... d6 3. d4 exd4\n"
       "2...         Nc6\n"
       "3.   Bb5     a6\n"
       "4.   Ba4     [Nf6]\n"
       "White to move\n"},
      {"a new line before its first move", kWithVariation + "key B\nkey B\nkey B\nkey V\n",
       "? \u2013 ?\n"
       "Line 2\n"
       "1.   e4      e5\n"
       "2.   [Nf3]\n"
       "  (0) 2... Nc6 3. Bb5 a6 4. B\u2026\n"
       "  (1) 2... d6 3. d4 exd4\n"
       "Black to move\n"},
      {"a move that leaves the king in check, by its squares",
       "wait 3\n" + Typed("e4 f6 Qh5") + Drag("a7", "a6") + Drag("h5", "e8"),
       "? \u2013 ?\nLine 0\n1.   e4      f6\n2.   Qh5+    a7-a6\n3.   [Qxe8]\nBlack to move (no black king)\n"},
      {"another first move, from the game's start",
       "wait 3\n" + Typed("e4 e5 Nf3") + "key B\nkey B\nkey B\n" + Typed("d4 d5") + "key down\n",
       "? \u2013 ?\nLine 0\n  (1) 1. d4 d5\n1.   e4      e5\n2.   Nf3\nWhite to move\n"},
      {"a mate", "wait 3\n" + Typed("f3 e5 g4 Qh4"),
       "? \u2013 ?\nLine 0\n1.   f3      e5\n2.   g4      [Qh4#]\ncheckmate\n"},
      {"checks and a stalemate",
       "wait 3\n" + Typed("e3 a5 Qh5 Ra6 Qxa5 h5 h4 Rah6 Qxc7 f6 Qxd7 Kf7 Qxb7 Qd3 Qxb8 Qh7 "
                          "Qxc8 Kg6 Qe6"),
       "? \u2013 ?\nLine 0\n1.   e3      a5\n2.   Qh5     Ra6\n3.   Qxa5    h5\n4.   h4      Rah6\n"
       "5.   Qxc7    f6\n6.   Qxd7+   Kf7\n7.   Qxb7    Qd3\n8.   Qxb8    Qh7\n9.   Qxc8    Kg6\n10.  [Qe6]\n"
       "stalemate\n"},
      {"the players and the event typed into the tags form",
       "wait 3\n" + Typed("d4") + std::string(kPanel) +
           "key H\ntype Anna Ek\nkey enter\ntype Bo Lind\nkey enter\ntype Club Cup\nkey enter\nkey enter\n"
           "type 2027.01.02\nkey enter\nkey enter\ntype 1-0\nkey enter\n",
       "Anna Ek \u2013 Bo Lind\nClub Cup\n2027.01.02\n1-0\nLine 0\n1.   [d4]\nBlack to move\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Listed(c.steps).Read("pane.txt"), c.pane) << c.what;
}

// A click on the list reaches exactly what the keys reach: the screen, the panel and the list.
TEST(MoveList, AClickGoesWhereTheKeysGo) {
  const struct {
    const char* what;
    std::string clicks;
    std::string keys;
  } cases[] = {
      // Rows of the list on line 1: 3 "1. e4 e5", 4 "2. Nf3", 5 the variation (0), 6 "2... d6".
      {"back along the line", "paneclick 3 6\n", "key B\nkey B\nkey B\nkey B\nkey B\n"},
      {"back into the line it branches from", "paneclick 4 7\n", "key B\nkey B\nkey B\n"},
      {"the variation's first move", "paneclick 5 4\n", "key down\nkey F\nkey F\nkey F\nkey F\n"},
      // Then on line 0, whose row 6 is "2... Nc6".
      {"on again along the line", "paneclick 3 14\nwait 1\npaneclick 6 14\n",
       "key B\nkey B\nkey B\nkey B\nkey F\nkey F\n"},
      {"a quick second click on the rows first shown", "paneclick 3 6\npaneclick 3 14\n",
       "key B\nkey B\nkey B\nkey B\nkey B\nkey F\n"},
      {"the number of a move is no move", "paneclick 3 1\n", ""},
  };
  for (const auto& c : cases) {
    const ScriptRun clicked = Listed(kWithVariation + "wait 1\n" + c.clicks);
    const ScriptRun keyed = Listed(kWithVariation + kPanel + c.keys);
    EXPECT_EQ(clicked.Read("pane.txt"), keyed.Read("pane.txt")) << c.what;
    EXPECT_EQ(clicked.Read("end.txt"), keyed.Read("end.txt")) << c.what;
    EXPECT_TRUE(clicked.Read("end.png") == keyed.Read("end.png")) << c.what << ": the screens differ";
  }
}

// A click on the list with a piece in hand, or while a dialogue reads its keys, is no command: the
// drag and the dialogue end as they would without it.
TEST(MoveList, AClickInTheMiddleOfSomethingElseIsNone) {
  const std::string game = "wait 3\n" + Typed("e4 e5");
  const std::string lift = "mouse 210 162\nmouse 210 162 left\nmouse 210 137 left\nwait 1\n";
  const std::string drop = "mouse 210 112 left\nmouse 210 112\n";
  const struct {
    const char* what;
    std::string with, without;
  } cases[] = {
      {"a drag", game + lift + "paneclick 3 6\nwait 1\n" + drop, game + lift + drop},
      {"the line number's question", game + kPanel + "key N\npaneclick 3 6\nkey 0\n", game + kPanel + "key N\nkey 0\n"},
  };
  for (const auto& c : cases) {
    const ScriptRun with = Listed(c.with), without = Listed(c.without);
    EXPECT_EQ(with.Read("pane.txt"), without.Read("pane.txt")) << c.what;
    EXPECT_EQ(with.Read("end.txt"), without.Read("end.txt")) << c.what;
    EXPECT_TRUE(with.Read("end.png") == without.Read("end.png")) << c.what << ": the screens differ";
  }
}

}  // namespace
}  // namespace chessrec
