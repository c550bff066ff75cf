// Moves typed into the panel's move entry, against the drags that make the same moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chess/square.h"
#include "script_runner.h"

namespace chessrec {
namespace {

using test::RunScript;
using test::ScriptRun;

int Sq(const std::string& name) { return SquareOf(name[0] - 'a' + 1, name[1] - '0'); }

std::string At(int square) {
  return std::to_string(SquareCentreX(square)) + " " + std::to_string(SquareCentreY(square));
}

constexpr const char* kPanel = "mouse 600 195\n";

// "e2e4" dragged as a hand drags it; "a7b8Q" answers the promotion question with its letter;
// "key B" and the like are keys on the panel.
std::string Drags(const std::vector<std::string>& moves) {
  std::string s;
  for (const std::string& mv : moves) {
    if (mv.starts_with("key ")) {
      s += kPanel + mv + "\n";
      continue;
    }
    const int from = Sq(mv.substr(0, 2)), to = Sq(mv.substr(2, 2));
    s += "mouse " + At(from) + "\nmouse " + At(from) + " left\nmouse " + At(to) + " left\nmouse " + At(to) + "\n";
    if (mv.size() > 4) s += "key " + mv.substr(4) + "\n";
  }
  return s;
}

// Each text typed into one entry; a line "key ..." after a text is its own step (a promotion's
// answer, a panel key).
std::string Typed(const std::vector<std::string>& entries) {
  std::string s;
  for (const std::string& e : entries) {
    if (e.starts_with("key ")) {
      s += e + "\n";
      continue;
    }
    s += std::string(kPanel) + "key enter\ntype " + e + "\nkey enter\n";
  }
  return s;
}

// The session saved as GAME, with the screen as it is left.
ScriptRun Played(const std::string& steps) {
  return RunScript("wait 3\n" + steps + kPanel +
                   "wait 4\nshot end.png\ntext end.txt\nkey S\ntype GAME\nkey enter\nwait 1\n");
}

void ExpectSameGame(const ScriptRun& typed, const ScriptRun& dragged, const std::string& what) {
  EXPECT_EQ(typed.status, 0) << what;
  EXPECT_FALSE(dragged.Read("GAME.GAM").empty()) << what;
  EXPECT_EQ(typed.Read("GAME.GAM"), dragged.Read("GAME.GAM")) << what;
  EXPECT_EQ(typed.Read("GAME.HBD"), dragged.Read("GAME.HBD")) << what;
  EXPECT_EQ(typed.Read("end.txt"), dragged.Read("end.txt")) << what;
  EXPECT_TRUE(typed.Read("end.png") == dragged.Read("end.png")) << what << ": the screens differ";
}

TEST(TypedEntry, PlayedAsTheSameDrags) {
  const struct {
    const char* what;
    std::vector<std::string> typed;
    std::vector<std::string> dragged;
  } cases[] = {
      {"an opening with castling",
       {"1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. O-O Nf6 5. d3 O-O"},
       {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "f8c5", "e1g1", "g8f6", "d2d3", "e8g8"}},
      {"numbers and marks",
       {"1.d4! d5?! 2.c4+ e6!! 3.Nc3?? Nf6!? 4...?! $1 $12 *"},
       {"d2d4", "d7d5", "c2c4", "e7e6", "b1c3", "g8f6"}},
      {"coordinates and lower-case pieces",
       {"e2e4 e7e5 nf3 b8-c6 f1b5 a7a6"},
       {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6"}},
      {"queenside castling",
       {"d4 d5 Nc3 Nc6 Bf4 Bf5 Qd2 Qd7 O-O-O 0-0-0"},
       {"d2d4", "d7d5", "b1c3", "b8c6", "c1f4", "c8f5", "d1d2", "d8d7", "e1c1", "e8c8"}},
      {"en passant", {"e4 a6 e5 d5 exd6"}, {"e2e4", "a7a6", "e4e5", "d7d5", "e5d6"}},
      {"a promotion with capture",
       {"a4 b5 axb5 a6 bxa6 Bb7 axb7 Nc6 bxa8=Q"},
       {"a2a4", "b7b5", "a4b5", "a7a6", "b5a6", "c8b7", "a6b7", "b8c6", "b7a8Q"}},
      {"a promotion with capture to a knight",
       {"a4 b5 axb5 a6 bxa6 Bb7 axb7 Nc6 b7a8n"},
       {"a2a4", "b7b5", "a4b5", "a7a6", "b5a6", "c8b7", "a6b7", "b8c6", "b7a8N"}},
      {"a promotion without its letter asks",
       {"a4 b5 axb5 a6 bxa6 Bb7 axb7 Nc6 bxa8", "key R"},
       {"a2a4", "b7b5", "a4b5", "a7a6", "b5a6", "c8b7", "a6b7", "b8c6", "b7a8R"}},
      {"two entries one after the other", {"1. e4 e5", "2. Nf3 Nc6"}, {"e2e4", "e7e5", "g1f3", "b8c6"}},
      {"a typed move inside a line makes a variation",
       {"e4 e5 Nf3", "key B", "key B", "Nf6 d4"},
       {"e2e4", "e7e5", "g1f3", "key B", "key B", "g8f6", "d2d4"}},
      {"the ambiguous move named by its file", {"e4 e5 Nc3 Nc6 Nge2"}, {"e2e4", "e7e5", "b1c3", "b8c6", "g1e2"}},
  };
  for (const auto& c : cases) ExpectSameGame(Played(Typed(c.typed)), Played(Drags(c.dragged)), c.what);
}

// A move that cannot be played: its text and reason on the panel, the moves before it kept, none
// after it played, and the next entry works.
TEST(TypedEntry, RefusedMoveStopsTheEntry) {
  const struct {
    const char* text;
    std::vector<std::string> reason;  // from panel row 14
    std::vector<std::string> kept;    // then the next entry types a3 or a6
  } cases[] = {
      {"e4 e5 Ke3 Nf3", {"Ke3: no king move", "there"}, {"e2e4", "e7e5"}},
      {"e4 e5 Nc3 Nc6 Ne2 Nf6", {"Ne2: two knights", "can go there"}, {"e2e4", "e7e5", "b1c3", "b8c6"}},
      {"d4 hello d5", {"hello: not a move"}, {"d2d4"}},
      {"Nf3 e6 Nf3 d5", {"Nf3: no knight", "move there"}, {"g1f3", "e7e6"}},
  };
  for (const auto& c : cases) {
    const bool whiteNext = c.kept.size() % 2 == 0;
    std::vector<std::string> dragged = c.kept;
    dragged.push_back(whiteNext ? "a2a3" : "a7a6");
    const ScriptRun typed =
        Played(std::string(kPanel) + "key enter\ntype " + c.text + "\nkey enter\nwait 1\ntext refused.txt\nwait 3\n" +
               Typed({whiteNext ? "a3" : "a6"}));
    for (std::size_t i = 0; i < c.reason.size(); ++i)
      EXPECT_EQ(typed.Row("refused.txt", 14 + static_cast<int>(i)).substr(61, c.reason[i].size()), c.reason[i])
          << c.text;
    ExpectSameGame(typed, Played(Drags(dragged)), c.text);
  }
}

TEST(TypedEntry, EscapeLeavesNothingPlayed) {
  const ScriptRun escaped =
      Played(Drags({"e2e4"}) + kPanel + "key enter\ntype e5 Nf3\nkey escape\nwait 1\ntext open.txt\n" + Typed({"c5"}));
  EXPECT_EQ(escaped.Row("open.txt", 14).substr(61), std::string(19, ' '));
  ExpectSameGame(escaped, Played(Drags({"e2e4", "c7c5"})), "escape");
}

// The window closed just after Enter: the entry's moves are played whole first, and the save the
// close asks for keeps them all.
TEST(TypedEntry, ACloseRightAfterEnterSavesTheMovesEntered) {
  const ScriptRun closed = test::RunScript(
      std::string("wait 3\n") + kPanel + "key enter\ntype e4 e5 Nf3\nkey enter\nclose\nkey Y\ntype GAME\nkey enter\n");
  EXPECT_EQ(closed.status, 0);
  const ScriptRun dragged = Played(Drags({"e2e4", "e7e5", "g1f3"}));
  EXPECT_FALSE(closed.Read("GAME.GAM").empty());
  EXPECT_EQ(closed.Read("GAME.GAM"), dragged.Read("GAME.GAM"));
  EXPECT_EQ(closed.Read("GAME.HBD"), dragged.Read("GAME.HBD"));
}

}  // namespace
}  // namespace chessrec
