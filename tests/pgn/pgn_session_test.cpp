// The whole way: sessions played with mouse drags, keys and the notes editor in
// the real program under a script, saved, exported by chessrec-pgn and read back
// by chessops.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pgn_run.h"
#include "pgn_test_util.h"
#include "recorder.h"
#include "sessions.h"

namespace chessrec::pgntest {
namespace {

namespace fs = std::filesystem;

class PgnSession : public ScratchDir {};

TEST_F(PgnSession, PlayedSavedAnnotatedExportedAndReadBack) {
  const std::vector<std::pair<const char*, const Steps*>> sessions = {{"open game", &kOpenGame},
                                                                      {"pawns", &kPawns},
                                                                      {"ambiguity", &kAmbiguity},
                                                                      {"illegal in chess", &kIllegal},
                                                                      {"first move", &kFirstMove}};
  for (const auto& [name, steps] : sessions) {
    SCOPED_TRACE(name);
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    const std::string script = Script(*steps, "game");
    Recorder::Write(dir_ / "session.script", std::vector<uint8_t>(script.begin(), script.end()));
    const RunResult game = Command(CHESSREC_EXE, {"--script", "session.script"});
    ASSERT_EQ(game.status, 0) << game.out << game.err;

    // The same session through the program's procedures, without mouse or script, leaves the same bytes.
    Recorder same;
    Apply(same, *steps);
    const std::vector<uint8_t> gam = same.Gam(), hbd = same.Hbd();
    EXPECT_EQ(ReadText(dir_ / "GAME.GAM"), std::string(gam.begin(), gam.end()));
    EXPECT_EQ(ReadText(dir_ / "GAME.HBD"), std::string(hbd.begin(), hbd.end()));
    for (const auto& [key, bytes] : same.notes()) {
      char file[32];
      std::snprintf(file, sizeof file, "TXT%02d%03d.DAT", key.first, key.second);
      EXPECT_EQ(ReadText(dir_ / "GAME" / file), bytes) << file;
    }

    const RunResult pgn = Pgn({"game", "-o", "game.pgn"});
    EXPECT_EQ(pgn.status, 0) << pgn.err;
    EXPECT_EQ(pgn.err, "");
    EXPECT_EQ(ReadText(dir_ / "game.pgn"), Export(same).pgn);
    EXPECT_NE(Chessops("game.pgn"), "");
  }
}

// Stepped back to the start, a line from there, and another first move made on line 0: a
// variation beside the first.
TEST_F(PgnSession, VariationOfTheFirstMoveFromTheKeyboard) {
  const std::string script = Script(kFirstMove, "first");
  Recorder::Write(dir_ / "session.script", std::vector<uint8_t>(script.begin(), script.end()));
  const RunResult game = Command(CHESSREC_EXE, {"--script", "session.script"});
  ASSERT_EQ(game.status, 0) << game.out << game.err;
  const RunResult pgn = Pgn({"first", "-o", "first.pgn"});
  EXPECT_EQ(pgn.status, 0) << pgn.err;
  const std::string text = ReadText(dir_ / "first.pgn");
  EXPECT_NE(text.find("\n{Before any move} 1. e4 (1. d4 d5) (1. c4 Nf6) 1... e5 *\n"), std::string::npos) << text;
  EXPECT_NE(Chessops("first.pgn"), "");
}

// A line recorded at the game's start holds another first move: it is a variation of
// line 0's first move, though neither move has a predecessor in the store.
TEST_F(PgnSession, AnotherFirstMoveIsAVariationOfTheFirstMove) {
  const Steps steps = {"up", "e2e4", "down", "d2d4", "d7d5"};
  const std::string script = Script(steps, "first");
  Recorder::Write(dir_ / "session.script", std::vector<uint8_t>(script.begin(), script.end()));
  const RunResult game = Command(CHESSREC_EXE, {"--script", "session.script"});
  ASSERT_EQ(game.status, 0) << game.out << game.err;
  Recorder same;
  Apply(same, steps);
  const std::vector<uint8_t> gam = same.Gam();
  EXPECT_EQ(ReadText(dir_ / "FIRST.GAM"), std::string(gam.begin(), gam.end()));
  const RunResult pgn = Pgn({"first", "-o", "first.pgn"});
  EXPECT_EQ(pgn.status, 0) << pgn.err;
  const std::string text = ReadText(dir_ / "first.pgn");
  EXPECT_NE(text.find("\n1. d4 (1. e4) 1... d5 *\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("[Event", 1), std::string::npos) << "one game only: " << text;
  EXPECT_NE(Chessops("first.pgn"), "");
}

}  // namespace
}  // namespace chessrec::pgntest
