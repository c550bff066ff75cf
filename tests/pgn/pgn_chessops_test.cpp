// Sessions recorded as at the board, saved, exported by the program, and read
// back by chessops: every move legal from its position and written as chessops
// writes it, every variation and comment where the session put it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pgn_run.h"
#include "recorder.h"
#include "sessions.h"

namespace chessrec::pgntest {
namespace {

namespace fs = std::filesystem;

// Each test replays a list of steps into a recorder, saves it as GAME, runs the exporter on it and
// compares the game tree chessops reads from the PGN with the expected text.
class ChessopsReadBack : public ScratchDir {
 protected:
  // The game tree chessops reads from the program's PGN of the saved session.
  std::string ReadBack(const Recorder& r) {
    // Two sessions read back in one test share the scratch directory, so a note left from the
    // first could be exported with the second.
    fs::remove_all(dir_ / "GAME");  // the notes of an earlier session here
    r.Save(dir_, "GAME");
    const RunResult pgn = Pgn({"game", "-o", "game.pgn"});
    // ASSERT_EQ needs a void function, so a failed export is reported here and the comparison
    // still runs.
    EXPECT_EQ(pgn.status, 0) << pgn.err;
    return Chessops("game.pgn");
  }
};

Recorder Session(const Steps& steps) {
  Recorder r;
  Apply(r, steps);
  return r;
}

TEST_F(ChessopsReadBack, CastlingVariationsNotesAndALineOfItsOwn) {
  EXPECT_EQ(ReadBack(Session(kOpenGame)),
            "game 1\n"
            "{An open game}\n"
            "1. e4\n"
            "1... e5\n"
            "2. Nf3\n"
            "2... Nc6\n"
            "3. Bc4\n"
            "3... Bc5\n"
            "(\n"
            "  {Two knights}\n"
            "  3... Nf6\n"
            "  4. d3\n"
            "  (\n"
            "    4. Ng5\n"
            "    4... d5\n"
            "    5. exd5\n"
            "    5... Na5\n"
            "  )\n"
            "  4... Be7\n"
            ")\n"
            "4. O-O {Castled early. Rook on f1}\n"
            "4... d6\n"
            "5. d3\n"
            "5... Bg4\n"
            "6. Nc3\n"
            "6... Qd7\n"
            "7. Be3\n"
            "7... O-O-O\n"
            "game 2\n"
            "fen r1bqkb1r/ppp2ppp/5n2/n2Pp1N1/2B5/8/PPPP1PPP/RNBQK2R w KQkq - 0 6\n"
            "{Line 3, branching from line 2 after node 10, written as a game of its own: it "
            "branches after the last move of line 2.}\n"
            "6. Bb5+\n"
            "6... c6\n");
}

// Both sides capture en passant, 3. exd6 and 7... bxc3, and pawns promote with a capture (9.
// cxd8=N) and without one (9... b1=Q).
TEST_F(ChessopsReadBack, EnPassantPromotionsCapturesAndAmbiguity) {
  EXPECT_EQ(ReadBack(Session(kPawns)),
            "game 1\n"
            "1. e4\n1... Nf6\n2. e5\n2... d5\n3. exd6\n3... Ne4\n4. dxc7\n4... Nd6\n"
            "5. Na3\n5... b5\n6. g3\n6... b4\n7. c4\n7... bxc3\n8. h4\n8... cxb2\n"
            "9. cxd8=N\n"
            "(\n"
            "  9. cxb8=R\n"
            "  9... b1=Q\n"
            ")\n"
            "9... bxa1=Q\n");
  // Knights on g1 and g5 share a file, so N1f3 gives the rank; Rab1 gives the file. 12... Rb8
  // needs neither, since the bishop on c8 blocks the rook on e8.
  EXPECT_EQ(ReadBack(Session(kAmbiguity)),
            "game 1\n"
            "1. Nc3\n1... e6\n2. Ne4\n2... d6\n3. Ng5\n3... Nf6\n4. N1f3\n4... Nbd7\n"
            "5. e3\n5... Be7\n6. Be2\n6... O-O\n7. O-O\n7... Nb6\n8. d3\n8... Nbd7\n"
            "9. Qd2\n9... c6\n10. b3\n10... Qc7\n11. Bb2\n11... Re8\n12. Rfd1\n12... Rb8\n"
            "13. Rab1\n");
}

TEST_F(ChessopsReadBack, AnIllegalMoveEndsItsLineAndNothingIllegalIsWritten) {
  EXPECT_EQ(ReadBack(Session(kIllegal)),
            "game 1\n"
            "1. e4\n1... e5\n2. Ke2\n"
            "(\n"
            "  2. Nf3\n  2... Nc6\n  3. Bc4\n  3... Bc5\n  4. Ke2\n  4... Bxf2\n  5. Kxf2\n"
            "  5... Qh4+ {Recorded move F 2-G 3 is not legal in chess: the king stays in check. "
            "Line 1 is cut off here.}\n"
            ")\n"
            "2... Ke7\n3. Ke1\n3... Ke8\n4. Nf3\n4... Nf6\n5. Bc4\n"
            "5... Bc5 {Recorded move E 1-G 1 is not legal in chess: castling after the king has "
            "moved. Line 0 is cut off here.}\n");
}

}  // namespace
}  // namespace chessrec::pgntest
