// The board seen from Black's side: each square drawn in its turned cell, the pointer read the
// same way, and the game it records the same as on the upright board.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board_game.h"
#include "files/game_codec.h"
#include "platform/settings.h"
#include "shell/commands.h"

namespace chessrec {
namespace {

using test::Game;
using Moves = std::vector<std::pair<int, int>>;
using Picture = std::vector<uint32_t>;

// O typed over the panel.
void PressO(Game& g) {
  g.host.keys.push_back("O");
  g.Poll(560, 190, false);
  g.Poll(560, 190, false);
}

// The pointer on the cell where the turned board draws `square`.
void PollTurned(Game& g, int square, bool left) { g.PollAt(TurnedSquare(square), left); }

// As Game::Drag, one square at a time, on the turned board.
void DragTurned(Game& g, int from, int to) {
  PollTurned(g, from, false);
  PollTurned(g, from, true);
  int f = from % 10, r = from / 10;
  while (f != to % 10 || r != to / 10) {
    f += (to % 10 > f) - (to % 10 < f);
    r += (to / 10 > r) - (to / 10 < r);
    PollTurned(g, 10 * r + f, true);
  }
  PollTurned(g, to, false);
}

// The squares whose pixels differ between the upright picture's cell of a square and the
// turned picture's cell of the same square.
std::set<int> CellsNotTurned(const Picture& upright, const Picture& turned) {
  std::set<int> out;
  for (int sq = 11; sq <= 88; ++sq) {
    if (!IsPlayingSquare(sq)) continue;
    const int ux = SquareX(sq), uy = SquareY(sq), tx = SquareX(TurnedSquare(sq)), ty = SquareY(TurnedSquare(sq));
    for (int y = 0; y < 25 && !out.count(sq); ++y)
      for (int x = 0; x < 60; ++x)
        if (upright[static_cast<size_t>((uy + y) * 640 + ux + x)] !=
            turned[static_cast<size_t>((ty + y) * 640 + tx + x)]) {
          out.insert(sq);
          break;
        }
  }
  return out;
}

// The panel's columns, which turning leaves alone.
bool PanelSame(const Picture& a, const Picture& b) {
  for (int y = 0; y < 200; ++y)
    for (int x = 481; x < 640; ++x)
      if (a[static_cast<size_t>(y * 640 + x)] != b[static_cast<size_t>(y * 640 + x)]) return false;
  return true;
}

// En passant, a promotion with its capture, both castlings, played by both sides.
const Moves kSpecialGame = {{25, 45}, {71, 61}, {45, 55}, {74, 54}, {55, 64}, {87, 66}, {64, 73}, {75, 65},
                            {73, 82}, {81, 82}, {17, 36}, {86, 64}, {16, 43}, {85, 87}, {15, 17}};

TEST(TurnedBoard, EveryCellHoldsItsTurnedSquare) {
  struct Case {
    const char* name;
    Moves moves;
  };
  const Case cases[] = {
      {"the start", {}},
      {"after four moves", {{25, 45}, {75, 55}, {17, 36}, {82, 63}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game upright, turned;
    upright.Drags(c.moves);
    PressO(turned);
    for (auto [from, to] : c.moves) DragTurned(turned, from, to);
    ASSERT_TRUE(turned.p->picture().turned);
    EXPECT_EQ(CellsNotTurned(upright.Screen(), turned.Screen()), std::set<int>{});
    EXPECT_TRUE(PanelSame(upright.Screen(), turned.Screen()));
    EXPECT_TRUE(turned.p->board == upright.p->board);
    EXPECT_TRUE(turned.p->shadowBoard == turned.p->board);
    // The board is not symmetric at the start: the turn must have moved the pieces.
    EXPECT_NE(upright.Screen(), turned.Screen());
  }
}

TEST(TurnedBoard, DragsRecordTheSameGameAsUpright) {
  Game upright, turned;
  PressO(turned);
  for (auto [from, to] : kSpecialGame) {
    // The promotion asks for its piece.
    if (from == 73) {
      upright.host.keys.push_back("Q");
      turned.host.keys.push_back("Q");
    }
    upright.Drag(from, to);
    DragTurned(turned, from, to);
  }
  ASSERT_EQ(upright.p->currentNodeNumber(), static_cast<int16_t>(kSpecialGame.size()));
  EXPECT_EQ(turned.p->currentNodeNumber(), upright.p->currentNodeNumber());
  const GameFileBytes a = EncodeGame(upright.p->game()), b = EncodeGame(turned.p->game());
  EXPECT_TRUE(a.gam == b.gam);
  EXPECT_TRUE(a.hbd == b.hbd);
  EXPECT_TRUE(turned.p->board == upright.p->board);
  // The rooks that castled, the pawn taken en passant and the queen all drawn where they stand.
  EXPECT_EQ(CellsNotTurned(upright.Screen(), turned.Screen()), std::set<int>{});
}

// Moves typed into the move entry are dragged on the board as it is drawn.
TEST(TurnedBoard, TypedMovesRecordTheSameGameAsUpright) {
  Game upright, turned;
  PressO(turned);
  for (Game* g : {&upright, &turned}) {
    g->host.keys.push_back("\r");
    for (char c : std::string("1. e4 d5 2. exd5 Qxd5 3. Nc3")) g->host.keys.push_back(std::string(1, c));
    g->host.keys.push_back("\r");
    g->Poll(560, 190, false);
    g->Poll(560, 190, false);
  }
  ASSERT_EQ(upright.p->currentNodeNumber(), 5);
  EXPECT_EQ(turned.p->currentNodeNumber(), 5);
  const GameFileBytes a = EncodeGame(upright.p->game()), b = EncodeGame(turned.p->game());
  EXPECT_TRUE(a.gam == b.gam);
  EXPECT_TRUE(a.hbd == b.hbd);
  EXPECT_EQ(CellsNotTurned(upright.Screen(), turned.Screen()), std::set<int>{});
}

// The marks of a refused drop, on the squares' turned cells: each mark pixel of the upright
// picture has its partner at the same place relative to its square's turned cell.
TEST(TurnedBoard, RefusedDropMarksTheTurnedCells) {
  struct Marks {
    std::set<std::pair<int, int>> pixels;
  };
  auto marksOf = [](bool turn, int from, int to) {
    Game g;
    if (turn) PressO(g);
    const Picture rest = g.Screen();
    g.host.shotAt = g.host.ms + 1500;
    if (turn) {
      DragTurned(g, from, to);
    } else {
      g.Drag(from, to);
    }
    EXPECT_FALSE(g.host.shot.empty());
    EXPECT_EQ(g.Screen(), rest) << "the marks are gone and the piece is back";
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 640; ++x)
        if (g.host.shot[static_cast<size_t>(y * 640 + x)] != rest[static_cast<size_t>(y * 640 + x)]) out.insert({x, y});
    return out;
  };
  // A pawn three squares: e3 and e4; a knight where knights do not go: f3 and h3.
  for (auto [from, to] : Moves{{25, 55}, {17, 37}}) {
    SCOPED_TRACE(from);
    const auto upright = marksOf(false, from, to), turned = marksOf(true, from, to);
    ASSERT_FALSE(upright.empty());
    std::set<std::pair<int, int>> expected;
    for (auto [x, y] : upright) {
      // A mark stands 10 pixels right of its square's left edge and 5 above its top edge.
      const int sq = SquareAt(x - 10, y + 5);
      expected.insert({x - SquareX(sq) + SquareX(TurnedSquare(sq)), y - SquareY(sq) + SquareY(TurnedSquare(sq))});
    }
    EXPECT_TRUE(turned == expected);
  }
}

TEST(TurnedBoard, TurnedTwiceIsUprightAgain) {
  Game g;
  g.Drags({{25, 45}, {75, 55}, {17, 36}});
  const Picture upright = g.Screen();
  PressO(g);
  EXPECT_NE(g.Screen(), upright);
  PressO(g);
  EXPECT_FALSE(g.p->picture().turned);
  EXPECT_EQ(g.Screen(), upright);
  // And the pointer reads the upright board again.
  g.Drag(82, 63);
  EXPECT_EQ(g.p->board[63], PieceCode("BN"));
}

struct TempFolder {
  TempFolder() {
    char name[] = "/tmp/chessrec-settings-XXXXXX";
    path = ::mkdtemp(name);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The choice is kept in the user's settings file and the next run reads it; the lines the program
// does not know stay as they were.
TEST(TurnedBoard, ChoiceRemainedInTheSettingsFile) {
  TempFolder dir;
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", dir.path.c_str(), 1);
  const std::filesystem::path file = UserSettingsFile();
  if (old) {
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
  ASSERT_EQ(file, dir.path / "chessrec" / "settings");

  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "# mine\npane=off\n";
  {
    Game g;
    g.machine.UseSettings(Settings(file));
    PressO(g);
  }
  EXPECT_EQ(ReadAll(file), "# mine\npane=off\nboard=black\n");
  EXPECT_EQ(Settings(file).Get(kBoardSetting), "black");
  {
    Game g;
    g.machine.UseSettings(Settings(file));
    ApplySettings(*g.p);
    EXPECT_TRUE(g.p->picture().turned);
    PressO(g);
  }
  EXPECT_EQ(ReadAll(file), "# mine\npane=off\nboard=white\n");
}

TEST(Settings, NoFileOrAnUnwritableOneNeverStopsTheProgram) {
  TempFolder dir;
  // Missing: no settings, and the first choice makes the folders.
  Settings fresh(dir.path / "a" / "b" / "settings");
  EXPECT_EQ(fresh.Get("board"), "");
  EXPECT_TRUE(fresh.Set("board", "black"));
  EXPECT_EQ(Settings(dir.path / "a" / "b" / "settings").Get("board"), "black");
  // A folder where the file should be: unreadable and unwritable, the choice kept for the run.
  std::filesystem::create_directories(dir.path / "taken" / "settings");
  Settings blocked(dir.path / "taken" / "settings");
  EXPECT_EQ(blocked.Get("board"), "");
  EXPECT_FALSE(blocked.Set("board", "black"));
  EXPECT_EQ(blocked.Get("board"), "black");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path / "taken" / "settings"));
  // A script's own: in memory only.
  Settings none;
  EXPECT_TRUE(none.Set("board", "black"));
  EXPECT_EQ(none.Get("board"), "black");
}

}  // namespace
}  // namespace chessrec
