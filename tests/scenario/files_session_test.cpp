/*
 * Drives whole sessions of the program from text scripts and checks what each one leaves behind:
 * game files, printer output, text dumps of the screen, pictures and the event trace. A script is
 * built by joining input steps with dump commands, RunScript plays it, and the returned run is
 * then read by file name, screen row or event. Files produced by one run can be handed to a second
 * one, which is how saving and loading are tied together. The order inside a script matters: a
 * fault is armed before the step that should meet it, and waits let messages come and go before
 * the next dump.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "chess/board.h"
#include "record/node_record.h"
#include "script_runner.h"

namespace chessrec {
namespace {

using test::RunScript;

// 1. e4 e5 dragged on the board, then the pointer over the panel.
const std::string kOpening =
    "wait 3\n"
    "mouse 270 162\nmouse 270 162 left\nmouse 270 137 left\nmouse 270 112 left\nmouse 270 112\n"
    "mouse 270 37\nmouse 270 37 left\nmouse 270 62 left\nmouse 270 87 left\nmouse 270 87\n"
    "mouse 600 195\n";

// Builds the expected bytes with EncodeNode, so the comparison covers the field values rather than
// the byte layout. Both code strings must have at least two characters, since their first two are
// read unchecked.
std::string Record(int num, int line, int from, int to, const char* material, const char* special, int next, int prev) {
  NodeRecord n{static_cast<int16_t>(num),  static_cast<int16_t>(line),          static_cast<int16_t>(from),
               static_cast<int16_t>(to),   PieceCode(material[0], material[1]), PieceCode(special[0], special[1]),
               static_cast<int16_t>(next), static_cast<int16_t>(prev)};
  uint8_t bytes[kNodeRecordBytes];
  EncodeNode(n, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), kNodeRecordBytes);
}

std::string InitialLine() {
  std::string s;
  // Squares are numbered rank * 10 + file, so this run of 78 codes also takes in numbers between
  // the ranks, such as 19 and 20, which are no squares of the board.
  for (int c = 11; c <= 88; ++c) s += InitialCode(c).str();
  return s;
}

// Lists what a session left in its directory, apart from the script, the trace and the dumps, so
// that a stray file makes a comparison fail. Names are relative to the directory, and
// subdirectories are listed as entries too.
std::vector<std::string> Files(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    if (n != "session.script" && n != "trace.txt" && n.find(".txt") == std::string::npos &&
        n.find(".png") == std::string::npos)
      names.push_back(std::filesystem::relative(e.path(), dir).string());
  }
  // Directory iteration has no defined order; sorting makes the list comparable with a literal
  // one.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(GameFileSession, PlayedMovesAreSavedAsTheRecordsAndLoadBack) {
  auto saved = RunScript(kOpening +
                         "key S\ntype ABC\nkey enter\nwait 1\n"
                         "key S\ntext again.txt\nkey enter\nwait 1\nshot played.png\n");
  ASSERT_EQ(saved.status, 0);
  const std::string gam = saved.Read("ABC.GAM");
  // 16016 bytes are 1001 records of 16 bytes, so the file has its full size even after two moves.
  ASSERT_EQ(gam.size(), 16016u);
  // The two records link to each other by index: the first has next 1, the second prev 0. The
  // outer ends hold -1 and 1000.
  EXPECT_EQ(gam.substr(0, 16), Record(1, 0, 25, 45, "MT", "RM", 1, -1));
  EXPECT_EQ(gam.substr(16, 16), Record(2, 0, 75, 55, "MT", "RM", 1000, 0));
  // An unused record has number 0, line -1 and zeros elsewhere. The length 4 is passed explicitly
  // because the literal begins with a zero byte, where a plain C string would end.
  for (int k = 2; k < kNodeCount; ++k)
    EXPECT_EQ(gam.substr(static_cast<std::size_t>(16 * k), 16), std::string("\0\0\xff\xff", 4) + std::string(12, '\0'))
        << k;
  EXPECT_EQ(saved.Read("ABC.HBD"), InitialLine());
  // The second save offers the current name; Enter keeps it.
  EXPECT_EQ(saved.Row("again.txt", 15).substr(61), "Current File is:   ");
  // Panel text starts at offset 61 of a row and is 19 characters wide. A length given to substr
  // limits the check to the start of that text.
  EXPECT_EQ(saved.Row("again.txt", 16).substr(61, 7), "ABC.HBD");
  EXPECT_EQ(saved.Row("again.txt", 17).substr(61), "hit <CR> to  keep  ");
  EXPECT_EQ(saved.Row("again.txt", 18).substr(61), "name or enter a    ");
  EXPECT_EQ(saved.Row("again.txt", 19).substr(61, 13), "new file name");
  EXPECT_EQ(saved.Row("again.txt", 14).substr(61, 1), "?");
  EXPECT_EQ(Files(saved.dir), (std::vector<std::string>{"ABC.GAM", "ABC.HBD"}));

  // Loaded in a new session and stepped forward once, the board is the one played.
  auto loaded = RunScript(
      "wait 3\nmouse 600 195\nkey G\ntype abc\nkey enter\nwait 1\ntext loaded.txt\n"
      "key F\nwait 1\nshot replayed.png\n",
      {}, {{"ABC.GAM", gam}, {"ABC.HBD", saved.Read("ABC.HBD")}});
  ASSERT_EQ(loaded.status, 0);
  // This dump is taken before the F key: the load already stands after the first move, so a single
  // step forward reaches the position with both moves.
  EXPECT_EQ(loaded.Row("loaded.txt", 3).substr(61, 17), "Curr NodeNum:   1");
  EXPECT_EQ(loaded.Read("replayed.png"), saved.Read("played.png"));
  EXPECT_EQ(loaded.Read("ABC.GAM"), gam);
}

TEST(GameFileSession, RefusedFileIsSaidInThePanel) {
  // An empty file, one byte less than a single record, and one byte more than the full 16016.
  for (std::size_t size : {std::size_t{0}, std::size_t{15}, std::size_t{16017}}) {
    const std::string bad(size, 'x');
    // With unsaved moves on the board, G takes an extra N before the file name; the load in a
    // fresh session above needs none.
    auto run =
        RunScript(kOpening + "key G\nkey N\ntype BAD\nkey enter\nwait 1\ntext refused.txt\nwait 4\ntext after.txt\n",
                  {}, {{"BAD.GAM", bad}});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.Row("refused.txt", 17).substr(61, 16), "Game not loaded:") << size;
    // The reason may differ with the size, so the row only has to be something other than blank.
    EXPECT_NE(run.Row("refused.txt", 18).substr(61), std::string(19, ' ')) << size;
    EXPECT_EQ(run.Row("after.txt", 17).substr(61, 10), "Move Tree:") << size;
    EXPECT_EQ(run.Row("after.txt", 3).substr(61, 17), "Curr NodeNum:   2") << size;  // the game played
    EXPECT_EQ(run.Read("BAD.GAM"), bad) << size;
    EXPECT_EQ(Files(run.dir), (std::vector<std::string>{"BAD.GAM"})) << size;
  }
}

// The first save is refused by a full disk; the old pair stays, the game stays, and the save
// that follows writes it.
TEST(GameFileSession, DiskFullDuringASaveKeepsTheGameForTheNextSave) {
  const std::string gam(16016, '\0'), hbd = InitialLine();
  // The fault is armed after the name is typed and before Enter, so the save is the first write to
  // meet it. The Y answers a question that did not come up in the first test, where ABC was a new
  // name.
  auto run =
      RunScript(kOpening + "key S\ntype ABC\nfault write 61\nkey enter\nkey Y\nwait 1\ntext full.txt\nwait 10\n" +
                    "text board.txt\nkey S\ntype ABC\nkey enter\nkey Y\nwait 1\n",
                {}, {{"ABC.GAM", gam}, {"ABC.HBD", hbd}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.Row("full.txt", 12).substr(19, 27), "DISK FULL - game not saved.");
  EXPECT_EQ(run.Row("board.txt", 13).substr(61), "Save Game:      S  ");
  const auto events = run.TraceEvents();
  EXPECT_NE(std::find(events.begin(), events.end(), "error 61 continue"), events.end());
  EXPECT_EQ(events.back(), "exit 0");
  const std::string saved = run.Read("ABC.GAM");
  ASSERT_EQ(saved.size(), 16016u);
  EXPECT_NE(saved, gam) << "the second save wrote the played game";
  EXPECT_EQ(saved.substr(0, 8), std::string("\x01\0\0\0\x19\0\x2d\0", 8));
  EXPECT_EQ(Files(run.dir), (std::vector<std::string>{"ABC.GAM", "ABC.HBD"}));
}

TEST(ListingSession, PrinterGetsTheMovePairEvenAfterATimeout) {
  auto run = RunScript(kOpening +
                           "fault print 24\nkey D\ntype 0\nkey enter\nkey P\nkey enter\n"
                           "wait 6\nkey k\nkey space\nkey space\nwait 1\n",
                       {"--printer", "out.txt"});
  ASSERT_EQ(run.status, 0);
  // The whole file is compared, so a retry that lost or doubled a line would show here.
  EXPECT_EQ(run.Read("out.txt"), "Printing line number 0\nE 2-E 4            E 7 - E 5\n");
  const auto events = run.TraceEvents();
  EXPECT_NE(std::find(events.begin(), events.end(), "error 24 retry"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "print E 2-E 4            E 7 - E 5"), events.end());
}

TEST(ListingSession, APrinterFileOnAFullDiskGivesTheListingUp) {
  // On Linux, writes to /dev/full fail with a "no space left" error, which gives a real full disk
  // without a scripted fault.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  // Two pairs would print three lines; the first already finds the disk full.
  auto run =
      RunScript(kOpening +
                    "mouse 210 162\nmouse 210 162 left\nmouse 210 137 left\nmouse 210 137\n"
                    "mouse 210 37\nmouse 210 37 left\nmouse 210 62 left\nmouse 210 62\nmouse 600 195\n"
                    "key D\ntype 0\nkey enter\nkey P\nkey enter\nwait 2\ntext full.txt\nwait 5\ntext board.txt\n"
                    "key D\ntype 0\nkey enter\nkey S\nkey enter\nkey space\nwait 1\ntext listed.txt\nkey q\nwait 1\n",
                {"--printer", "/dev/full"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.Row("full.txt", 12).substr(19, 32), "DISK FULL - listing not printed.");
  // Back on the board, the listing over: the program goes on with the next command.
  EXPECT_EQ(run.Row("board.txt", 1).substr(61), "Curr Linenum:   0  ");
  EXPECT_EQ(run.Row("listed.txt", 5).substr(61), " 2. D 2-D 3 D 7-D 6");
  const auto events = run.TraceEvents();
  // Exactly one error shows that the listing stopped at its first failed line instead of trying
  // the rest.
  EXPECT_EQ(std::count(events.begin(), events.end(), "error 61 continue"), 1);
  EXPECT_EQ(events.back(), "exit 0");
  EXPECT_FALSE(std::filesystem::exists(run.dir / "RECOVER.GAM")) << "the program did not end";
}

TEST(ListingSession, ScreenListingOfThePlayedLine) {
  auto run = RunScript(kOpening +
                       "key D\ntype 0\nkey enter\nkey s\nkey enter\nwait 1\ntext list.txt\n"
                       "key space\nwait 1\ntext end.txt\nkey space\nwait 1\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.Row("list.txt", 1).substr(61), "line number 0      ");
  // Move pair n stands on row n + 3: the first on row 4 here, the second on row 5 in the test
  // above.
  EXPECT_EQ(run.Row("list.txt", 4).substr(61), " 1. E 2-E 4 E 7-E 5");
  EXPECT_EQ(run.Row("end.txt", 6).substr(61, 17), "Any key continues");
}

// Pixel centre of a square; the drag goes square by square, as a hand moves.
std::string At(int file, int rank) {
  // Squares are 60 by 25 pixels with rank 8 at the top. For e2, file 5 and rank 2, this gives 270
  // and 162, the point where the opening's first drag starts.
  return std::to_string(60 * (file - 1) + 30) + " " + std::to_string(25 * (8 - rank) + 12);
}
// The middle square is only passed over with the button held, as c2 is on the way from b1 to c3.
// The last step repeats the target without "left", which is the release.
std::string KnightDrag(int f1, int r1, int f2, int r2, int f3, int r3) {
  return "mouse " + At(f1, r1) + "\nmouse " + At(f1, r1) + " left\nmouse " + At(f2, r2) + " left\nmouse " + At(f3, r3) +
         " left\nmouse " + At(f3, r3) + "\n";
}

std::string Repeat(const std::string& steps, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += steps;
  return s;
}

TEST(ListingSession, AListingThatScrolledLeavesTheScreenAsItWas) {
  // 24 move pairs of knights out and back, or 23 lines: more rows than the panel has.
  const std::string knights = KnightDrag(2, 1, 3, 2, 3, 3) + KnightDrag(2, 8, 3, 7, 3, 6) +
                              KnightDrag(3, 3, 2, 2, 2, 1) + KnightDrag(3, 6, 2, 7, 2, 8);
  const struct {
    const char* name;
    // The steps up to the first picture, then those that run the listing as far as its last
    // prompt.
    std::string before, command;
  } cases[] = {
      {"moves", "wait 3\n" + Repeat(knights, 12) + "mouse 600 195\n",
       "key D\ntype 0\nkey enter\nkey S\nkey enter\n" + Repeat("key space\n", 24)},
      {"lines", "wait 3\nmouse 600 195\n" + Repeat("key V\n", 22), "key I\n" + Repeat("key space\n", 23)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The space after the last dump answers that final prompt, so the second picture is taken back
    // on the board.
    auto run = RunScript(c.before + "wait 1\nshot before.png\n" + c.command + "wait 1\ntext last.txt\nkey space\n" +
                         "wait 1\nshot after.png\n");
    ASSERT_EQ(run.status, 0);
    // The last prompt stands on row 24: the text area has scrolled, the board with it.
    const std::string row24 = run.Row("last.txt", 24).substr(61);
    EXPECT_TRUE(row24.starts_with("Any key continues") || row24.starts_with("Exit This Screen")) << row24;
    // Comparing inside EXPECT_TRUE keeps the raw PNG bytes out of the failure message.
    EXPECT_TRUE(run.Read("after.png") == run.Read("before.png")) << "the screen is not as it was";
  }
}

TEST(NotesSession, RightButtonOpensTheNotesOfThePosition) {
  auto run = RunScript(
      "wait 3\nmouse 100 100 right\nmouse 100 100\ntext ask.txt\ntype KINGS\nkey enter\nwait 1\ntext notes.txt\n"
      "type A\nkey ctrl-Q\nwait 1\ntext back.txt\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.Row("ask.txt", 2).substr(61, 17), "current game name");
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(run.Row("notes.txt", r).substr(61), std::string(16, '*') + "   ") << r;
  // The panel showed 24 rows of 16 asterisks, yet the file holds just 16 characters: the A has
  // replaced the first asterisk of one row.
  EXPECT_EQ(run.Read("KINGS/TXT00000.DAT"), "A" + std::string(15, '*'));
  EXPECT_EQ(run.Row("back.txt", 13).substr(61, 10), "Save Game:");
}

}  // namespace
}  // namespace chessrec
