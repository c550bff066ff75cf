// The engine's lines as the UCI client reads them: scores and their bounds, several lines,
// strings with blanks, and lines that break off or hold what no engine should write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/score_text.h"
#include "engine/uci_line.h"

namespace chessrec::engine {
namespace {

// What one info line should yield. An optional without a value means that the key was absent or
// its value could not be read, which differs from a value of 0 as in "depth 0".
struct InfoCase {
  const char* line;
  std::optional<int> depth;
  std::optional<Score> score;
  std::optional<int> multipv;
  std::vector<std::string> pv;
  std::string string;
};

TEST(UciLine, InfoLines) {
  // The first member tells a mate from centipawns: false with 32 is 0.32 of a pawn, true with -3
  // is being mated in three.
  const Score cp32{false, 32, Bound::Exact};
  // Keys without a field here, such as seldepth, nodes and nps, must be stepped over without
  // upsetting those after them. A value that fails costs just its own field: a depth too large for
  // an int stays unset while the score behind it is read, and "mate x1" leaves no score but keeps
  // the pv.
  const InfoCase cases[] = {
      {"info depth 12 seldepth 17 multipv 1 score cp 32 nodes 91234 nps 1200000 time 75 pv e2e4 e7e5 g1f3",
       12,
       cp32,
       1,
       {"e2e4", "e7e5", "g1f3"},
       ""},
      {"info depth 5 score mate -3 pv e8d8 d1d7", 5, Score{true, -3, Bound::Exact}, {}, {"e8d8", "d1d7"}, ""},
      {"info depth 9 score cp -48 lowerbound nodes 100 pv d7d5", 9, Score{false, -48, Bound::Lower}, {}, {"d7d5"}, ""},
      {"info depth 9 score cp 15 upperbound pv d7d5", 9, Score{false, 15, Bound::Upper}, {}, {"d7d5"}, ""},
      {"info depth 14 multipv 3 score cp -20 pv a7a8q b8a8",
       14,
       Score{false, -20, Bound::Exact},
       3,
       {"a7a8q", "b8a8"},
       ""},
      {"info depth 0 score mate 0", 0, Score{true, 0, Bound::Exact}, {}, {}, ""},
      {"info string NNUE evaluation using nn-ad9b42354671.nnue enabled",
       {},
       {},
       {},
       {},
       "NNUE evaluation using nn-ad9b42354671.nnue enabled"},
      {"info depth 3 string  two  blanks kept inside  ", 3, {}, {}, {}, "two  blanks kept inside"},
      // The pv ends at the next key or at a word that is no move.
      {"info pv e2e4 e7e5 depth 7 score cp 5", 7, Score{false, 5, Bound::Exact}, {}, {"e2e4", "e7e5"}, ""},
      {"info depth 4 pv e2e4 banana e7e5", 4, {}, {}, {"e2e4"}, ""},
      // Broken off: what came before the break stays, a half score is none.
      {"info depth 10 seldepth", 10, {}, {}, {}, ""},
      {"info depth 10 score cp", 10, {}, {}, {}, ""},
      {"info depth 10 score mate x1 pv e2e4", 10, {}, {}, {"e2e4"}, ""},
      {"info depth", {}, {}, {}, {}, ""},
      {"info depth 99999999999999 score cp 1", {}, Score{false, 1, Bound::Exact}, {}, {}, ""},
      {"info\tdepth 2\tscore cp 7\r", 2, Score{false, 7, Bound::Exact}, {}, {}, ""},
  };
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(c.line);
    const UciLine line = ReadUciLine(c.line);
    // Broken lines are still of the Info kind. A wrong kind ends the whole test here, as the
    // fields would then tell nothing.
    ASSERT_EQ(line.kind, UciKind::Info);
    EXPECT_EQ(line.info.depth, c.depth);
    EXPECT_EQ(line.info.score, c.score);
    EXPECT_EQ(line.info.multipv, c.multipv);
    EXPECT_EQ(line.info.pv, c.pv);
    EXPECT_EQ(line.info.string, c.string);
  }
}

TEST(UciLine, OtherLines) {
  struct Case {
    const char* line;
    UciKind kind;
    // Empty wherever the line has no such part. One text field serves both the name and the
    // author, and the kind tells which it is.
    std::string text, best, ponder;
  };
  // A keyword without its value is treated in two ways: "id" alone is Unknown, while "bestmove"
  // alone keeps its kind and has an empty move. "(none)" is passed on as written, and an option
  // line gives its kind without any text.
  const Case cases[] = {
      {"id name Stockfish 15.1", UciKind::IdName, "Stockfish 15.1", "", ""},
      {"id author the Stockfish developers (see AUTHORS file)", UciKind::IdAuthor,
       "the Stockfish developers (see AUTHORS file)", "", ""},
      {"id", UciKind::Unknown, "", "", ""},
      {"uciok", UciKind::UciOk, "", "", ""},
      {"  readyok  ", UciKind::ReadyOk, "", "", ""},
      {"option name Threads type spin default 1 min 1 max 512", UciKind::Option, "", "", ""},
      {"bestmove e2e4 ponder e7e5", UciKind::BestMove, "", "e2e4", "e7e5"},
      {"bestmove (none)", UciKind::BestMove, "", "(none)", ""},
      {"bestmove", UciKind::BestMove, "", "", ""},
      {"bestmove e7e8q ponder", UciKind::BestMove, "", "e7e8q", ""},
      {"Stockfish 15.1 by the Stockfish developers (see AUTHORS file)", UciKind::Unknown, "", "", ""},
      {"", UciKind::Empty, "", "", ""},
      {"   ", UciKind::Empty, "", "", ""},
  };
  // Each field is compared in each row, so text that strays into a field where it does not belong
  // is caught too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const UciLine line = ReadUciLine(c.line);
    EXPECT_EQ(line.kind, c.kind);
    EXPECT_EQ(line.text, c.text);
    EXPECT_EQ(line.bestMove, c.best);
    EXPECT_EQ(line.ponder, c.ponder);
  }
}

