// chessrec-pgn --analyse: a short game with a known blunder annotated by stockfish and read back
// by chessops, the same on every run; and an engine that is missing or fails, which writes nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pgn/analysis.h"
#include "pgn_run.h"

namespace chessrec::pgntest {
namespace {

namespace fs = std::filesystem;

class Analyse : public ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    std::ofstream(dir_ / "blunder.pgn")
        << "[White \"Scholar\"]\n\n1. e4 e5 2. Qh5 Nc6 (2... g6 3. Qxe5+ Qe7) 3. Bc4 Nf6 {the blunder} 4. Qxf7# 1-0\n";
    const RunResult import = Pgn({"--import", "blunder.pgn", "GAME"});
    ASSERT_EQ(import.status, 0) << import.err;
  }
  static bool HaveStockfish() { return ::access("/usr/games/stockfish", X_OK) == 0; }
};

TEST_F(Analyse, EveryMoveHasItsEvaluationAndTheBlunderItsMarkAndABetterLine) {
  if (!HaveStockfish()) GTEST_SKIP() << "stockfish is not installed (scripts/setup.sh test installs it)";
  const std::vector<std::string> args = {"--analyse", "--depth", "12", "--engine", "/usr/games/stockfish", "GAME"};
  const RunResult first = Pgn(args);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.err.find("chessrec-pgn: GAME: analysed, 10 moves"), std::string::npos) << first.err;
  std::ofstream(dir_ / "game.pgn") << first.out;
  EXPECT_NE(first.out.find("[Annotator \"Stockfish 15.1\"]"), std::string::npos) << first.out;
  std::istringstream tree(Chessops("game.pgn"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(tree, line);) lines.push_back(line);
  // Every move of the game and of its recorded variation: the 7 of the game, the 3 of the variation.
  const auto evaluated = std::count_if(lines.begin(), lines.end(),
                                       [](const std::string& l) { return l.find(" eval=") != std::string::npos; });
  EXPECT_EQ(evaluated, 10) << first.out;
  const auto blunder =
      std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("3... Nf6 "); });
  ASSERT_NE(blunder, lines.end()) << first.out;
  EXPECT_TRUE(blunder->starts_with("3... Nf6 $4 {[%eval #1]} eval=#1 {the blunder}")) << *blunder;
  // The engine's better line in its place, before the mate: Black's move, then more of the line.
  ASSERT_GE(lines.end() - blunder, 5) << first.out;
  EXPECT_EQ(blunder[1], "(");
  EXPECT_TRUE(blunder[2].starts_with("  3... ")) << blunder[2];
  EXPECT_FALSE(blunder[2].starts_with("  3... Nf6")) << blunder[2];
  EXPECT_TRUE(blunder[3].starts_with("  4. ")) << blunder[3];
  EXPECT_EQ(blunder[2].find("eval="), std::string::npos) << blunder[2];
  EXPECT_EQ(lines.back(), "4. Qxf7# {[%eval #0]} eval=#0");
  // The same output on every run, by depth and by nodes.
  const RunResult second = Pgn(args);
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.out, first.out);
  const std::vector<std::string> byNodes = {"--analyse", "--nodes", "20000", "GAME"};
  const RunResult nodes = Pgn(byNodes);
  ASSERT_EQ(nodes.status, 0) << nodes.err;
  EXPECT_EQ(Pgn(byNodes).out, nodes.out);
}

TEST_F(Analyse, AMissingOrFailingEngineWritesNothing) {
  const std::string engines = CHESSREC_ENGINES_DIR;
  struct Case {
    std::string engine;
    std::string said;
  };
  const Case cases[] = {
      {"/nonexistent/stockfish", "the engine /nonexistent/stockfish cannot be started: No such file or directory"},
      {"nosuchengine", "the engine nosuchengine is not on the PATH"},
      {engines + "/exits-at-once", "the engine " + engines + "/exits-at-once has ended (exit status 3)"},
      {engines + "/garbage", "the engine " + engines + "/garbage does not speak UCI"},
      {engines + "/ends-in-search", "GAME: the engine " + engines + "/ends-in-search has ended (exit status 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.engine);
    const RunResult run = Pgn({"--analyse", "--engine", c.engine, "GAME", "-o", "out.pgn"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("chessrec-pgn: " + c.said), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir_ / "out.pgn"));
    EXPECT_EQ(run.out, "");
  }
  // The same through the environment.
  const RunResult run = Command("/usr/bin/env", {"CHESSREC_ENGINE=" + engines + "/exits-at-once", CHESSREC_PGN_EXE,
                                                 "--analyse", "GAME", "-o", "out.pgn"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("exits-at-once has ended"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(dir_ / "out.pgn"));
}

TEST_F(Analyse, OptionsUsedWronglyAreRefused) {
  const std::vector<std::vector<std::string>> cases = {
      {"--depth", "10", "GAME"},  // a limit without --analyse
      {"--engine", "/usr/games/stockfish", "GAME"},
      {"--analyse", "--depth", "0", "GAME"},
      {"--analyse", "--depth", "ten", "GAME"},
      {"--analyse", "--depth", "10", "--nodes", "1000", "GAME"},
      {"--analyse", "--movetime", "GAME"},
      {"--analyse", "--engine"},
  };
  for (const auto& args : cases) {
    const RunResult run = Pgn(args);
    EXPECT_EQ(run.status, 2) << args[1];
    EXPECT_NE(run.err.find("usage:"), std::string::npos);
  }
}

// The drop in winning chances that makes an inaccuracy, a mistake, a blunder; mates count as
// more than any number of pawns, a near mate more than a far one.
TEST(Judgement, WinningChancesAndTheirDrop) {
  using engine::Score;
  EXPECT_DOUBLE_EQ(pgn::WinningChances(Score{false, 0}), 0.0);
  EXPECT_NEAR(pgn::WinningChances(Score{false, 100}), 0.1820, 1e-4);
  EXPECT_NEAR(pgn::WinningChances(Score{false, -300}), -0.5023, 1e-4);
  EXPECT_DOUBLE_EQ(pgn::WinningChances(Score{false, 5000}), pgn::WinningChances(Score{false, 1000}));
  EXPECT_GT(pgn::WinningChances(Score{true, 1}), pgn::WinningChances(Score{true, 5}));
  EXPECT_GT(pgn::WinningChances(Score{true, 12}), pgn::WinningChances(Score{false, 1000}));
  EXPECT_DOUBLE_EQ(pgn::WinningChances(Score{true, 12}), pgn::WinningChances(Score{true, 10}));
  EXPECT_DOUBLE_EQ(pgn::WinningChances(Score{true, -2}), -pgn::WinningChances(Score{true, 2}));
  EXPECT_LT(pgn::WinningChances(Score{true, 0}), pgn::WinningChances(Score{true, -1}));  // mated
  const std::pair<double, const char*> drops[] = {{0.0, ""},   {0.099, ""},   {0.1, "$6"}, {0.199, "$6"},
                                                  {0.2, "$2"}, {0.299, "$2"}, {0.3, "$4"}, {1.9, "$4"}};
  for (const auto& [drop, nag] : drops) EXPECT_EQ(pgn::JudgementNag(drop), nag) << drop;
}

}  // namespace
}  // namespace chessrec::pgntest
