// Reading PGN and making it a chessrec game: the reader, the notes rows, SAN and
// FEN, and chessrec-pgn --import / --list with what they write and refuse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "files/game_codec.h"
#include "pgn/note_wrap.h"
#include "pgn/notes.h"
#include "pgn/pgn_reader.h"
#include "pgn/san_reader.h"
#include "pgn_run.h"

namespace chessrec::pgntest {
namespace {

namespace fs = std::filesystem;

// The build passes this directory in as a macro. Tests copy what they need out of it into their
// scratch directory, so the samples stay unchanged between runs.
const fs::path kData = CHESSREC_PGN_DATA_DIR;

// Binary mode keeps CR LF, byte order marks and Latin-1 bytes exactly as the test spells them. The
// stream is a temporary, so the file is flushed and closed at the end of the statement, before a
// test starts the program on it.
void WriteFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

std::string ReadError(const std::string& text) {
  pgn::PgnFile file;
  return pgn::ReadPgn(text, file).value_or("<read>");
}

TEST(PgnReader, RefusesWhatIsNotAGameWithItsReasonAndPlace) {
  // A lambda called on the spot builds 101 opened variations, one more than the 100 allowed. None
  // of them is closed, yet the expected message is the one about depth and not the one about the
  // file ending, so the depth has to be checked while reading.
  const std::string deep = "1. e4 " + [] {
    std::string s;
    for (int i = 0; i < 101; ++i) s += "(1. d4 ";
    return s;
  }();
  // The PNG signature is built with an explicit length of 8 bytes, and its first byte, 0x89, is
  // reported as the number 137 because it is no printable character. In the letter, the words
  // before the comma do not stop the reader; the comma is the first thing it names.
  struct Case {
    std::string text, message;
  } cases[] = {
      {"", "the file is empty"},
      {" \n\t\n", "the file is empty"},
      {"Dear club members, the season starts", "this is not PGN (line 1: unexpected ,)"},
      {std::string("\x89PNG\r\n\x1a\n", 8), "this is not PGN (line 1: unexpected a byte 137)"},
      {"[Event \"a\"]\n1. e4 {never\nends", "game 1 (line 2: a comment that never ends)"},
      {"[Event \"a\"]\n1. e4 (1. d4 d5", "game 1 (line 2: the file ends inside a variation)"},
      {"[Event \"a\"]\n1. e4 e5) 2. Nf3", "game 1 (line 2: a ')' without its '(')"},
      {"[Event \"a\"]\n1. e4 () e5", "game 1 (line 2: a variation without a move)"},
      {"[Event \"a\"]\n(1. e4) 1. d4", "game 1 (line 2: a variation before any move)"},
      {"[Event \"a\" 1. e4", "game 1 (line 1: tag Event without its ']')"},
      {"[Event \"a\n1. e4 *", "game 1 (line 1: a tag value without its closing quote)"},
      {"[Event \"a\"]\n1. e4 *\n\n[Event \"b\"]\n1. d4 (1. e4 [Round \"2\"]) d5",
       "game 2 (line 5: a tag inside the moves)"},
      {"[Event \"a\"]\n" + deep, "game 1 (line 2: variations nested more than 100 deep)"},
  };
  for (const Case& c : cases) {
    // The nested text is hundreds of characters long, so the trace shows just the start of each
    // case.
    SCOPED_TRACE(c.text.substr(0, 40));
    EXPECT_EQ(ReadError(c.text), c.message);
  }
}

// Checks where each piece of text is attached: to the line before its first move (before), or to
// the move it follows (after). Marks written on the move, numeric $ marks and comments all go into
// the same list in file order, which later becomes the note of the position.
TEST(PgnReader, KeepsVariationsCommentsAndMarksWhereTheyStand) {
  const std::string text =
      "% an escape line: not part of the game [Event \"no\"]\n"
      "[Event \"Club \\\"open\\\"\"]\n[White \"A\"]\n\n"
      "{Game comment} 1. e4! {after e4} $14 e5 2. Nf3 ; rest of line\n"
      "Nc6 <reserved> (2... d6 {after d6} 3. d4) ({before} 2... Nf6 $2) {after the variations} 3. Bb5 ?! e.p. 1-0\n"
      "[Event \"second\"]\n1. d4 *";
  pgn::PgnFile file;
  ASSERT_EQ(pgn::ReadPgn(text, file), std::nullopt);
  ASSERT_EQ(file.games.size(), 2u);
  const pgn::PgnGame& g = file.games[0];
  EXPECT_EQ(g.Tag("Event"), "Club \"open\"");
  EXPECT_EQ(g.result, "1-0");
  EXPECT_EQ(g.main.before, std::vector<std::string>{"Game comment"});
  ASSERT_EQ(g.main.moves.size(), 5u);
  EXPECT_EQ(g.main.moves[0].san, "e4");
  EXPECT_EQ(g.main.moves[0].number, 1);
  // The "!" is taken off the SAN, which stays "e4", and $14 is turned into its sign "+=". The
  // order is that of the text: mark, comment, numeric mark.
  EXPECT_EQ(g.main.moves[0].after, (std::vector<std::string>{"!", "after e4", "+="}));
  // A ';' comment runs to the end of its line and keeps its leading blank at this stage. Nc6 on
  // the next line is a move again.
  EXPECT_EQ(g.main.moves[2].after, std::vector<std::string>{" rest of line"});
  // The "?!" stands apart from Bb5 but still belongs to it, while "e.p." leaves neither a move nor
  // a mark behind.
  EXPECT_EQ(g.main.moves[4].after, std::vector<std::string>{"?!"});
  // A comment between a variation and the next move is one of the position before that move.
  EXPECT_EQ(g.main.moves[3].after, std::vector<std::string>{"after the variations"});
  // Both variations hang on moves[3], Black's 2... Nc6, because a variation replaces the move it
  // follows. The first holds two moves, 2... d6 and 3. d4.
  const auto& vars = g.main.moves[3].variations;
  ASSERT_EQ(vars.size(), 2u);
  EXPECT_EQ(vars[0].moves.size(), 2u);
  EXPECT_EQ(vars[0].moves[0].after, std::vector<std::string>{"after d6"});
  // This comment comes before the variation's first move, so it belongs to the variation and not
  // to 2... Nf6, whose own list holds just the sign for $2.
  EXPECT_EQ(vars[1].before, std::vector<std::string>{"before"});
  EXPECT_EQ(vars[1].moves[0].after, std::vector<std::string>{"?"});
  EXPECT_EQ(g.VariationCount(), 2);
  EXPECT_EQ(file.games[1].result, "*");
  // A byte order mark before the first tag is no part of the text.
  ASSERT_EQ(pgn::ReadPgn("\xEF\xBB\xBF" + text, file), std::nullopt);
  // The same PgnFile is passed in a second time, so a count of 2 also shows that a read replaces
  // the games of an earlier one instead of adding to them.
  EXPECT_EQ(file.games.size(), 2u);
}

// Tags as other readers take them: damaged ones keep their text with a warning, and CR LF, a
// missing blank and Latin-1 read as they stand.
TEST(PgnReader, ADamagedTagIsKeptAsTextWithAWarning) {
  const std::string text =
      "[Event \"Open\"]\r\n[White \"\"Socrates Expert\"\"]\r\n[Black \"Ann \"the\" Rook\"]\r\n[Site\"Caf\xe9\"]\r\n"
      "[Date \"1990.01.01]\r\n[Round 3]\r\n\r\n1. e4 {caf\xe9} e5 *\r\n";
  pgn::PgnFile file;
  ASSERT_EQ(pgn::ReadPgn(text, file), std::nullopt);
  ASSERT_EQ(file.games.size(), 1u);
  const pgn::PgnGame& g = file.games[0];
  // The values are compared without escapes and without the CR of the line end. TagList keeps file
  // order, so a tag that moved would fail as well.
  EXPECT_EQ(g.tags, (TagList{{"Event", "Open"},
                             {"White", "\"Socrates Expert\""},
                             {"Black", "Ann \"the\" Rook"},
                             {"Site", "Caf\xe9"},
                             {"Date", "1990.01.01"},
                             {"Round", "3"}}));
  // Four warnings for six tags: the missing blank in [Site"..."] and the Latin-1 byte are accepted
  // silently. Each warning quotes the source, gives the reason a strict reading would fail, and
  // shows the tag as kept, with inner quotes escaped.
  EXPECT_EQ(g.warnings, (std::vector<std::string>{
                            "line 2: the tag [White \"\"Socrates Expert\"\"] (tag White without its ']') is kept as "
                            "[White \"\\\"Socrates Expert\\\"\"]",
                            "line 3: the tag [Black \"Ann \"the\" Rook\"] (tag Black without its ']') is kept as "
                            "[Black \"Ann \\\"the\\\" Rook\"]",
                            "line 5: the tag [Date \"1990.01.01] (a tag value without its closing quote) is kept as "
                            "[Date \"1990.01.01\"]",
                            "line 6: the tag [Round 3] (tag Round without a quoted value) is kept as [Round \"3\"]"}));
  ASSERT_EQ(g.main.moves.size(), 2u);
  EXPECT_EQ(g.main.moves[0].after, std::vector<std::string>{"caf\xe9"});
  EXPECT_EQ(g.main.moves[1].sourceLine, 8);
}

// Reading on past a damaged game, or stopping at a game: the games keep their numbers.
TEST(PgnReader, DamagedGamesKeepTheirPlaceAndTheReadingGoesOn) {
  // Game 2 opens a comment that would swallow the rest of the file, so reading has to resume at
  // the next tag. Game 4 has a byte order mark in mid-file and no result; the tag that follows its
  // moves starts game 5, and it counts as undamaged.
  const std::string text =
      "[Event \"1\"]\n1. e4 *\n\n"
      "[Event \"2\"]\n1. e4 {never ends\n\n"
      "[Event \"3\"]\n1. d4 d5) *\n\n"
      "\xEF\xBB\xBF[Event \"4\"]\n1. c4 \n"
      "[Event \"5\"]\n1. Nf3 *\n";
  pgn::PgnFile file;
  // With the default options the first damaged game ends the reading with its message. With
  // keepDamaged the same message is stored in that game's damage field and the call itself
  // succeeds.
  EXPECT_EQ(pgn::ReadPgn(text, file), "game 2 (line 5: a comment that never ends)");
  ASSERT_EQ(pgn::ReadPgn(text, file, {.keepDamaged = true}), std::nullopt);
  ASSERT_EQ(file.games.size(), 5u);
  std::vector<std::string> events, damage;
  for (const pgn::PgnGame& g : file.games) {
    events.push_back(g.Tag("Event").value_or("-"));
    damage.push_back(g.damage.value_or(""));
  }
  // Damaged games stay in the list with the tags read before the damage, so the fifth game in the
  // file is still number 5.
  EXPECT_EQ(events, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  const std::vector<std::string> expected = {"", "game 2 (line 5: a comment that never ends)",
                                             "game 3 (line 8: a ')' without its '(')", "", ""};
  EXPECT_EQ(damage, expected);
  // Reading stops at the game asked for: what comes after it is not read.
  ASSERT_EQ(pgn::ReadPgn(text, file, {.lastGame = 1}), std::nullopt);
  EXPECT_EQ(file.games.size(), 1u);
  // lastGame alone does not skip damage: game 2 lies before the game asked for and still stops the
  // reading. With lastGame = 1 above, game 2 was never reached.
  EXPECT_EQ(pgn::ReadPgn(text, file, {.lastGame = 3}), "game 2 (line 5: a comment that never ends)");
}

// The rows as the notes editor stores them once typed, read back as the exporter reads notes.
std::string StoredAndReadBack(const std::vector<std::string>& rows) {
  std::string bytes;
  // Taken by value because each row is padded here. The length check must come before resize,
  // which would silently cut a row that is too long and hide the error.
  for (std::string row : rows) {
    EXPECT_LE(row.size(), 16u) << row;
    row.resize(16, ' ');
    bytes += row;
  }
  return pgn::NotesText(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())).value_or("");
}

// Wrapping and reading back must be exact inverses for plain text with single blanks. The last
// check fixes the wrapping itself: "The Bryan counter" would take 17 characters, so the row breaks
// after "Bryan", and "counter gambit" fits with 14.
TEST(NoteRows, WordsComeBackWhateverTheirLength) {
  // Lengths around the row width of 16. A word of 15 leaves room for a blank, 16 and 32 fill their
  // rows exactly, 17 and 33 spill one letter into the next. A full row has no trailing blank to
  // show whether the word ends there, which is where a join could add or lose one.
  const std::string w15(15, 'a'), w16(16, 'b'), w17(17, 'c'), w32(32, 'd'), w33(33, 'e');
  const std::vector<std::string> texts = {
      "Best by test.",
      "The Bryan counter gambit; a cafe classic played in London in 1851.",
      w15 + " x " + w15,
      w16 + " next",
      "a " + w16 + " " + w16 + " b",
      w17 + " " + w32 + " " + w33,
      "end " + w32,
      w16,
      "TO SNUK **** GACLI",
      "one* two** six",
  };
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    EXPECT_EQ(StoredAndReadBack(pgn::WrapNoteRows(t)), t);
  }
  // Words are not cut where they fit: each row ends at a word.
  EXPECT_EQ(pgn::WrapNoteRows("The Bryan counter gambit"), (std::vector<std::string>{"The Bryan", "counter gambit"}));
}

// Notes and tags may arrive as UTF-8 or Latin-1, and the notes rows count one byte per character,
// so letters are reduced to their base letter. A character without a plain equivalent becomes a
// single '?', even if it takes several bytes, as the euro sign does.
TEST(NoteRows, TextBecomesPlainAscii) {
  // The byte cases show the fallback: a stray 0x80 gives '?', while a 0xC3 with nothing after it
  // is no complete UTF-8 sequence and is read as the Latin-1 letter, giving 'A'. Tab and newline
  // turn into blanks so that words stay apart.
  const std::pair<std::string, std::string> cases[] = {
      {"café", "cafe"},
      {"Ødegaard, Søren", "Odegaard, Soren"},
      {"Kieseritzky’s “queen”", "Kieseritzky's \"queen\""},
      {"Łódź – Kraków", "Lodz - Krakow"},
      {"tab\there\nnewline", "tab here newline"},
      {"5 €", "5 ?"},
      {std::string("bad \x80 byte \xc3"), "bad ? byte A"},
      {std::string("Latin-1 caf\xe9 na\xefve"), "Latin-1 cafe naive"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(pgn::PlainAscii(in), out) << in;
}

// ASSERT macros need a void function, so a FEN that fails is reported with EXPECT and the position
// is returned anyway. The checks that follow then run on whatever was filled in.
pgn::Position Fen(const std::string& fen) {
  pgn::Position pos;
  EXPECT_EQ(pgn::ReadFen(fen, pos), std::nullopt) << fen;
  return pos;
}

// ReadSan must find exactly one legal move for the text. None and several are different refusals,
// and a lone promotion without its piece gets a reason of its own instead of a default queen.
TEST(SanReader, NamesOneLegalMoveOrSaysWhy) {
  struct Case {
    const char* fen;
    const char* san;
    const char* uci;  // "" when refused
    const char* why;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e4", "e2e4", ""},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Nf3!?", "g1f3", ""},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Pe4", "e2e4", ""},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e5", "", "not a legal move"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Zz9", "", "not a move"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "0-0", "e1g1", ""},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O-O", "e8c8", ""},
      {"r3k2r/8/8/8/8/8/8/R3K2R w kq - 0 1", "O-O", "", "not a legal move"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "exd6", "e5d6", ""},
      {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b8=N", "b7b8n", ""},
      {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b8Q+", "b7b8q", ""},
      {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b8", "", "a promotion without its piece"},
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nd2", "", "ambiguous"},
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nbd2", "b1d2", ""},
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nf3d2", "f3d2", ""},
      {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", "Kxe2", "e1e2", ""},
      {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "Ke2", "", "not a legal move"},
      // The king's safety decides: a pinned piece, a check, a castling through an attacked
      // square, an en passant capture that opens the king's rank.
      {"4r1k1/8/8/8/8/8/4N3/1N2K3 w - - 0 1", "Nc3", "b1c3", ""},
      {"4r1k1/8/8/8/8/8/4N3/1N2K3 w - - 0 1", "Nec3", "", "not a legal move"},
      {"4k3/8/8/8/8/8/8/r3K1N1 w - - 0 1", "Ne2", "", "not a legal move"},
      {"r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1", "O-O", "", "not a legal move"},
      {"r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1", "O-O-O", "e1c1", ""},
      {"8/8/8/KPp4r/8/8/8/4k3 w - c6 0 2", "bxc6", "", "not a legal move"},
      {"8/8/8/KPp4r/8/8/8/4k3 w - c6 0 2", "b6", "b5b6", ""},
  };
  // In the last pair of cases, bxc6 en passant would take both b5 and c5 off the fifth rank and
  // open it from the rook on h5 to the king on a5. Plain b6 leaves the pawn on c5 as a shield and
  // is legal.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.san);
    const pgn::SanMatch m = pgn::ReadSan(Fen(c.fen), c.san);
    // An empty uci marks a case that must be refused. It has no squares to compare, so the loop
    // goes on before the indexing below.
    if (*c.uci == '\0') {
      EXPECT_FALSE(m.move);
      EXPECT_EQ(m.why, c.why);
      continue;
    }
    // ASSERT and not EXPECT, because m.move is dereferenced next and an empty optional must not
    // be.
    ASSERT_TRUE(m.move) << m.why;
    const std::string uci = std::string(c.uci);
    // Squares are numbered rank times ten plus file, both from 1. For e2e4, from is 2 * 10 + 5 =
    // 25 and to is 45.
    EXPECT_EQ(m.move->from, (uci[1] - '0') * 10 + (uci[0] - 'a' + 1));
    EXPECT_EQ(m.move->to, (uci[3] - '0') * 10 + (uci[2] - 'a' + 1));
    // UCI spells the promotion piece in lower case and the move holds it in upper case: "b7b8n"
    // gives 'N'. Without a fifth character the value is 0.
    EXPECT_EQ(m.move->promotion, uci.size() > 4 ? static_cast<char>(std::toupper(uci[4])) : 0);
  }
}

// 99999999999 does not fit a 32-bit integer, so a counter has to be limited while its digits are
// read. Both counters stop at 10000, and the position stays playable.
TEST(FenReader, MoveCountersStayInBounds) {
  EXPECT_EQ(Fen("4k3/8/8/8/8/8/4P3/4K3 w - - 99999999999 5").halfmoveClock, 10000);
  pgn::Position pos = Fen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 99999999999");
  EXPECT_EQ(pos.fullmove, 10000);
  const pgn::SanMatch m = pgn::ReadSan(pos, "e4");
  ASSERT_TRUE(m.move);
  pgn::Play(pos, *m.move);
  EXPECT_EQ(pos.fullmove, 10000);
}

// Each FEN is wrong in one respect so that its reason is unambiguous. A position with the side not
// to move in check is refused because no legal move could have led to it. Ranks are named as on
// the board, so the second group of the text is rank 7.
TEST(FenReader, RefusesWhatIsNoPosition) {
  const std::pair<const char*, const char*> cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1", "the board does not have 8 ranks of 8 squares"},
      {"rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "rank 7 has more than 8 squares"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1", "the side to move is neither w nor b"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkz - 0 1", "castling right 'z' is not K, Q, k or q"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e4 0 1", "the en passant square e4 cannot be one"},
      {"8/8/8/8/8/8/8/8 w - - 0 1", "no white king"},
      {"4k3/8/8/8/8/8/8/P3K3 w - - 0 1", "a pawn stands on A 1"},
      {"4k3/8/8/8/8/8/4R3/4K3 w - - 0 1", "Black is in check with White to move"},
      {"rnbqkbnr", "it needs at least the board and the side to move"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w - - 0 1", "'X' is no piece"},
  };
  // An accepted FEN gives "", which equals none of the reasons and therefore fails.
  for (const auto& [fen, why] : cases) {
    pgn::Position pos;
    EXPECT_EQ(pgn::ReadFen(fen, pos).value_or(""), why) << fen;
  }
}

// Lists files and directories at every depth by their path from dir, hidden ones included.
// Comparing two such sets shows whether a run added or removed something; it says nothing about
// changed contents.
std::set<std::string> Entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) names.insert(fs::relative(e.path(), dir).string());
  return names;
}

// Gives the import tests their view of a result: Game decodes the stored pair of files and Note
// reads one notes file. Both take the name as stored, in upper case, whatever case was given on
// the command line. The directory dir_ and the runner Pgn come from outside this class.
class PgnImport : public ScratchDir {
 protected:
  // The copy keeps its name, and copy_file reports an error if the target exists, so a sample can
  // be copied once per test.
  void Copy(const std::string& data) const { fs::copy_file(kData / data, dir_ / data); }

  // A game is readable just from its two files together. A decoding error is recorded as a test
  // failure, but the image is still returned, so look at that failure first when later checks on
  // the game fail too.
  std::unique_ptr<GameImage> Game(const std::string& name) const {
    auto game = std::make_unique<GameImage>();
    const std::string gam = ReadText(dir_ / (name + ".GAM")), hbd = ReadText(dir_ / (name + ".HBD"));
    const auto err = DecodeGame(std::span(reinterpret_cast<const uint8_t*>(gam.data()), gam.size()),
                                std::span(reinterpret_cast<const uint8_t*>(hbd.data()), hbd.size()), true, *game);
    EXPECT_EQ(err, std::nullopt);
    return game;
  }

  std::string Note(const std::string& name, int line, int nodeNum) const {
    char file[32];
    std::snprintf(file, sizeof file, "TXT%02d%03d.DAT", line, nodeNum);
    const std::string bytes = ReadText(dir_ / name / file);
    return pgn::NotesText(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())).value_or("");
  }
};

// Each line: where it branches (parent line, node number) and the index of its first
// node, which shows the order the program recorded them in.
TEST_F(PgnImport, LinesAreRecordedMainLineFirstThenEachVariationInTheOrderOfTheFile) {
  Copy("nested.pgn");
  const RunResult run = Pgn({"--import", "nested.pgn", "nested"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const auto g = Game("NESTED");
  EXPECT_EQ(g->highestLine, 6);
  struct Expect {
    int parent, branchNodeNumber, firstNode, moves;
  } lines[] = {
      {0, 0, 0, 44}, {0, 3, 44, 7}, {1, 7, 51, 4}, {0, 3, 55, 5}, {0, 10, 60, 8}, {4, 13, 68, 5}, {0, 10, 73, 6},
  };
  // The nodes are packed without gaps, so the sum of all moves, 79 here, is also the index of the
  // first free node.
  int total = 0;
  for (int l = 0; l <= 6; ++l) {
    SCOPED_TRACE("line " + std::to_string(l));
    const LineDerived& d = g->lines[static_cast<size_t>(l)];
    EXPECT_EQ(d.parentLine, lines[l].parent);
    EXPECT_EQ(d.branchNodeNumber, lines[l].branchNodeNumber);
    EXPECT_EQ(d.firstNode, lines[l].firstNode);
    int moves = 0;
    // The moves of a line are chained through nextIndex, and kNoNext ends the chain. Counting
    // along it checks the links as well as the length.
    for (int i = d.firstNode; i != kNoNext; i = g->nodes[static_cast<size_t>(i)].nextIndex) ++moves;
    EXPECT_EQ(moves, lines[l].moves);
    total += moves;
  }
  // Nothing else is in use: every other node is free.
  for (int i = total; i < kNodeCount; ++i) EXPECT_EQ(g->nodes[static_cast<size_t>(i)].lineNum, -1) << i;
  // 9. O-O-O in line 5 (7... Be7 8. Qf3 Qc7 9. O-O-O) is a castling in the record.
  EXPECT_EQ(g->nodes[71].special, PieceCode("CQ"));
  // TAGS.PGN holds the tag lines in the order of the source, without a blank line or moves after
  // them.
  EXPECT_EQ(ReadText(dir_ / "NESTED" / "TAGS.PGN"),
            "[Event \"Training match\"]\n[Site \"Leiden NED\"]\n[Date \"2023.11.18\"]\n[Round \"2\"]\n"
            "[White \"Bakker, Jan\"]\n[Black \"Smit, Eva\"]\n[Result \"1/2-1/2\"]\n[ECO \"B90\"]\n");
}

// Node numbers are half-moves: 0 is the start, odd numbers are White's moves and even ones
// Black's, so 15 is White's eighth. The marks and comments of one position are joined with blanks
// into one note.
TEST_F(PgnImport, CommentsAndMarksAreTheNotesOfTheirPositions) {
  Copy("annotated.pgn");
  ASSERT_EQ(Pgn({"--import", "annotated.pgn", "immortal"}).status, 0);
  EXPECT_EQ(Note("IMMORTAL", 0, 0), "The Immortal Game, with notes everywhere.");
  EXPECT_EQ(Note("IMMORTAL", 0, 1), "Best by test.");
  EXPECT_EQ(Note("IMMORTAL", 0, 3), "!? The King's Gambit.");
  EXPECT_EQ(Note("IMMORTAL", 0, 5), "?!");
  EXPECT_EQ(Note("IMMORTAL", 0, 8), "!! The Bryan counter gambit; a cafe classic.");
  EXPECT_EQ(Note("IMMORTAL", 0, 15), "?");
  EXPECT_EQ(Note("IMMORTAL", 0, 24), "Kieseritzky's queen stays near the king");
  // The long word has more than 16 letters, so it is split over rows when stored and must come
  // back in one piece.
  EXPECT_EQ(Note("IMMORTAL", 0, 27), "+- long: Supercalifragilisticexpialidocious");
  EXPECT_EQ(Note("IMMORTAL", 0, 45), "A queen, two rooks and a bishop down.");
  // The variation 8. Rg1 starts after node 14; its comment before the first move is
  // the note of that start on line 1.
  EXPECT_EQ(Note("IMMORTAL", 1, 14), "Instead");
  EXPECT_EQ(Note("IMMORTAL", 1, 15), "is safer");
  EXPECT_EQ(Note("IMMORTAL", 1, 17), "! and White is fine");
  std::set<std::string> files;
  for (const auto& e : fs::directory_iterator(dir_ / "IMMORTAL")) files.insert(e.path().filename().string());
  // Twelve of the sixteen notes are read above. The count also catches a notes file written for a
  // position that has no comment.
  EXPECT_EQ(files.size(), 17u);  // 16 positions with notes and the tags
}

TEST_F(PgnImport, AVariationOfAVariationsFirstMoveStandsBesideIt) {
  WriteFile(dir_ / "beside.pgn", "[Event \"x\"]\n1. e4 e5 2. Nf3 (2. Nc3 (2. d4 exd4) Nc6) Nc6 *\n");
  const RunResult run = Pgn({"--import", "beside.pgn", "beside"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "chessrec-pgn: warning: game 1: 2. d4, a variation on the first move of the variation 2. Nc3, is kept "
            "beside that variation\n");
  const auto g = Game("BESIDE");
  EXPECT_EQ(g->lines[2].parentLine, 0);
  EXPECT_EQ(g->lines[2].branchNodeNumber, 2);
  const RunResult out = Pgn({"beside"});
  // The exported text shows the effect of the warning: the nested variation comes out as a second
  // one next to the first. Black's move after them repeats its number as "2...".
  EXPECT_NE(out.out.find("2. Nf3 (2. Nc3 Nc6) (2. d4 exd4) 2... Nc6 *"), std::string::npos) << out.out;
}

// Special tells the kind of move and material the piece taken, colour first, with "MT" where
// nothing is taken. A plain capture has the ordinary code "RM", so node 7 is told from a quiet
// move by its material "WB" alone.
TEST_F(PgnImport, SpecialMovesCarryTheRecordersCodes) {
  WriteFile(dir_ / "special.pgn",
            "[SetUp \"1\"]\n[FEN \"r3k2r/P6P/8/8/3p4/8/4P3/R3K2R w KQkq - 0 1\"]\n\n"
            "1. e4 dxe3 2. O-O O-O-O 3. a8=N Rhg8 4. hxg8=B (4. hxg8=R Rxg8) Rxg8 (4... Kb7) *\n");
  const RunResult run = Pgn({"--import", "special.pgn", "special"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto g = Game("SPECIAL");
  // Nodes 0 to 7 are the main line, 8 and 9 are 4. hxg8=R Rxg8, and 10 is 4... Kb7. En passant has
  // its own code, and its material is the white pawn taken.
  struct Expect {
    int node;
    const char *special, *material;
  } nodes[] = {{0, "RM", "MT"}, {1, "EP", "WP"}, {2, "CK", "MT"}, {3, "CQ", "MT"}, {4, "PN", "MT"}, {5, "RM", "MT"},
               {6, "PB", "BR"}, {7, "RM", "WB"}, {8, "PR", "BR"}, {9, "RM", "WR"}, {10, "RM", "MT"}};
  for (const Expect& e : nodes) {
    SCOPED_TRACE(e.node);
    EXPECT_EQ(g->nodes[static_cast<size_t>(e.node)].special, PieceCode(e.special[0], e.special[1]));
    EXPECT_EQ(g->nodes[static_cast<size_t>(e.node)].material, PieceCode(e.material[0], e.material[1]));
  }
  EXPECT_EQ(g->Cell(0, 11), PieceCode("WR"));
  // 44 is d4 in rank-times-ten numbering. The pawn leaves it with 1... dxe3, so finding it there
  // shows that these cells hold the position the game was set up from.
  EXPECT_EQ(g->Cell(0, 44), PieceCode("BP"));

  WriteFile(dir_ / "first.pgn", "[SetUp \"1\"]\n[FEN \"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2\"]\n\n2. exd6 *\n");
  const RunResult ep = Pgn({"--import", "first.pgn", "first"});
  EXPECT_EQ(ep.status, 1);
  EXPECT_EQ(ep.err,
            "chessrec-pgn: game 1, move 2. exd6: an en passant capture as the first move has no place in "
            "the record, which tells en passant by the move before it\n");
}

// Black to move at the start: the record starts at White's half-move, Black's first move is node
// number 2, the start's comment is the note of number 1, and the export gives the source back.
TEST_F(PgnImport, ABlackToMoveStartIsRecordedAndExportedAsItsSource) {
  Copy("black_start.pgn");
  const RunResult run = Pgn({"--import", "black_start.pgn", "puzzle"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const auto g = Game("PUZZLE");
  // A start with White to move has 0 here. With Black to move the number 1 stands for the white
  // half-move that was not played, which keeps even numbers for Black's moves.
  EXPECT_EQ(g->lines[0].branchNodeNumber, 1);
  EXPECT_EQ(g->lines[0].fullmove, 24);
  EXPECT_EQ(g->lines[0].halfmoveClock, 3);
  EXPECT_EQ(g->nodes[0].nodeNum, 2);
  // 85 is e8 and 45 is e4. Node 0 is the first entry of the record although its move number is 2:
  // index and number are separate counts.
  EXPECT_EQ(g->nodes[0].fromSquare, 85);
  EXPECT_EQ(g->nodes[0].toSquare, 45);
  // 25. g3 branches after Black's first move, with White to move.
  EXPECT_EQ(g->highestLine, 1);
  // branchNode is an index and branchNodeNumber a move number; both mean Black's first move here.
  EXPECT_EQ(g->lines[1].branchNode, 0);
  EXPECT_EQ(g->lines[1].branchNodeNumber, 2);
  EXPECT_EQ(Note("PUZZLE", 0, 1), "Black to play");
  EXPECT_EQ(Note("PUZZLE", 0, 5), "and Black is a rook up");
  // Compares the whole text, so tags, FEN, numbering, comments and variation must all survive the
  // round trip unchanged.
  EXPECT_EQ(Pgn({"puzzle"}).out, ReadText(kData / "black_start.pgn"));
  // Without a move the start is still Black's, and stays so through a save by the program.
  WriteFile(dir_ / "none.pgn", "[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/8/4K3 b - - 0 1\"]\n\n*\n");
  ASSERT_EQ(Pgn({"--import", "none.pgn", "none"}).status, 0);
  EXPECT_NE(Pgn({"none"}).out.find("[FEN \"4k3/8/8/8/8/8/8/4K3 b - - 0 1\"]"), std::string::npos);
}

// A game set up from a position keeps its move number and halfmove clock: the export numbers
// its moves as the source did and gives the same FEN back.
TEST_F(PgnImport, ASetUpStartKeepsItsMoveNumber) {
  // The last two fields are the halfmove clock 3 and the move number 24. Neither can be worked out
  // from the board, so they have to be kept with the game for the export to repeat them.
  const std::string fen = "6k1/5ppp/8/8/8/8/5PPn/4R1K1 w - - 3 24";
  WriteFile(dir_ / "late.pgn", "[SetUp \"1\"]\n[FEN \"" + fen + "\"]\n\n24. Kxh2 h6 25. Re8+ Kh7 *\n");
  const RunResult in = Pgn({"--import", "late.pgn", "late"});
  ASSERT_EQ(in.status, 0) << in.err;
  const RunResult out = Pgn({"late"});
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_NE(out.out.find("[FEN \"" + fen + "\"]"), std::string::npos) << out.out;
  EXPECT_NE(out.out.find("\n24. Kxh2 h6 25. Re8+ Kh7 *"), std::string::npos) << out.out;
}

// A comment longer than one visit of the notes editor holds (124 lines) is stored whole: record
// k is row k of its words as the editor shows it, padded with blanks, as typing it leaves it.
TEST_F(PgnImport, ALongCommentIsStoredWhole) {
  std::string text, records;
  // Each word is "w" and six digits, 7 characters, so two words and their blanks fill one row of
  // 16. The 300 words make 150 rows, or 2400 bytes, which is more than the 124 lines of one visit.
  for (int i = 0; i < 300; ++i) {
    const std::string word = "w" + std::to_string(100000 + i);
    text += (i ? " " : "") + word;
    records += word + " ";  // a blank between the two words of a row, one to fill it
  }
  WriteFile(dir_ / "long.pgn", "[Event \"x\"]\n1. e4 {" + text + "} *\n");
  const RunResult run = Pgn({"--import", "long.pgn", "long"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadText(dir_ / "LONG" / "TXT00001.DAT"), records);
  EXPECT_EQ(Note("LONG", 0, 1), text);
}

// The notes of a position hold as many lines as the notes editor shows of a file: a comment of
// that many is stored whole; one line more, wherever the comment stands, is refused with the
// limit named and nothing written.
TEST_F(PgnImport, ACommentIsStoredWholeUpToTheNotesLimitAndRefusedBeyondIt) {
  // A word of 7 letters and a blank take 8 characters, so the number of rows is known exactly and
  // the tests can sit right on the limit and one above it.
  auto rows = [](int n) {  // a comment of n rows: two words fill a row
    std::string words;
    for (int i = 0; i < 2 * n; ++i) words += i ? " abcdefg" : "abcdefg";
    return "{" + words + "}";
  };
  WriteFile(dir_ / "full.pgn", "[Event \"x\"]\n1. e4 " + rows(30000) + " *\n");
  const RunResult full = Pgn({"--import", "full.pgn", "full"});
  ASSERT_EQ(full.status, 0) << full.err;
  std::string records;
  for (int i = 0; i < 30000; ++i) records += "abcdefg abcdefg ";
  EXPECT_EQ(ReadText(dir_ / "FULL" / "TXT00001.DAT"), records);

  // Taken after the import that succeeded, so FULL and its files belong to the expected state. The
  // refused imports must leave exactly this set.
  const std::set<std::string> before = Entries(dir_);
  // The limit applies to the note and not to the single comment. In the third case two comments of
  // 20000 rows follow the same move; each would fit, but joined they make 40000.
  struct Case {
    std::string movetext, where;
  } cases[] = {
      {"1. e4 " + rows(30001) + " e5 *", "after 1. e4"},
      {rows(30001) + " 1. d4 *", "before the first move"},
      {"1. e4 e5 (1... c5 " + rows(20000) + " " + rows(20000) + ") *", "after 1... c5"},  // one note
      {"1. e4 e5 (" + rows(30001) + " 1... c5) *", "before the variation 1... c5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    WriteFile(dir_ / "over.pgn", "[Event \"x\"]\n" + c.movetext + "\n");
    const RunResult run = Pgn({"--import", "over.pgn", "over"});
    EXPECT_EQ(run.status, 1);
    const int lines = c.where == "after 1... c5" ? 40000 : 30001;
    EXPECT_EQ(run.err, "chessrec-pgn: game 1, the comment " + c.where + ": " + std::to_string(lines) +
                           " lines of 16 characters, more than the 30000 lines the notes of a position hold\n");
    std::set<std::string> after = Entries(dir_);
    // The test wrote this source file itself after taking the first listing, so it is left out of
    // the comparison.
    after.erase("over.pgn");
    EXPECT_EQ(after, before);
  }
}

// 99 variations fill lines 1 to 99, the last the record has.
TEST_F(PgnImport, NinetyNineVariationsFillEveryLine) {
  std::string many = "[Event \"many\"]\n1. e4 e5 2. Nf3";
  // The variations alternate between one move and two, so a wrong count of nodes per line would
  // shift the start of the last line.
  for (int i = 0; i < 99; ++i) many += i % 2 ? " (2. Nc3 Nc6)" : " (2. d4)";
  WriteFile(dir_ / "many.pgn", many + " *\n");
  const RunResult run = Pgn({"--import", "many.pgn", "many"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto g = Game("MANY");
  EXPECT_EQ(g->highestLine, 99);
  EXPECT_EQ(g->lines[99].parentLine, 0);
  EXPECT_EQ(g->lines[99].branchNodeNumber, 2);
  // The main line takes 3 nodes. Of the 98 variations before the last, 49 have two moves and 49
  // have one: 3 + 98 + 49 = 150.
  EXPECT_EQ(g->lines[99].firstNode, 3 + 49 * 2 + 49);
}

// The program shows the game's start before its first move: a variation of that move is a
// line from there.
TEST_F(PgnImport, AVariationOfTheFirstMoveStartsAtTheGamesStart) {
  Copy("several.pgn");
  const RunResult run = Pgn({"--import", "several.pgn", "first", "--game", "3"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto g = Game("FIRST");
  EXPECT_EQ(g->highestLine, 1);
  EXPECT_EQ(g->lines[1].branchNodeNumber, 0);
  // Game 3 has three main line moves in nodes 0 to 2, so the variation begins at node 3. It has no
  // previous node, because no move comes before it, and its first move is number 1 like the one it
  // replaces.
  EXPECT_EQ(g->lines[1].firstNode, 3);
  EXPECT_EQ(g->nodes[3].prevIndex, -1);
  EXPECT_EQ(g->nodes[3].nodeNum, 1);
  const RunResult out = Pgn({"first"});
  EXPECT_NE(out.out.find("\n1. d4 (1. c4 e5) 1... d5 2. c4 *\n"), std::string::npos) << out.out;
}

TEST_F(PgnImport, RefusalsSayWhyAndWriteNothing) {
  for (const char* f : {"several.pgn", "damaged.pgn", "over_limit.pgn", "long_1000.pgn", "nested.pgn"}) Copy(f);
  WriteFile(dir_ / "empty.pgn", std::string());
  WriteFile(dir_ / "letter.txt", "Dear members,\nthe club meets on Friday.\n");
  WriteFile(dir_ / "badfen.pgn", "[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n1. e4 *\n");
  std::string last = ReadText(kData / "long_1000.pgn");
  // The last " *" is the result, so the comment lands after the final move, number 1000. The
  // record can hold that move but no note for it, since the file name has three digits for it.
  WriteFile(dir_ / "last_note.pgn", last.replace(last.rfind(" *"), 2, " {too late} *"));
  std::string many = "[Event \"many\"]\n1. e4 e5 2. Nf3";
  // One hundred variations, one more than the 99 lines available.
  for (int i = 0; i < 100; ++i) many += " (2. Nc3)";
  WriteFile(dir_ / "many.pgn", many + " *\n");
  ASSERT_EQ(Pgn({"--import", "nested.pgn", "kept"}).status, 0);
  // A game's parts in another case: the first in the order GAM, HBD, notes is named as spelt.
  WriteFile(dir_ / "other.hbd", "");
  fs::create_directory(dir_ / "OTHER");
  // Taken once, after all sources and existing games are in place. No case may change it, so the
  // cases do not depend on their order.
  const std::set<std::string> before = Entries(dir_);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--import", "several.pgn", "x", "--game", "4"},
       "game 4 (Peters, Sanne - de Jong, Kees), move 2. Ke3 (line 41 of the file): \"Ke3\" is not a legal move"},
      {{"--import", "several.pgn", "x", "--game", "5"},
       "game 5 (de Jong, Kees - Peters, Sanne), move 3. Nd2 (line 51 of the file): the move is ambiguous"},
      {{"--import", "several.pgn", "x", "--game", "6"}, "there is no game 6 in several.pgn: it holds 5"},
      {{"--import", "damaged.pgn", "x", "--game", "2"}, "damaged.pgn: game 2 (line 19: a comment that never ends)"},
      {{"--import", "over_limit.pgn", "x"},
       "game 1 (Shuffler, Sam - Shuffler, Sue): 1001 moves in all, more than the 1000 the record holds"},
      {{"--import", "many.pgn", "x"}, "game 1: 100 variations, more than the 99 the record holds"},
      {{"--import", "badfen.pgn", "x"},
       "game 1: the FEN \"8/8/8/8/8/8/8/8 w - - 0 1\" is not a position: no white king"},
      {{"--import", "last_note.pgn", "x"},
       "game 1 (Shuffler, Sam - Shuffler, Sue), the comment after 500... Ng8: the record keeps notes up to its move "
       "999 (the notes files number the moves with three digits), and this is move 1000"},
      {{"--import", "empty.pgn", "x"}, "empty.pgn: the file is empty"},
      {{"--import", "letter.txt", "x"}, "letter.txt: this is not PGN (line 1: unexpected ,)"},
      {{"--import", "missing.pgn", "x"}, "cannot read missing.pgn"},
      {{"--import", "long_1000.pgn", "kept"}, "a game KEPT is already here (KEPT.GAM); --force replaces it"},
      {{"--import", "long_1000.pgn", "Other"}, "a game OTHER is already here (other.hbd); --force replaces it"},
      {{"--import", "long_1000.pgn", "recover"}, "RECOVER is kept for the program's unsaved games"},
      {{"--import", "long_1000.pgn", "Recover9"}, "RECOVER9 is kept for the program's unsaved games"},
      {{"--import", "long_1000.pgn", "toolongname"},
       "bad game name \"toolongname\": the name before the dot must have 1 to 8 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args.back());
    const RunResult run = Pgn(c.args);
    // Status 1 is for input or a target that is refused; wrong use of the command line gives 2 in
    // other tests. The message must be the whole of the error output, on one line.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "chessrec-pgn: " + c.message + "\n");
    EXPECT_EQ(Entries(dir_), before);
  }
}

// A file other programs read in spite of a damaged tag: the game comes in, the tag as its text.
TEST_F(PgnImport, ADamagedTagIsImportedAsItsTextWithAWarning) {
  // Puts a byte order mark, CR LF, a damaged tag and a Latin-1 comment into one file, to check the
  // whole path from reader to stored game.
  WriteFile(dir_ / "socrates.pgn",
            "\xEF\xBB\xBF[Event \"Computer ch\"]\r\n[White \"\"Socrates Expert\"\"]\r\n[Black \"Fritz\"]\r\n\r\n"
            "1. e4 e5 {a Caf\xe9 line} 2. Nf3 1-0\r\n");
  const RunResult run = Pgn({"--import", "socrates.pgn", "socrates"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(
      run.err,
      "chessrec-pgn: warning: game 1 (\"Socrates Expert\" - Fritz), line 2: the tag [White \"\"Socrates Expert\"\"] "
      "(tag White without its ']') is kept as [White \"\\\"Socrates Expert\\\"\"]\n");
  // The tags are written with plain line feeds and escaped quotes, so the damaged one is well
  // formed from here on. The source has no Result tag, and none is added although the moves end in
  // 1-0.
  EXPECT_EQ(ReadText(dir_ / "SOCRATES" / "TAGS.PGN"),
            "[Event \"Computer ch\"]\n[White \"\\\"Socrates Expert\\\"\"]\n[Black \"Fritz\"]\n");
  EXPECT_EQ(Note("SOCRATES", 0, 2), "a Cafe line");
  EXPECT_EQ(Game("SOCRATES")->nodes[2].nodeNum, 3);
}

TEST_F(PgnImport, ForceReplacesTheWholeGameAndNothingOfTheOldStays) {
  Copy("nested.pgn");
  Copy("annotated.pgn");
  ASSERT_EQ(Pgn({"--import", "nested.pgn", "game"}).status, 0);
  // Another spelling of the same name is the same game.
  fs::rename(dir_ / "GAME.HBD", dir_ / "game.hbd");
  WriteFile(dir_ / "GAME" / "TXT06011.DAT", "an old note      ");
  const RunResult run = Pgn({"--import", "annotated.pgn", "Game", "--force"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::set<std::string> entries = Entries(dir_);
  EXPECT_FALSE(entries.contains("game.hbd"));
  EXPECT_FALSE(entries.contains("GAME/TXT06011.DAT"));
  EXPECT_TRUE(entries.contains("GAME/TXT00045.DAT"));
  // Entries with this prefix must not outlive a successful import.
  for (const std::string& e : entries) EXPECT_FALSE(e.starts_with(".chessrec-import")) << e;
  EXPECT_NE(ReadText(dir_ / "GAME" / "TAGS.PGN").find("Anderssen"), std::string::npos);
  // The earlier game had six variations, so the value 1 shows that the record itself was replaced
  // along with the notes.
  EXPECT_EQ(Game("GAME")->highestLine, 1);
}

TEST_F(PgnImport, StandardInputAndTheListOfGames) {
  Copy("several.pgn");
  const RunResult list = Pgn({"--list", "several.pgn"});
  EXPECT_EQ(list.status, 0);
  // Fields are separated by tabs, and "1 variation" is singular. Games 4 and 5 are listed with
  // their move counts although importing them is refused for an illegal and an ambiguous move: the
  // list does not play the moves out.
  EXPECT_EQ(list.out,
            "1\tde Jong, Kees\tPeters, Sanne\t1-0\t7 moves\t0 variations\n"
            "2\tPeters, Sanne\tde Jong, Kees\t*\t2 moves\t0 variations\n"
            "3\tde Jong, Kees\tPeters, Sanne\t*\t3 moves\t1 variation\n"
            "4\tPeters, Sanne\tde Jong, Kees\t*\t3 moves\t0 variations\n"
            "5\tde Jong, Kees\tPeters, Sanne\t*\t5 moves\t0 variations\n");
  // Goes through the shell to redirect standard input, for which "-" stands as the file name.
  // Without --game the first game is taken. The && chain makes a zero status mean that both the
  // import and the export succeeded.
  const std::string cmd = "cd " + Quote(dir_.string()) + " && " + Quote(CHESSREC_PGN_EXE) +
                          " --import - mate < several.pgn && " + Quote(CHESSREC_PGN_EXE) + " mate > mate.pgn";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_NE(ReadText(dir_ / "mate.pgn").find("\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n"), std::string::npos);
  // Status 2 marks wrong usage: --force together with --list, an import without a game name, and
  // game number 0, since games count from 1.
  EXPECT_EQ(Pgn({"--list", "several.pgn", "--force"}).status, 2);
  EXPECT_EQ(Pgn({"--import", "several.pgn"}).status, 2);
  EXPECT_EQ(Pgn({"--import", "several.pgn", "x", "--game", "0"}).status, 2);
}

TEST_F(PgnImport, TagsAreWrittenBackAndCanBeSetAtExport) {
  Copy("nested.pgn");
  ASSERT_EQ(Pgn({"--import", "nested.pgn", "nested"}).status, 0);
  const RunResult kept = Pgn({"nested"});
  // Cuts the output after the first blank line, which ends the tag section, so the tags are
  // compared apart from the moves.
  EXPECT_EQ(kept.out.substr(0, kept.out.find("\n\n") + 2),
            "[Event \"Training match\"]\n[Site \"Leiden NED\"]\n[Date \"2023.11.18\"]\n[Round \"2\"]\n"
            "[White \"Bakker, Jan\"]\n[Black \"Smit, Eva\"]\n[Result \"1/2-1/2\"]\n[ECO \"B90\"]\n\n");
  EXPECT_NE(kept.out.find(" Ra5 1/2-1/2\n"), std::string::npos) << kept.out;
  // A game without kept tags, as one recorded at the board has: --tag gives it its players.
  fs::remove(dir_ / "NESTED" / "TAGS.PGN");
  const RunResult given =
      Pgn({"nested", "--tag", "White=A \"Player\"", "--tag", "Event=Club", "--tag", "Annotator=me"});
  EXPECT_EQ(given.status, 0) << given.err;
  // Without kept tags the export fills in the seven standard ones with placeholders and puts the
  // given values in their fixed places: Event comes first although White was given before it.
  // Annotator is not one of the seven and follows them.
  EXPECT_EQ(given.out.substr(0, given.out.find("\n\n") + 2),
            "[Event \"Club\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"?\"]\n"
            "[White \"A \\\"Player\\\"\"]\n[Black \"?\"]\n[Result \"*\"]\n[Annotator \"me\"]\n\n");
  EXPECT_EQ(Pgn({"nested", "--tag", "=x"}).status, 2);
  EXPECT_EQ(Pgn({"nested", "--tag", "Bad Name=x"}).status, 2);
}

// What ends the movetext is one of the four results, and every tag stays on its line: anything
// else makes the file unreadable for the next program.
TEST_F(PgnImport, AResultThatIsNoneOfTheFourAndATagValueOverLinesAreNotWritten) {
  // The movetext ends in '*' and the tag is no valid result, so neither tells who won. The final
  // position does: Qh4# is mate by Black, and the export gives 0-1 in both the tag and the
  // movetext.
  WriteFile(dir_ / "odd.pgn", "[Result \"whatever\"]\n\n1. f3 e5 2. g4 Qh4# *\n");
  ASSERT_EQ(Pgn({"--import", "odd.pgn", "odd"}).status, 0);
  const RunResult kept = Pgn({"odd"});
  EXPECT_EQ(kept.status, 0) << kept.err;
  EXPECT_NE(kept.out.find("[Result \"0-1\"]\n"), std::string::npos) << kept.out;
  EXPECT_NE(kept.out.find(" Qh4# 0-1\n"), std::string::npos) << kept.out;
  EXPECT_EQ(kept.out.find("whatever"), std::string::npos) << kept.out;
  // The same rule is strict on the command line, where a value is refused instead of replaced.
  // Besides line feed and carriage return, a tab is refused too, and nothing may reach standard
  // output.
  for (const char* tag : {"Result=whatever", "Result=", "Event=a\nb", "White=a\rb", "Black=a\tb"}) {
    const RunResult refused = Pgn({"odd", "--tag", tag});
    EXPECT_EQ(refused.status, 2) << tag;
    EXPECT_EQ(refused.out, "") << tag;
  }
  // A valid result given explicitly takes precedence over the mate on the board.
  EXPECT_NE(Pgn({"odd", "--tag", "Result=1/2-1/2"}).out.find(" Qh4# 1/2-1/2\n"), std::string::npos);
}

// Kept tags under a name in another case are found, by the rule that picks among such names.
TEST_F(PgnImport, KeptTagsAreFoundInAnyCase) {
  Copy("nested.pgn");
  ASSERT_EQ(Pgn({"--import", "nested.pgn", "nested"}).status, 0);
  fs::remove(dir_ / "NESTED" / "TAGS.PGN");
  // This needs a file system that tells case apart, since up to three spellings stand side by
  // side. The expected choices, "Tags.Pgn" before "tags.pgn" and "TAGS.PGN" before both, agree
  // with byte order, in which capitals come first.
  std::ofstream(dir_ / "NESTED" / "tags.pgn") << "[White \"Lower\"]\n";
  std::ofstream(dir_ / "NESTED" / "Tags.Pgn") << "[White \"Mixed\"]\n";
  const RunResult two = Pgn({"nested"});
  EXPECT_NE(two.out.find("[White \"Mixed\"]"), std::string::npos) << two.out;
  std::ofstream(dir_ / "NESTED" / "TAGS.PGN") << "[White \"Upper\"]\n";
  const RunResult three = Pgn({"nested"});
  EXPECT_NE(three.out.find("[White \"Upper\"]"), std::string::npos) << three.out;
}

}  // namespace
}  // namespace chessrec::pgntest
