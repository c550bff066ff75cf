// chessrec-pgn --import FILE --all: every game of a file in one run, named from the file, the
// games that cannot come in reported while the others do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "files/game_codec.h"
#include "pgn_run.h"

namespace chessrec::pgntest {
namespace {

namespace fs = std::filesystem;

const fs::path kData = CHESSREC_PGN_DATA_DIR;

class PgnCollection : public ScratchDir {
 protected:
  void Write(const std::string& file, const std::string& text) const {
    std::ofstream(dir_ / file, std::ios::binary) << text;
  }

  // The saved games here, by their node files.
  std::set<std::string> Games() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string n = e.path().filename().string();
      if (n.ends_with(".GAM")) names.insert(n.substr(0, n.size() - 4));
    }
    return names;
  }

  // The game's PGN as the exporter writes it back.
  std::string Exported(const std::string& name) const {
    const RunResult run = Pgn({name});
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
  }
};

TEST_F(PgnCollection, EveryGameComesInUnderTheFilesNameAndTheOthersAreReportedByNumber) {
  fs::copy_file(kData / "several.pgn", dir_ / "Club 2023.pgn");
  const RunResult run = Pgn({"--import", "Club 2023.pgn", "--all"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Club 2023.pgn: 3 of 5 games imported as CLUB0001 to CLUB0003; not imported: 4, 5\n");
  EXPECT_EQ(run.err,
            "chessrec-pgn: game 4 (Peters, Sanne - de Jong, Kees), move 2. Ke3 (line 41 of the file): \"Ke3\" is not "
            "a legal move\n"
            "chessrec-pgn: game 5 (de Jong, Kees - Peters, Sanne), move 3. Nd2 (line 51 of the file): the move is "
            "ambiguous\n");
  EXPECT_EQ(Games(), (std::set<std::string>{"CLUB0001", "CLUB0002", "CLUB0003"}));
  // Each is the game of its number, as the import of that one game makes it.
  ASSERT_EQ(Pgn({"--import", "Club 2023.pgn", "third", "--game", "3"}).status, 0);
  EXPECT_EQ(ReadText(dir_ / "CLUB0003.GAM"), ReadText(dir_ / "THIRD.GAM"));
  EXPECT_EQ(ReadText(dir_ / "CLUB0003.HBD"), ReadText(dir_ / "THIRD.HBD"));
  EXPECT_NE(Exported("CLUB0001").find("4. Qxf7# 1-0"), std::string::npos);

  // A game already there stays unless --force is given; the others still come in.
  fs::remove(dir_ / "CLUB0003.GAM");
  fs::remove(dir_ / "CLUB0003.HBD");
  fs::remove_all(dir_ / "CLUB0003");
  Write("CLUB0001.HBD", "kept");
  const RunResult again = Pgn({"--import", "Club 2023.pgn", "--all"});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("chessrec-pgn: game 1: a game CLUB0001 is already here (CLUB0001.GAM); --force "
                           "replaces it\n"),
            std::string::npos)
      << again.err;
  EXPECT_EQ(again.out, "Club 2023.pgn: 1 of 5 games imported as CLUB0003; not imported: 1, 2, 4, 5\n");
  EXPECT_NE(again.err.find("chessrec-pgn: game 2: a game CLUB0002 is already here"), std::string::npos);
  EXPECT_EQ(ReadText(dir_ / "CLUB0001.HBD"), "kept");
  const RunResult forced = Pgn({"--import", "Club 2023.pgn", "--all", "--force"});
  EXPECT_EQ(forced.out, run.out);
  EXPECT_NE(ReadText(dir_ / "CLUB0001.HBD"), "kept");
  EXPECT_NE(Exported("CLUB0001").find("4. Qxf7# 1-0"), std::string::npos);
}

// A game the reader cannot read does not stop the games after it.
TEST_F(PgnCollection, ADamagedGameInTheMiddleIsReportedAndTheReadingGoesOn) {
  const std::string good = "[White \"A\"]\n[Black \"B\"]\n\n1. d4 d5 2. c4 *\n\n";
  Write("r.pgn", good + "[White \"C\"]\n\n1. e4 {cut off\n\n" + good + "[White \"D\"]\n1. e4 e5) *\n\n" + good);
  const RunResult run = Pgn({"--import", "r.pgn", "--all"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "chessrec-pgn: game 2 (line 8: a comment that never ends)\n"
            "chessrec-pgn: game 4 (line 16: a ')' without its '(')\n");
  EXPECT_EQ(run.out, "r.pgn: 3 of 5 games imported as R0001 to R0005; not imported: 2, 4\n");
  EXPECT_EQ(Games(), (std::set<std::string>{"R0001", "R0003", "R0005"}));
  EXPECT_EQ(Exported("R0005"), Exported("R0001"));
}

// The list keeps the damaged game's place, so the numbers it shows are those --game and --all use.
TEST_F(PgnCollection, TheListShowsADamagedGameInItsPlace) {
  fs::copy_file(kData / "damaged.pgn", dir_ / "damaged.pgn");
  const RunResult run = Pgn({"--list", "damaged.pgn"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "1\tJanssen, Piet\tde Vries, Anna\t1-0\t6 moves\t0 variations\n"
            "2\tde Vries, Anna\tJanssen, Piet\tcannot be read\n");
  EXPECT_EQ(run.err, "chessrec-pgn: damaged.pgn: game 2 (line 19: a comment that never ends)\n");
  EXPECT_EQ(Pgn({"--import", "damaged.pgn", "first"}).status, 0);
}

TEST_F(PgnCollection, ALongFileShowsItsProgressAndEveryGameIsNumberedInFull) {
  std::string text;
  for (int i = 1; i <= 101; ++i) text += "[Round \"" + std::to_string(i) + "\"]\n\n1. e4 e5 *\n\n";
  Write("league-results.pgn", text);
  const RunResult run = Pgn({"--import", "league-results.pgn", "--all"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "chessrec-pgn: 100 of 101 games done\n");
  EXPECT_EQ(run.out, "league-results.pgn: 101 of 101 games imported as LEAG0001 to LEAG0101\n");
  EXPECT_EQ(Games().size(), 101u);
  EXPECT_NE(Exported("LEAG0077").find("[Round \"77\"]"), std::string::npos);
  // Standard input has no name of its own.
  const std::string cmd = "cd " + Quote(dir_.string()) + " && " + Quote(CHESSREC_PGN_EXE) +
                          " --import - --all < league-results.pgn >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_TRUE(fs::exists(dir_ / "GAME0101.GAM"));
}

TEST_F(PgnCollection, TheGameNumberAndANameDoNotGoWithAll) {
  fs::copy_file(kData / "several.pgn", dir_ / "several.pgn");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--import", "several.pgn", "--all", "NAME"},
        std::vector<std::string>{"--import", "several.pgn", "--all", "--game", "2"},
        std::vector<std::string>{"--list", "several.pgn", "--all"}}) {
    EXPECT_EQ(Pgn(args).status, 2);
  }
  EXPECT_TRUE(Games().empty());
}

}  // namespace
}  // namespace chessrec::pgntest
