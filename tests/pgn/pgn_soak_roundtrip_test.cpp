// Every game the soak's random sessions saved, exported and imported back: the import
// takes the main game as the export wrote it, and exporting the import writes it again.
// Only a variation of the game's first move has no place in the record.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "pgn_run.h"
#include "soak.h"

namespace chessrec::pgntest {
namespace {

namespace fs = std::filesystem;

// The first game of an export with its white space made single blanks; two comments in a
// row read as one, as the import joins them into one note.
std::string MainGame(const std::string& pgn) {
  std::string game = pgn.substr(0, pgn.find("\n\n[Event"));
  std::string out;
  for (char c : game) {
    if (std::isspace(static_cast<unsigned char>(c))) c = ' ';
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  for (size_t at; (at = out.find("} {")) != std::string::npos;) out.replace(at, 3, " ");
  return out;
}

class SoakRoundTrip : public ScratchDir {};

TEST_F(SoakRoundTrip, SavedGamesComeBackFromTheirPgn) {
  ::setenv("CHESSREC_SOAK_KEEP", "1", 1);
  int games = 0, imported = 0;
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 11u}) {
    const soak::Result r = soak::RunSession(seed, 400, dir_, CHESSREC_SOAK_DATA_DIR);
    ASSERT_TRUE(r.ok) << r.failure;
    const fs::path session = dir_ / ("soak-" + std::to_string(seed));
    for (const auto& e : fs::directory_iterator(session)) {
      if (e.path().extension() != ".GAM") continue;
      const std::string name = e.path().stem().string();
      SCOPED_TRACE("seed " + std::to_string(seed) + " " + name);
      ++games;
      const std::string here = "soak-" + std::to_string(seed) + "/";
      const RunResult first =
          Command("sh", {"-c", "cd " + here + " && " + CHESSREC_PGN_EXE + " " + name + " -o ../first.pgn"});
      ASSERT_EQ(first.status, 0) << first.err;
      fs::remove_all(dir_ / "BACK");
      fs::remove(dir_ / "BACK.GAM");
      fs::remove(dir_ / "BACK.HBD");
      const RunResult back = Pgn({"--import", "first.pgn", "back"});
      if (back.status != 0) {
        EXPECT_NE(back.err.find("the variation on the game's first move"), std::string::npos) << back.err;
        continue;
      }
      ++imported;
      const RunResult again = Pgn({"back"});
      ASSERT_EQ(again.status, 0) << again.err;
      EXPECT_EQ(MainGame(again.out), MainGame(ReadText(dir_ / "first.pgn")));
    }
  }
  EXPECT_GT(games, 10);
  EXPECT_GT(imported, games / 2);
}

}  // namespace
}  // namespace chessrec::pgntest