TEST(UciLine, CoordinateMoves) {
  // The form alone is checked, without any board. "0000" is the null move of UCI and has to pass
  // although it names no squares.
  for (const char* good : {"e2e4", "a7a8q", "h2h1n", "0000"}) EXPECT_TRUE(IsCoordinateMove(good)) << good;
  // In turn a rank and a file off the board, a letter that is no promotion, a move cut short, one
  // letter too many, upper case, and nothing at all.
  for (const char* bad : {"e2e9", "i2i4", "e2e4k", "e2", "e2e4qq", "E2E4", ""})
    EXPECT_FALSE(IsCoordinateMove(bad)) << bad;
}

// Scores as players read them, from White's side whoever is to move.
TEST(ScoreText, FromWhitesSide) {
  struct Case {
    // As an engine reports it: positive is good for the side to move, whichever that is.
    Score fromMover;
    bool whiteToMove;
    const char* plain;
    const char* withPlus;
  };
  // With Black to move the sign turns: -105 becomes 105, written "1.05" or "+1.05". Hundredths
  // keep two digits, so 7 is "0.07". Zero has no sign in either form, and a mate for White gets no
  // plus even when one is asked for.
  const Case cases[] = {
      {{false, 32}, true, "0.32", "+0.32"},
      {{false, 32}, false, "-0.32", "-0.32"},
      {{false, -105}, true, "-1.05", "-1.05"},
      {{false, -105}, false, "1.05", "+1.05"},
      {{false, 0}, false, "0.00", "0.00"},
      {{false, 7}, true, "0.07", "+0.07"},
      {{false, -1234}, true, "-12.34", "-12.34"},
      {{true, 3}, true, "#3", "#3"},
      {{true, 3}, false, "#-3", "#-3"},
      {{true, -2}, true, "#-2", "#-2"},
      {{true, 0}, true, "#0", "#0"},
  };
  for (const Case& c : cases) {
    // The side is settled first and the text made from the result, so ScoreText needs no word of
    // who is to move.
    const Score w = FromWhite(c.fromMover, c.whiteToMove);
    EXPECT_EQ(ScoreText(w, false), c.plain) << c.plain;
    EXPECT_EQ(ScoreText(w, true), c.withPlus) << c.withPlus;
  }
  // Turning the sign turns the bound as well: at least 10 for Black is at most -10 for White.
  EXPECT_EQ(FromWhite({false, 10, Bound::Lower}, false).bound, Bound::Upper);
}

}  // namespace
}  // namespace chessrec::engine
