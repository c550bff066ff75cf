/*
 * Records games move by move on a Recorder, exports them in this process and compares the PGN with
 * exact text. A session branches by StepBack and then LineUp, so the position shown at the LineUp
 * decides which move the new line follows. Movetext serves where one game is expected; where lines
 * become games of their own, the tests split the output of Export with Games and look at tags and
 * moves apart. States that playing moves does not produce are made by changing node records, start
 * boards or line file bytes before the export. The reading of notes is also tested directly,
 * without a recorded game.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "pgn/notes.h"
#include "pgn_test_util.h"
#include "recorder.h"

namespace chessrec::pgntest {
namespace {

using Moves = std::vector<std::pair<const char*, const char*>>;

// Plays the moves in order from the position now shown and returns the same recorder. A pair has
// no room for the choice of a piece, so promotions are made with Recorder::Move directly.
Recorder& Play(Recorder& r, const Moves& moves) {
  for (const auto& [from, to] : moves) r.Move(from, to);
  return r;
}

// The seven roster tags are written with their unknown values although the recorder holds none of
// them. A blank line follows the tags and another the moves.
TEST(PgnExport, WholeTextOfAGame) {
  Recorder r;
  Play(r, {{"e2", "e4"}, {"e7", "e5"}, {"g1", "f3"}});
  const pgn::ExportResult result = Export(r);
  EXPECT_EQ(result.pgn,
            "[Event \"?\"]\n"
            "[Site \"?\"]\n"
            "[Date \"????.??.??\"]\n"
            "[Round \"?\"]\n"
            "[White \"?\"]\n"
            "[Black \"?\"]\n"
            "[Result \"*\"]\n"
            "\n"
            "1. e4 e5 2. Nf3 *\n"
            "\n");
  EXPECT_TRUE(result.warnings.empty());
}

TEST(PgnExport, NewGameWithoutMoves) {
  Recorder r;
  EXPECT_EQ(Movetext(r), "*");
}

// A game and its expected text; more runs after moves and is null where the plain pairs are
// enough.
struct SanCase {
  const char* name;
  Moves moves;
  std::function<void(Recorder&)> more;  // promotions need their choice
  const char* movetext;
};

// The recorder knows moves as two squares, so castling is e1-g1 and an en passant capture a
// diagonal pawn step; the exporter works out the SAN and the result. N1f3 takes the rank because
// the knights on g1 and g5 share a file, while Nbd7 takes the file because the knights stand on b8
// and f6.
TEST(PgnExport, MovesInSan) {
  const std::vector<SanCase> cases = {
      {"castling on both sides",
       {{"e2", "e4"},
        {"e7", "e5"},
        {"g1", "f3"},
        {"b8", "c6"},
        {"f1", "c4"},
        {"f8", "c5"},
        {"e1", "g1"},
        {"d7", "d6"},
        {"d2", "d3"},
        {"c8", "g4"},
        {"b1", "c3"},
        {"d8", "d7"},
        {"c1", "e3"},
        {"e8", "c8"}},
       nullptr,
       "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. O-O d6 5. d3 Bg4 6. Nc3 Qd7 7. Be3 O-O-O *"},
      {"en passant by White",
       {{"e2", "e4"}, {"g8", "f6"}, {"e4", "e5"}, {"d7", "d5"}, {"e5", "d6"}},
       nullptr,
       "1. e4 Nf6 2. e5 d5 3. exd6 *"},
      {"en passant by Black, then the lost pawn is missed",
       {{"g1", "f3"}, {"d7", "d5"}, {"b1", "c3"}, {"d5", "d4"}, {"e2", "e4"}, {"d4", "e3"}, {"d2", "e3"}},
       nullptr,
       "1. Nf3 d5 2. Nc3 d4 3. e4 dxe3 4. dxe3 *"},
      {"promotion by capture and by a step",
       {{"h2", "h4"}, {"g7", "g5"}, {"h4", "g5"}, {"g8", "f6"}, {"g5", "g6"}, {"h8", "g8"}, {"g6", "h7"}, {"b8", "c6"}},
       [](Recorder& r) {
         r.Move("h7", "g8", 'N');
         // The rook went to g8, so h8 is free for a plain step. StepBack returns to the position
         // before the capture, which makes the second promotion a variation of the first: 5.
         // hxg8=N (5. h8=Q).
         r.StepBack().LineUp().Move("h7", "h8", 'Q');
       },
       "1. h4 g5 2. hxg5 Nf6 3. g6 Rg8 4. gxh7 Nc6 5. hxg8=N (5. h8=Q) *"},
      {"Black promotes with a capture",
       {{"a2", "a3"},
        {"h7", "h5"},
        {"a3", "a4"},
        {"h5", "h4"},
        {"a4", "a5"},
        {"h4", "h3"},
        {"a5", "a6"},
        {"h3", "g2"},
        {"a6", "b7"}},
       [](Recorder& r) {
         // The letter for the new piece is a capital for Black as well.
         r.Move("g2", "h1", 'Q');
         r.Move("b7", "a8", 'R');
       },
       "1. a3 h5 2. a4 h4 3. a5 h3 4. a6 hxg2 5. axb7 gxh1=Q 6. bxa8=R *"},
      {"captures, check and mate",
       {{"e2", "e4"}, {"e7", "e5"}, {"f1", "c4"}, {"b8", "c6"}, {"d1", "h5"}, {"g8", "f6"}, {"h5", "f7"}},
       nullptr,
       "1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0"},
      {"Black mates", {{"f2", "f3"}, {"e7", "e5"}, {"g2", "g4"}, {"d8", "h4"}}, nullptr, "1. f3 e5 2. g4 Qh4# 0-1"},
      {"stalemate",
       {{"e2", "e3"},
        {"a7", "a5"},
        {"d1", "h5"},
        {"a8", "a6"},
        {"h5", "a5"},
        {"h7", "h5"},
        {"h2", "h4"},
        {"a6", "h6"},
        {"a5", "c7"},
        {"f7", "f6"},
        {"c7", "d7"},
        {"e8", "f7"},
        {"d7", "b7"},
        {"d8", "d3"},
        {"b7", "b8"},
        {"d3", "h7"},
        {"b8", "c8"},
        {"f7", "g6"},
        {"c8", "e6"}},
       nullptr,
       "1. e3 a5 2. Qh5 Ra6 3. Qxa5 h5 4. h4 Rah6 5. Qxc7 f6 6. Qxd7+ Kf7 7. Qxb7 Qd3 "
       "8. Qxb8 Qh7 9. Qxc8 Kg6 10. Qe6 1/2-1/2"},
      {"a check", {{"e2", "e4"}, {"d7", "d6"}, {"f1", "b5"}}, nullptr, "1. e4 d6 2. Bb5+ *"},
      {"two knights: by file, and on one file by rank",
       {{"b1", "c3"}, {"e7", "e6"}, {"c3", "e4"}, {"d7", "d6"}, {"e4", "g5"}, {"g8", "f6"}, {"g1", "f3"}, {"b8", "d7"}},
       nullptr,
       "1. Nc3 e6 2. Ne4 d6 3. Ng5 Nf6 4. N1f3 Nbd7 *"},
      {"two rooks by file",
       {{"g1", "f3"}, {"g8", "f6"}, {"g2", "g3"}, {"g7", "g6"}, {"f1", "g2"}, {"f8", "g7"}, {"e1", "g1"},
        {"e8", "g8"}, {"b2", "b3"}, {"b7", "b6"}, {"c1", "b2"}, {"c8", "b7"}, {"b1", "c3"}, {"b8", "c6"},
        {"d2", "d3"}, {"d7", "d6"}, {"d1", "d2"}, {"d8", "d7"}, {"a1", "e1"}, {"f8", "e8"}},
       nullptr,
       "1. Nf3 Nf6 2. g3 g6 3. Bg2 Bg7 4. O-O O-O 5. b3 b6 6. Bb2 Bb7 7. Nc3 Nc6 8. d3 d6 "
       "9. Qd2 Qd7 10. Rae1 Rfe8 *"},
  };
  for (const SanCase& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder r;
    Play(r, c.moves);
    // Calling an empty std::function throws, so the cases with nullptr must be skipped here.
    if (c.more) c.more(r);
    EXPECT_EQ(Movetext(r), c.movetext);
  }
}

// Variations as a session records them: step back, the up arrow, new moves.
TEST(PgnExport, VariationsNestUnderTheMoveTheyReplace) {
  Recorder r;
  Play(r, {{"e2", "e4"}, {"e7", "e5"}, {"g1", "f3"}, {"b8", "c6"}, {"f1", "b5"}});
  r.StepBack().StepBack().LineUp();  // line 1 after 2. Nf3
  Play(r, {{"d7", "d6"}, {"d2", "d4"}});
  r.StepBack().LineUp();  // line 2 after 2... d6, inside line 1
  Play(r, {{"f1", "c4"}});
  // Back to line 2's start after 2... d6: the up arrow records line 3 there.
  r.StepBack().LineUp();
  ASSERT_EQ(r.currentLine(), 3);
  Play(r, {{"b1", "c3"}, {"g8", "f6"}});
  EXPECT_EQ(Movetext(r), "1. e4 e5 2. Nf3 Nc6 (2... d6 3. d4 (3. Bc4) (3. Nc3 Nf6)) 3. Bb5 *");
}

// Back to the start before move 1, a new line there: a variation of the first move.
TEST(PgnExport, VariationOnTheFirstMove) {
  Recorder r;
  r.Move("e2", "e4").StepBack().LineUp().Move("d2", "d4");
  EXPECT_EQ(Movetext(r), "1. e4 (1. d4) *");
  // The same with V from the start while line 0 is shown.
  Recorder v;
  v.Move("e2", "e4").Move("e7", "e5").StepBack().StepBack();
  // Calls the function directly instead of going through LineUp; the branch must come out the
  // same.
  RecordNewLine(v.prog());
  v.Move("d2", "d4").Move("d7", "d5");
  // Black's 1... e5 gets its number again because a variation stands between it and 1. e4.
  EXPECT_EQ(Movetext(v), "1. e4 (1. d4 d5) 1... e5 *");
}

// A move made at the start of a line that has moves starts a variation beside them.
TEST(PgnExport, MoveAtALinesStartIsAVariationBesideItsMoves) {
  Recorder r;
  Play(r, {{"e2", "e4"}, {"e7", "e5"}, {"g1", "f3"}, {"b8", "c6"}});
  r.StepBack().LineUp();  // line 1 after 2. Nf3
  Play(r, {{"d7", "d6"}});
  r.StepBack().LineUp();  // line 2 after 2. Nf3
  Play(r, {{"g8", "f6"}, {"f3", "e5"}});
  r.LineDown().LineUp();  // line 2's start again
  Play(r, {{"f7", "f5"}});
  EXPECT_EQ(Movetext(r), "1. e4 e5 2. Nf3 Nc6 (2... d6) (2... Nf6 3. Nxe5) (2... f5) *");
}

TEST(PgnExport, BlackMoveAfterAVariationGetsItsNumber) {
  Recorder r;
  Play(r, {{"e2", "e4"}, {"e7", "e5"}, {"g1", "f3"}, {"b8", "c6"}, {"f1", "b5"}});
  // Three steps back from 3. Bb5 undo 3. Bb5, 2... Nc6 and 2. Nf3.
  r.StepBack().StepBack().StepBack().LineUp();  // line 1 after 1... e5
  Play(r, {{"d2", "d4"}, {"e5", "d4"}, {"c2", "c3"}});
  r.StepBack().StepBack().LineUp();  // line 2 after 2. d4
  Play(r, {{"b8", "c6"}});
  EXPECT_EQ(Movetext(r), "1. e4 e5 2. Nf3 (2. d4 exd4 (2... Nc6) 3. c3) 2... Nc6 3. Bb5 *");
}

TEST(PgnExport, NotesBecomeComments) {
  Recorder r;
  r.Notes({"Opening notes"});  // before the first move: the game's start
  // A row of asterisks or of blanks is filler and leaves no trace in the comment.
  r.Move("e2", "e4").Notes({"King's pawn", "****************", "   "});
  r.Move("e7", "e5").Notes({"****", "    *  ", ""});  // filler only: no comment
  Play(r, {{"g1", "f3"}, {"b8", "c6"}});
  r.StepBack().LineUp();  // line 1 after 2. Nf3: notes of its start position
  // The first row fills all 16 characters, so the next one continues its word: "a quie" and "t
  // line" give "a quiet line". The shorter rows end a word, which puts a blank between "but" and
  // "passive". The closing brace becomes ")" because it would end a PGN comment too early.
  r.Notes({"Philidor: a quie", "t line }", "", "Solid but", "passive"});
  r.Move("d7", "d6").Notes({"solid"});
  // Notes on a line's start position stand inside the variation, before its first move. A comment,
  // like a variation, makes the next Black move show its number, as in 1... e5.
  EXPECT_EQ(Movetext(r),
            "{Opening notes} 1. e4 {King's pawn} 1... e5 2. Nf3 Nc6 "
            "({Philidor: a quiet line ) Solid but passive} 2... d6 {solid}) *");
  EXPECT_TRUE(Export(r).warnings.empty());
}

// The line and node number a notes file's name gives, in any case; other names are no notes.
TEST(PgnExport, NotesFileNames) {
  const struct {
    const char* name;
    int line, node;  // -1: no notes file
  } cases[] = {
      {"TXT00027.DAT", 0, 27}, {"txt01123.dat", 1, 123},  {"Txt991234.Dat", 99, 1234}, {"TXT000000.DAT", 0, 0},
      {"TXT0012.DAT", -1, 0},  {"TXT0000000.DAT", -1, 0}, {"TXT00a27.DAT", -1, 0},     {"TXT-0027.DAT", -1, 0},
      {"TXT 0027.DAT", -1, 0}, {"TXX00027.DAT", -1, 0},   {"TXT00027.DAX", -1, 0},     {"TXT00027DAT.", -1, 0},
  };
  for (const auto& c : cases) {
    const auto key = pgn::ParseNotesFileName(c.name);
    if (c.line < 0) {
      EXPECT_FALSE(key) << c.name;
    } else {
      EXPECT_EQ(key, std::make_pair(c.line, c.node)) << c.name;
    }
  }
}

TEST(PgnExport, NotesOfAFillerGapAndOfUnprintableBytes) {
  std::string bytes(16, '\0');  // a record the file system left in a gap
  // The length is given so that exactly five bytes are taken, and eleven asterisks fill the record
  // to 16. The byte outside ASCII and the control byte each become a question mark.
  bytes += std::string("caf\xe9\x01", 5) + std::string(11, '*');
  const auto text =
      pgn::NotesText(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_EQ(text, "caf??");
  // No bytes give no text at all rather than an empty one, so no empty comment is written.
  EXPECT_EQ(pgn::NotesText({}), std::nullopt);
}

TEST(PgnExport, NotesThatBelongNowhereAreReported) {
  Recorder r;
  r.Move("e2", "e4");
  auto game = std::make_unique<GameImage>();
  ASSERT_EQ(DecodeGame(r.Gam(), r.Hbd(), true, *game), std::nullopt);
  pgn::NotesMap notes;
  notes[{0, 1}] = {"TXT00001.DAT", "kept"};
  notes[{0, 9}] = {"TXT00009.DAT", "lost"};
  notes[{7, 0}] = {"TXT07000.DAT", "no such line"};
  const pgn::ExportResult result = pgn::ExportPgn(*game, notes);
  EXPECT_EQ(Games(result.pgn).at(0).movetext, "1. e4 {kept} *");
  EXPECT_EQ(result.warnings,
            (std::vector<std::string>{"notes TXT00009.DAT belong to no written position (line 0, node 9)",
                                      "notes TXT07000.DAT belong to no written position (line 7, node 0)"}));
}

// Moves the recorder accepts although chess forbids one of them, with the text up to that point
// and the reason.
struct IllegalLine {
  const char* name;
  Moves moves;
  const char* movetext;
};

// The text runs to the last legal move, then a comment names the recorded move by its squares, and
// whatever follows it in the line is dropped. The result still comes from the position reached:
// 1-0 after Qxf7# even though Black moved on.
TEST(PgnExport, ALineStopsAtAMoveIllegalInChess) {
  // In the first case the knight on e3 attacks f1, which the king has to cross. In the second the
  // king is back on e1 with a clear path, so the board alone cannot show that castling is lost;
  // the earlier moves of the line have to count.
  const std::vector<IllegalLine> cases = {
      {"castling through check",
       {{"e2", "e4"}, {"g8", "f6"}, {"g1", "f3"}, {"f6", "g4"}, {"f1", "e2"}, {"g4", "e3"}, {"e1", "g1"}, {"e3", "d1"}},
       "1. e4 Nf6 2. Nf3 Ng4 3. Be2 Ne3 {Recorded move E 1-G 1 is not legal in chess: "
       "castling through check. Line 0 is cut off here.} *"},
      {"castling after the king had moved",
       {{"e2", "e4"},
        {"e7", "e5"},
        {"e1", "e2"},
        {"e8", "e7"},
        {"e2", "e1"},
        {"e7", "e8"},
        {"g1", "f3"},
        {"g8", "f6"},
        {"f1", "c4"},
        {"f8", "c5"},
        {"e1", "g1"}},
       "1. e4 e5 2. Ke2 Ke7 3. Ke1 Ke8 4. Nf3 Nf6 5. Bc4 Bc5 {Recorded move E 1-G 1 is not "
       "legal in chess: castling after the king has moved. Line 0 is cut off here.} *"},
      {"a check ignored",
       {{"e2", "e4"}, {"f7", "f6"}, {"d1", "h5"}, {"a7", "a6"}, {"h5", "e8"}},
       "1. e4 f6 2. Qh5+ {Recorded move A 7-A 6 is not legal in chess: the king stays in "
       "check. Line 0 is cut off here.} *"},
      {"a pinned knight moved",
       {{"e2", "e4"}, {"d7", "d6"}, {"f1", "b5"}, {"b8", "d7"}, {"a2", "a3"}, {"d7", "f6"}},
       "1. e4 d6 2. Bb5+ Nd7 3. a3 {Recorded move D 7-F 6 is not legal in chess: it leaves the "
       "king in check. Line 0 is cut off here.} *"},
      // The recorder plays on after the end of the game; the result is that end's.
      {"a move after White mates",
       {{"e2", "e4"}, {"e7", "e5"}, {"f1", "c4"}, {"b8", "c6"}, {"d1", "h5"}, {"g8", "f6"}, {"h5", "f7"}, {"a7", "a6"}},
       "1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# {Recorded move A 7-A 6 is not legal in chess: the king stays in "
       "check. Line 0 is cut off here.} 1-0"},
      {"a move after Black mates",
       {{"f2", "f3"}, {"e7", "e5"}, {"g2", "g4"}, {"d8", "h4"}, {"e1", "f2"}, {"a7", "a6"}},
       "1. f3 e5 2. g4 Qh4# {Recorded move E 1-F 2 is not legal in chess: the king stays in check. Line 0 is "
       "cut off here.} 0-1"},
      {"a move after stalemate",
       {{"e2", "e3"}, {"a7", "a5"}, {"d1", "h5"}, {"a8", "a6"}, {"h5", "a5"}, {"h7", "h5"}, {"h2", "h4"},
        {"a6", "h6"}, {"a5", "c7"}, {"f7", "f6"}, {"c7", "d7"}, {"e8", "f7"}, {"d7", "b7"}, {"d8", "d3"},
        {"b7", "b8"}, {"d3", "h7"}, {"b8", "c8"}, {"f7", "g6"}, {"c8", "e6"}, {"g6", "g5"}},
       "1. e3 a5 2. Qh5 Ra6 3. Qxa5 h5 4. h4 Rah6 5. Qxc7 f6 6. Qxd7+ Kf7 7. Qxb7 Qd3 8. Qxb8 Qh7 9. Qxc8 Kg6 "
       "10. Qe6 {Recorded move G 6-G 5 is not legal in chess: it leaves the king in check. Line 0 is cut off "
       "here.} 1/2-1/2"},
  };
  for (const IllegalLine& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder r;
    Play(r, c.moves);
    EXPECT_EQ(Movetext(r), c.movetext);
  }
}

TEST(PgnExport, AnIllegalMoveInsideAVariation) {
  Recorder r;
  Play(r, {{"e2", "e4"}, {"e7", "e5"}, {"g1", "f3"}});
  r.StepBack().LineUp();                                // line 1 after 1... e5
  Play(r, {{"e1", "e2"}, {"d8", "f6"}, {"e2", "f3"}});  // the king walks into the queen's reach
  EXPECT_EQ(Movetext(r),
            "1. e4 e5 2. Nf3 (2. Ke2 Qf6 {Recorded move E 2-F 3 is not legal in chess: it "
            "leaves the king in check. Line 1 is cut off here.}) *");
}

// A variation must replace a move of its parent and start from the same position. The cases break
// that in different ways, and the line then becomes a game of its own, with a comment that gives
// the reason and a FEN where it does not start from the initial position.
TEST(PgnExport, LinesThatCannotStandAsVariations) {
  struct Case {
    const char* name;
    std::function<void(Recorder&)> session;
    std::vector<std::string> movetexts;
    std::vector<std::string> extraTags;  // of the second game
  };
  const std::vector<Case> cases = {
      {"it branches after the last move of its parent",
       [](Recorder& r) {
         Play(r, {{"e2", "e4"}, {"e7", "e5"}});
         r.LineUp();
         Play(r, {{"g1", "f3"}, {"b8", "c6"}});
       },
       {"1. e4 e5 *",
        "{Line 1, branching from line 0 after node 2, written as a game of its own: it "
        "branches after the last move of line 0.} 2. Nf3 Nc6 *"},
       {"[FEN \"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2\"]", "[SetUp \"1\"]"}},
      {"the move it follows was replaced in its parent",
       [](Recorder& r) {
         Play(r, {{"e2", "e4"}, {"e7", "e5"}, {"g1", "f3"}, {"b8", "c6"}});
         r.StepBack().LineUp().Move("d7", "d6");
         // As an earlier version left a move made inside line 0: 2. d4 replaced 2. Nf3 Nc6.
         Program& p = r.prog();
         p.nodes[5] = NodeRecord{3, 0, 24, 44, kEmpty, PieceCode("RM"), kNoNext, 1};
         p.nodes[1].nextIndex = 5;
       },
       {"1. e4 e5 2. d4 *",
        "{Line 1, branching from line 0 after node 3, written as a game of its own: the move "
        "it follows is no longer a move of line 0.} 2... d6 *"},
       {"[FEN \"rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 0 2\"]", "[SetUp \"1\"]"}},
      {"the move it follows was taken back",
       [](Recorder& r) {
         Play(r, {{"e2", "e4"}, {"e7", "e5"}});
         r.LineUp().Move("d2", "d4");
         r.LineDown().StepForward().StepForward().TakeBack();  // frees 1... e5, line 0's last move
       },
       {"1. e4 *",
        "{Line 1, written as a game of its own: the move it follows is no longer recorded.} "
        "2. d4 *"},
       {"[FEN \"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2\"]", "[SetUp \"1\"]"}},
      {"its stored board is not the position at its branch",
       [](Recorder& r) {
         Play(r, {{"e2", "e4"}, {"e7", "e5"}});
         r.StepBack().LineUp().Move("c7", "c5");
         r.start(1)[24] = kEmpty;  // a damaged line file: no pawn on d2
       },
       {"1. e4 e5 *",
        "{Line 1, branching from line 0 after node 1, written as a game of its own: its start "
        "board is not the position after 1. e4 of line 0.} 1... c5 *"},
       {"[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPP2PPP/RNBQKBNR b KQkq e3 0 1\"]", "[SetUp \"1\"]"}},
      {"it follows a move that is not legal in chess",
       [](Recorder& r) {
         Play(r, {{"e2", "e4"}, {"d7", "d6"}, {"f1", "b5"}, {"b8", "d7"}, {"a2", "a3"}, {"d7", "f6"}});
         r.LineUp().Move("b5", "e8");
       },
       {"1. e4 d6 2. Bb5+ Nd7 3. a3 {Recorded move D 7-F 6 is not legal in chess: it leaves "
        "the king in check. Line 0 is cut off here.} *",
        "{Line 1, branching from line 0 after node 6, written as a game of its own: line 0 is "
        "cut off before the move it follows.} {The start board of line 1 "
        "(r1bqkbnr/ppp1pppp/3p1n2/1B6/4P3/P7/1PPP1PPP/RNBQK1NR w KQkq - 0 4) is no position of "
        "chess: Black is in check with White to move; its moves are left out.} *"},
       {}},
      {"it starts before any move of line 0",
       [](Recorder& r) {
         r.LineUp();
         Play(r, {{"e2", "e4"}, {"e7", "e5"}});
       },
       {"*", "{Line 1, written as a game of its own: it follows no recorded move.} 1. e4 e5 *"},
       {}},
      {"a line recorded without a move but with notes",
       [](Recorder& r) {
         r.Move("e2", "e4");
         // A line without moves has nothing to show as a variation, yet it is written for the sake
         // of its notes.
         r.LineUp().Notes({"to look at"});  // line 1 gets no move
         r.LineUp().Move("c7", "c5");
       },
       {"1. e4 *", "{Line 1, recorded without a move.} {to look at} *",
        "{Line 2, branching from line 0 after node 1, written as a game of its own: it "
        "branches after the last move of line 0.} 1... c5 *"},
       {"[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1\"]", "[SetUp \"1\"]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder r;
    c.session(r);
    const std::vector<PgnGame> games = Games(Export(r).pgn);
    // Stops the test before games[1] is read from a list that is too short.
    ASSERT_EQ(games.size(), c.movetexts.size());
    for (size_t k = 0; k < games.size(); ++k) EXPECT_EQ(games[k].movetext, c.movetexts[k]);
    // The second game must repeat the seven roster tags of the first; what comes after them is
    // compared with extraTags. Comparing with all the tags of the first game also shows that it
    // has no FEN.
    const std::vector<std::string> roster(games[1].tags.begin(), games[1].tags.begin() + 7);
    EXPECT_EQ(roster, games[0].tags);
    EXPECT_EQ(std::vector<std::string>(games[1].tags.begin() + 7, games[1].tags.end()), c.extraTags);
  }
}

// A damaged file where two lines each branch from the other: no endless wait.
TEST(PgnExport, LinesBranchingFromEachOther) {
  Recorder r;
  r.Move("e2", "e4");
  // The last two fields of a record are its next and its previous record. Going back from record 1
  // leads to 4, 3 and 2, and from 2 to 1 again, so a writer that waited for the parent line first
  // would never finish.
  NodeStore& n = r.nodes();
  n[1] = NodeRecord{2, 1, 75, 55, kEmpty, PieceCode("RM"), 2, 4};  // line 1 follows node 4
  n[2] = NodeRecord{3, 1, 12, 33, kEmpty, PieceCode("RM"), kNoNext, 1};
  n[3] = NodeRecord{2, 2, 73, 53, kEmpty, PieceCode("RM"), 4, 2};  // line 2 follows node 2
  n[4] = NodeRecord{3, 2, 17, 36, kEmpty, PieceCode("RM"), kNoNext, 3};
  // Lines 1 and 2 start from the initial position, as line 0 does.
  const std::vector<uint8_t> line0 = r.Hbd();
  std::vector<uint8_t> hbd;
  for (int line = 0; line < 3; ++line) hbd.insert(hbd.end(), line0.begin(), line0.end());
  const auto games = Games(Export(r, &hbd).pgn);
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[0].movetext, "1. e4 *");
  EXPECT_EQ(games[1].movetext,
            "{Line 1, branching from line 2 after node 3, written as a game of its own: the lines "
            "it branches from lead back to it.} 2... e5 3. Nc3 *");
  EXPECT_NE(games[2].movetext.find("Line 2, branching from line 1 after node 3"), std::string::npos);
}

TEST(PgnExport, LineZeroFromAStoredBoard) {
  Recorder odds;
  odds.start(0)[14] = kEmpty;  // queen odds
  odds.Move("e2", "e4");
  const auto games = Games(Export(odds).pgn);
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].tags.at(7), "[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1\"]");
  EXPECT_EQ(games[0].tags.at(8), "[SetUp \"1\"]");
  EXPECT_EQ(games[0].movetext, "1. e4 *");

  Recorder noKing;
  // Cell 85 is e8, the black king's square.
  noKing.start(0)[85] = kEmpty;
  noKing.Move("e2", "e4");
  const auto bad = Games(Export(noKing).pgn);
  EXPECT_EQ(bad.at(0).tags.size(), 7u);  // no FEN of a board that is no chess position
  // The board is shown in the comment instead of a tag. Black has no king to castle with, so only
  // KQ is left of the castling rights.
  EXPECT_EQ(bad.at(0).movetext,
            "{The start board of line 0 (rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1) "
            "is no position of chess: no black king; its moves are left out.} *");
}

TEST(PgnExport, LinesStayShortAndBlankLinesSeparateGames) {
  Recorder r;
  // Knights to and fro: a long line.
  for (int k = 0; k < 30; ++k) {
    // Four half-moves bring the knights home again, so 30 rounds make 60 full moves and end with
    // 60. Ng1 Ng8 on the initial placement of the pieces.
    Play(r, {{"g1", "f3"}, {"g8", "f6"}, {"f3", "g1"}, {"f6", "g8"}});
  }
  // The first four rows are 16 characters long, blanks at their edges included, so they join
  // without an added blank. A line beginning with % is an escape in PGN, and a wrap must not bring
  // the sign to the front.
  r.Notes({"%escape must not", " start a line; a", " very long note ", "that wraps over ", "the 79th column"});
  r.LineUp().Move("e2", "e4");
  const std::string pgn = Export(r).pgn;
  std::istringstream in(pgn);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  int blank = 0;
  for (const std::string& l : lines) {
    SCOPED_TRACE(l);
    // At most 79 characters, without the line break.
    EXPECT_LT(l.size(), 80u);
    // Blank lines are counted and left there, because front() and back() are undefined on an empty
    // string.
    if (l.empty()) {
      ++blank;
      continue;
    }
    EXPECT_NE(l.front(), ' ');
    EXPECT_NE(l.back(), ' ');
    EXPECT_NE(l.front(), '%');
  }
  EXPECT_EQ(blank, 4);  // after each tag section and after each movetext
  EXPECT_TRUE(pgn.ends_with("*\n\n"));
  const auto games = Games(pgn);
  ASSERT_EQ(games.size(), 2u);
  // The wrapped text comes back from Games on one line, so the note is compared whole wherever it
  // was broken.
  EXPECT_TRUE(
      games[0].movetext.ends_with("60. Ng1 Ng8 {%escape must not start a line; a very long note that wraps over the "
                                  "79th column} *"));
}

}  // namespace
}  // namespace chessrec::pgntest
