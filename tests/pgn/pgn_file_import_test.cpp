// A PGN file brought in whole, as the page's "Open game" does: the game name its file name
// gives, the questions asked before anything is written, and the refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "pgn/file_import.h"
#include "pgn/game_files.h"
#include "pgn/importer.h"
#include "pgn_run.h"

namespace chessrec::pgntest {
namespace {

namespace fs = std::filesystem;
using Answer = pgn::FileImport::Answer;

// The folder part goes, with either kind of slash, then the last extension; letters become
// capitals, characters that a game name cannot hold are dropped, and the rest is cut to eight. So
// wch2024-round10 ends as WCH2024-, and a.b.c.pgn loses only .pgn and its dots. If nothing is
// left, the name is GAME.
TEST(GameNameForFile, KeepsWhatTheGameNamesAllow) {
  struct Case {
    std::string file, name;
  } cases[] = {
      {"My game.pgn", "MYGAME"},
      {"e4 e5 game.pgn", "E4E5GAME"},
      {"wch2024-round10.PGN", "WCH2024-"},
      {"a.b.c.pgn", "ABC"},
      {"noext", "NOEXT"},
      {"C:\\games\\Dragon!.pgn", "DRAGON!"},
      {"../../etc/passwd.pgn", "PASSWD"},
      {"Ünïcødé.pgn", "NCD"},
      {"   .pgn", "GAME"},
      {".pgn", "GAME"},
      {"", "GAME"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string name = pgn::GameNameForFile(c.file);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(pgn::CheckGameName(name), std::nullopt);
  }
}

class FileImport : public ScratchDir {
 protected:
  // Game 0 means that none has been chosen yet, and replace stays false unless a test agrees to
  // overwrite. The defaults are thus a first attempt, which may come back with a question.
  pgn::FileImport Open(const std::string& file, const std::string& text, int game = 0, bool replace = false) const {
    return pgn::ImportPgnFile(file, text, game, replace, dir_);
  }
  // Counts whatever lies directly in the scratch folder, so a file written too early shows up
  // whatever its name.
  size_t Entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {})); }
};

// The second game has no Black tag, so its player is listed as a question mark.
const std::string kTwoGames = "[White \"Anna\"]\n[Black \"Ben\"]\n\n1. e4 e5 *\n\n[White \"Cleo\"]\n\n1. d4 d5 *\n";

TEST_F(FileImport, SeveralGamesAskWhichNamingThePlayers) {
  const pgn::FileImport asked = Open("club.pgn", kTwoGames);
  EXPECT_EQ(asked.answer, Answer::Choose);
  EXPECT_EQ(asked.name, "CLUB");
  EXPECT_EQ(asked.games, 2);
  EXPECT_EQ(asked.text, "1. Anna - Ben\n2. Cleo - ?\n");
  EXPECT_EQ(Entries(), 0u);
}

TEST_F(FileImport, ATakenNameIsAskedAboutBeforeAnythingIsWritten) {
  // One file of a game is enough to take the name, and the difference in case between club and
  // CLUB does not matter.
  std::ofstream(dir_ / "club.hbd") << "x";
  // The question comes both before and after a game is chosen.
  for (int game : {0, 1}) {
    const pgn::FileImport asked = Open("Club.pgn", "1. e4 *\n", game);
    EXPECT_EQ(asked.answer, Answer::Taken) << game;
    EXPECT_EQ(asked.name, "CLUB");
  }
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(FileImport, RefusalsNameTheFileAndWriteNothing) {
  // One variation more than the 99 that fit, all of them replacing 2. Nf3.
  std::string many = "1. e4 e5 2. Nf3";
  for (int i = 0; i < 100; ++i) many += " (2. Nc3)";
  struct Case {
    std::string file, text;
    int game;
    std::string message;
  } cases[] = {
      {"empty.pgn", "", 0, "empty.pgn: the file is empty"},
      {"letter.pgn", "Dear members, the club meets", 0, "letter.pgn: this is not PGN (line 1: unexpected ,)"},
      {"club.pgn", kTwoGames, 3, "club.pgn: there is no game 3: it holds 2"},
      {"bad.pgn", "1. e4 e5 2. Ke3 *\n", 0,
       "bad.pgn: game 1, move 2. Ke3 (line 1 of the file): \"Ke3\" is not a legal move"},
      {"many.pgn", many + " *\n", 0, "many.pgn: game 1: 100 variations, more than the 99 the record holds"},
      {"Recover.pgn", "1. e4 *\n", 0, "Recover.pgn: RECOVER is kept for the program's unsaved games"},
      {"con.pgn", "1. e4 *\n", 0, ""},
      {"huge.pgn", "1. e4 *\n" + std::string(pgn::kMaxPgnBytes, ' '), 0, "huge.pgn: larger than 64 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const pgn::FileImport refused = Open(c.file, c.text, c.game);
    EXPECT_EQ(refused.answer, Answer::Refused);
    // The case without a message is con.pgn, for which only the beginning of the text is compared.
    if (!c.message.empty())
      EXPECT_EQ(refused.text, c.message);
    else
      EXPECT_TRUE(refused.text.starts_with(c.file + ": it would be the game CON, and ")) << refused.text;
    // The cases share one folder, so this has to hold after each of them.
    EXPECT_EQ(Entries(), 0u);
  }
}

}  // namespace
}  // namespace chessrec::pgntest
