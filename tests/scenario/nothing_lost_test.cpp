// Whole sessions in which the user's game must survive: the close button, an end the user did
// not choose, a save under another game's name, a save under a new name with notes, a save cut
// off half-way, and files planted where the program reads or writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../unit/pair_mark.h"
#include "chess/square.h"
#include "platform/errors.h"
#include "platform/script_host.h"
#include "script_runner.h"

namespace chessrec {
namespace {

using test::RunScript;
using test::ScriptRun;
namespace fs = std::filesystem;

// A press, two moves with the button held and a release. The ranks are 25 pixels apart, so the
// pointer goes from 162 to 112, two squares up the screen. The step halfway at 137 keeps the drag
// continuous, and the last line, without "left", lets the button go and so drops the piece.
const std::string kDragE2E4 =
    "mouse 270 162\nmouse 270 162 left\nmouse 270 137 left\nmouse 270 112 left\nmouse 270 112\n";
// The same drag on the d file, 60 pixels to the left. Several tests play it as the other game,
// because its node bytes differ from those of e2-e4 and an overwrite then shows.
const std::string kDragD2D4 =
    "mouse 210 162\nmouse 210 162 left\nmouse 210 137 left\nmouse 210 112 left\nmouse 210 112\n";
// Black's reply, down the screen: 37 is five ranks of 25 above the 162 of e2, and 87 is two ranks
// lower.
const std::string kDragE7E5 = "mouse 270 37\nmouse 270 37 left\nmouse 270 62 left\nmouse 270 87 left\nmouse 270 87\n";
// Takes the pointer off the board to the right-hand side of the screen; the scripts do this before
// they press a command key such as S or G.
const std::string kPanel = "mouse 600 195\n";
// Has to stay below the strings it joins: globals in one source file are built in the order they
// are defined, and one used earlier would still be empty.
const std::string kOneMove = "wait 3\n" + kDragE2E4 + kPanel;

// Node 0 holding e2-e4, as the first 8 bytes of a node file.
const std::string kE2E4Node(std::string("\x01\0\0\0\x19\0\x2d\0", 8));

// Lists what a session left in its folder as sorted relative paths, folders included, so a test
// can compare the whole result at once and a stray staged file or notes folder makes it fail.
std::vector<std::string> Files(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    // Screen dumps and the runner's own files are no part of the result. A test that cares whether
    // a dump exists has to ask for it separately. Notes such as TXT00001.DAT are still listed,
    // since the search is for a lower-case ".txt".
    if (n == "session.script" || n == "trace.txt" || n.find(".txt") != std::string::npos) continue;
    names.push_back(fs::relative(e.path(), dir).string());
  }
  // Directory iteration has no fixed order. Sorting is by byte, so "GAME.GAM" comes before
  // "GAME/TXT00001.DAT" because '.' is less than '/'; expected lists must follow that.
  std::sort(names.begin(), names.end());
  return names;
}

// The panel is what remains of an 80-column row after the first 61 columns, 19 characters. Texts
// compared without a substr, such as "Curr NodeNum:   0  ", therefore need their trailing spaces.
std::string Panel(const ScriptRun& run, const std::string& dump, int row) { return run.Row(dump, row).substr(61); }

// The raw bytes of a saved pair, node file and line file, kept in memory so that they can be
// planted in the folder of another run.
struct Game {
  std::string gam, hbd;
};

// A game the program saved: e2-e4 under the name given.
Game SavedGame(const std::string& name, const std::string& moves = kDragE2E4) {
  // Plays a session of its own up to the save. The name is used both for typing and for reading
  // back, so give it in capitals: the program writes KEEP.GAM even when "keep" is typed.
  auto run = RunScript("wait 3\n" + moves + kPanel + "key S\ntype " + name + "\nkey enter\nwait 1\n");
  return {run.Read(name + ".GAM"), run.Read(name + ".HBD")};
}

// Every file and folder a run leaves (its script, trace and dumps aside), a folder as "NAME/"
// with no bytes: what is compared byte for byte before and after a session.
using Contents = std::map<std::string, std::string>;
Contents FolderContents(const fs::path& dir) {
  Contents out;
  for (const std::string& name : Files(dir)) {
    if (fs::is_directory(dir / name)) {
      out[name + "/"] = "";
    } else {
      std::ifstream in(dir / name, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      out[name] = bytes.str();
    }
  }
  return out;
}

// The files of a folder as RunScript places them (folders come with their files).
std::vector<std::pair<std::string, std::string>> AsFiles(const Contents& contents) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& [name, bytes] : contents)
    if (name.back() != '/') files.emplace_back(name, bytes);
  return files;
}

// A note typed at row 1 of the notes of the position shown, the game's name already known; and
// one typed under the name the notes ask for.
std::string Note(const std::string& text) {
  return "mouse 100 100 right\nmouse 100 100\ntype " + text + "\nkey ctrl-Q\n" + kPanel;
}
std::string NoteNamed(const std::string& name, const std::string& text) {
  return "mouse 100 100 right\nmouse 100 100\ntype " + name + "\nkey enter\ntype " + text + "\nkey ctrl-Q\n" + kPanel;
}
// A notes record as the editor leaves it: the text, then the asterisks of a new file.
std::string Stored(const std::string& text) { return text + std::string(16 - text.size(), '*'); }

const std::string kLoadKings = "wait 3\n" + kPanel + "key G\ntype KINGS\nkey enter\nwait 1\n";

// KINGS, 1. e4 with a note on the position after it.
Contents KingsWithNotes() {
  auto run = RunScript(kOneMove + "key S\ntype KINGS\nkey enter\nwait 1\n" + Note("kings note"));
  const Contents kings = FolderContents(run.dir);
  EXPECT_EQ(kings.at("KINGS/TXT00001.DAT"), Stored("kings note"));
  return kings;
}

TEST(CloseButton, WithNothingUnsavedEndsAtOnce) {
  auto run = RunScript("wait 3\nclose\nwait 5\ntext after.txt\n");
  EXPECT_EQ(run.status, 0);
  // The trace clock must stand where the wait of 3 ended. An exit put off until the wait of 5 was
  // over would miss the 0.1 tolerance by far.
  EXPECT_NEAR(run.TraceTime("exit 0"), 36003.0, 0.1);
  EXPECT_FALSE(run.Read("after.txt").size()) << "the script did not go on";
  // This listing leaves out .txt files, which is why after.txt has its own check above.
  EXPECT_TRUE(Files(run.dir).empty());
}

// The save question of X, G and the close button, answered each way, with the game's move or
// note unsaved and with nothing unsaved (the commands' own flow). OTHER (two moves) is there
// to be loaded.
TEST(SaveQuestion, EveryAnswerOfXGAndTheCloseButton) {
  const Game other = SavedGame("OTHER", kDragD2D4 + kDragE7E5);
  const std::string unsaved = kOneMove + "text before.txt\n";
  const std::string saved = kOneMove + "key S\ntype KEEP\nkey enter\nwait 1\ntext before.txt\n";
  const std::string note = kOneMove + "key S\ntype KEEP\nkey enter\nwait 1\nmouse 100 100 right\nmouse 100 100\n" +
                           "type hi\nkey ctrl-Q\n" + kPanel + "wait 1\ntext before.txt\n";
  const std::string secondMove = saved + kDragE7E5 + kPanel + "wait 1\ntext before.txt\n";
  const std::string load = "type OTHER\nkey enter\nwait 1\nkey L\nwait 1\ntext loaded.txt\n";
  const std::string newName = "type GAME\nkey enter\nwait 1\n";
  const std::vector<std::string> keep = {"KEEP.GAM", "KEEP.HBD"}, game = {"GAME.GAM", "GAME.HBD"};
  struct Shown {
    const char* dump;
    int row, col;
    std::string text;
  };
  const Shown askX{"ask.txt", 22, 62, "save game (Y/N) "}, askG{"ask.txt", 16, 62, "save game (Y/N) "};
  const Shown another{"after.txt", 22, 62, "another (Y/N) "}, loadPrompt{"after.txt", 16, 62, "? "};
  const Shown loadedOther{"loaded.txt", 3, 62, "Curr NodeNum:   2"};
  const Shown startScreen{"after.txt", 12, 20, "I N I T I A L I Z I N G"};
  const struct {
    const char* what;
    std::string setup, steps;
    std::vector<Shown> shown;
    bool back;                       // after.txt is before.txt: the board and the panel as they were
    bool ends;                       // the program has ended before after.txt
    std::vector<std::string> files;  // besides OTHER's
    std::string e2e4In;              // the game file that holds the move played
  } cases[] = {
      {"X, Y: saved, then another",
       unsaved,
       "key X\nwait 1\ntext ask.txt\nkey Y\n" + newName + "text after.txt\nkey N\n",
       {askX, another},
       false,
       false,
       game,
       "GAME.GAM"},
      {"X, N: another, nothing saved",
       unsaved,
       "key X\nwait 1\ntext ask.txt\nkey n\nwait 1\ntext after.txt\nkey N\n",
       {askX, another},
       false,
       false,
       {},
       ""},
      {"X, Escape: back to the board",
       unsaved,
       "key X\nwait 1\ntext ask.txt\nkey escape\nwait 1\ntext after.txt\n",
       {askX},
       true,
       false,
       {},
       ""},
      {"X, another key: asked again",
       unsaved,
       "key X\nkey A\nkey up\nwait 1\ntext ask.txt\nkey escape\nwait 1\ntext after.txt\n",
       {askX},
       true,
       false,
       {},
       ""},
      {"X, Y and no name: back to the board",
       unsaved,
       "key X\nwait 1\ntext ask.txt\nkey Y\nkey enter\nwait 1\ntext after.txt\n",
       {askX},
       true,
       false,
       {},
       ""},
      {"X after a second move, Y and Enter: saved under its name",
       secondMove,
       "key X\nwait 1\ntext ask.txt\nkey Y\nkey enter\nwait 1\ntext after.txt\nkey N\n",
       {askX, another},
       false,
       false,
       keep,
       "KEEP.GAM"},
      {"X after a note, N: another",
       note,
       "key X\nwait 1\ntext ask.txt\nkey N\nwait 1\ntext after.txt\nkey N\n",
       {askX, another},
       false,
       false,
       {"KEEP", "KEEP.GAM", "KEEP.HBD", "KEEP/TXT00001.DAT"},
       "KEEP.GAM"},
      {"X saved, Y: another at once, a new game",
       saved,
       "key X\nwait 1\ntext ask.txt\nkey Y\nwait 1\ntext after.txt\n",
       {{"ask.txt", 22, 62, "another (Y/N) "}, startScreen},
       false,
       false,
       keep,
       "KEEP.GAM"},
      {"X saved, N: the end", saved, "key X\nkey N\nwait 1\ntext after.txt\n", {}, false, true, keep, "KEEP.GAM"},
      {"X saved, Escape: the game goes on",
       saved,
       "key X\nkey escape\nwait 1\ntext after.txt\n",
       {},
       true,
       false,
       keep,
       "KEEP.GAM"},
      {"G, Y: saved, then the load",
       unsaved,
       "key G\nwait 1\ntext ask.txt\nkey Y\n" + newName + "text after.txt\n" + load,
       {askG, loadPrompt, loadedOther},
       false,
       false,
       game,
       "GAME.GAM"},
      {"G, N: the load, nothing saved",
       unsaved,
       "key G\nwait 1\ntext ask.txt\nkey N\nwait 1\ntext after.txt\n" + load,
       {askG, loadPrompt, loadedOther},
       false,
       false,
       {},
       ""},
      {"G, Escape: back to the board",
       unsaved,
       "key G\nwait 1\ntext ask.txt\nkey escape\nwait 1\ntext after.txt\n",
       {askG},
       true,
       false,
       {},
       ""},
      {"G, Y and no name: back to the board",
       unsaved,
       "key G\nwait 1\ntext ask.txt\nkey y\nkey enter\nwait 1\ntext after.txt\n",
       {askG},
       true,
       false,
       {},
       ""},
      {"G saved: the load prompt at once",
       saved,
       "key G\nwait 1\ntext after.txt\n" + load,
       {loadPrompt, loadedOther},
       false,
       false,
       keep,
       "KEEP.GAM"},
      {"close, Y: saved, the end",
       unsaved,
       "close\nwait 1\ntext ask.txt\nkey Y\n" + newName + "text after.txt\n",
       {askX},
       false,
       true,
       game,
       "GAME.GAM"},
      {"close, N: the end, nothing kept",
       unsaved,
       "close\nwait 1\ntext ask.txt\nkey N\nwait 1\ntext after.txt\n",
       {askX},
       false,
       true,
       {},
       ""},
      {"close, Escape: back to the board",
       unsaved,
       "close\nwait 1\ntext ask.txt\nkey escape\nwait 1\ntext after.txt\n",
       {askX},
       true,
       false,
       {},
       ""},
      {"close, Y and a refused name: the panel given back",
       unsaved,
       "close\nwait 1\ntext ask.txt\nkey Y\ntype RECOVER\nkey enter\nwait 4\ntext after.txt\n",
       {askX},
       true,
       false,
       {},
       ""},
      {"close, a second close: the end, the game kept",
       unsaved,
       "close\nwait 1\ntext ask.txt\nclose\nwait 1\ntext after.txt\n",
       {askX},
       false,
       true,
       {"RECOVER.GAM", "RECOVER.HBD"},
       "RECOVER.GAM"},
      {"close saved: the end at once", saved, "close\nwait 1\ntext after.txt\n", {}, false, true, keep, "KEEP.GAM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::internal::CaptureStderr();
    auto run = RunScript(c.setup + c.steps, {}, {{"OTHER.GAM", other.gam}, {"OTHER.HBD", other.hbd}});
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(run.status, 0);
    for (const Shown& t : c.shown)
      EXPECT_EQ(run.Row(t.dump, t.row).substr(static_cast<std::size_t>(t.col - 1), t.text.size()), t.text) << t.dump;
    EXPECT_EQ(fs::exists(run.dir / "after.txt"), !c.ends);
    if (c.back) {
      EXPECT_EQ(run.Read("after.txt"), run.Read("before.txt"));
    }
    std::vector<std::string> files = c.files;
    files.insert(files.end(), {"OTHER.GAM", "OTHER.HBD"});
    std::sort(files.begin(), files.end());
    EXPECT_EQ(Files(run.dir), files);
    if (!c.e2e4In.empty()) {
      EXPECT_EQ(run.Read(c.e2e4In).substr(0, 8), kE2E4Node);
    }
    EXPECT_EQ(run.Read("OTHER.GAM"), other.gam);
  }
}

// Asked in the middle of a dialogue, Escape or a save not made goes back to it with the panel as
// it was (the name entry goes on); Y saves under the name given to the question and ends.
TEST(CloseButton, InsideADialogue) {
  {
    auto run =
        RunScript(kOneMove + "key X\nkey N\nwait 1\ntext another.txt\nclose\nwait 1\ntext ask.txt\nkey escape\n" +
                  "wait 1\ntext back.txt\nkey N\nwait 1\ntext after.txt\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Panel(run, "another.txt", 22).substr(0, 14), "another (Y/N) ");
    EXPECT_EQ(Panel(run, "ask.txt", 22).substr(0, 16), "save game (Y/N) ");
    EXPECT_EQ(run.Read("back.txt"), run.Read("another.txt"));
    EXPECT_FALSE(fs::exists(run.dir / "after.txt")) << "N answers the exit question";
    EXPECT_TRUE(Files(run.dir).empty());
  }
  {
    auto run = RunScript(kOneMove + "key G\nkey N\ntype AB\nwait 1\ntext before.txt\nclose\nkey Y\ntype RECOVER\n" +
                         "key enter\nwait 4\ntext back.txt\n");
    EXPECT_EQ(Panel(run, "before.txt", 16).substr(0, 5), "?  AB");
    EXPECT_EQ(run.Read("back.txt"), run.Read("before.txt"));
    EXPECT_TRUE(Files(run.dir).empty());
  }
  {
    auto run =
        RunScript(kOneMove + "key S\ntype AB\nclose\nwait 1\ntext ask.txt\nkey escape\ntype C\nkey enter\nwait 1\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Panel(run, "ask.txt", 22).substr(0, 16), "save game (Y/N) ");
    EXPECT_EQ(Files(run.dir), (std::vector<std::string>{"ABC.GAM", "ABC.HBD"}));
    EXPECT_EQ(run.Read("ABC.GAM").substr(0, 8), kE2E4Node);
  }
  {
    auto run = RunScript(kOneMove + "key S\ntype AB\nclose\nkey Y\ntype CD\nkey enter\nwait 1\ntext after.txt\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(fs::exists(run.dir / "after.txt"));
    EXPECT_EQ(Files(run.dir), (std::vector<std::string>{"CD.GAM", "CD.HBD"}));
  }
}

// A piece dragged from one square to another (rank * 10 + file) in a straight or diagonal line.
std::string Drag(int from, int to) {
  auto at = [](int sq) { return std::to_string(SquareCentreX(sq)) + " " + std::to_string(SquareCentreY(sq)); };
  std::string s = "mouse " + at(from) + "\nmouse " + at(from) + " left\n";
  for (int sq = from; sq != to;) {
    sq += 10 * ((to / 10 > sq / 10) - (to / 10 < sq / 10)) + (to % 10 > sq % 10) - (to % 10 < sq % 10);
    s += "mouse " + at(sq) + " left\n";
  }
  return s + "mouse " + at(to) + "\n";
}

// The game kept while a promotion waits for its piece (the close button's save, a second close's
// recovery game) loads again with every move: the pawn's node is whole before the question.
TEST(CloseButton, WhileAPromotionAsksForItsPiece) {
  std::string toPromotion = "wait 3\n";
  for (auto [from, to] :
       std::vector<std::pair<int, int>>{{28, 48}, {77, 57}, {48, 57}, {78, 68}, {57, 68}, {86, 77}, {68, 77}, {87, 66}})
    toPromotion += Drag(from, to);
  toPromotion += Drag(77, 88) + "wait 1\n";
  const struct {
    const char* what;
    std::string close, name;
  } cases[] = {
      {"close, Y and a name", "close\nwait 1\nkey Y\ntype PROMO\nkey enter\nwait 3\n", "PROMO"},
      {"a second close", "close\nwait 1\nclose\nwait 1\n", "RECOVER"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto closed = RunScript(toPromotion + c.close);
    ASSERT_TRUE(fs::exists(closed.dir / (c.name + ".GAM")));
    auto loaded = RunScript(
        "wait 3\n" + kPanel + "key G\ntype " + c.name + "\nkey enter\nwait 1\nkey L\nwait 1\ntext loaded.txt\n", {},
        AsFiles(FolderContents(closed.dir)));
    EXPECT_EQ(Panel(loaded, "loaded.txt", 3), "Curr NodeNum:   9  ");
  }
}

// A full disk while a note is typed: told, the editor goes on, the game stays, and the line
// is written once there is room.
TEST(FullDisk, DuringANoteKeepsTheGameAndTheNotes) {
  // The fault is set after Enter has opened the notes, so it strikes the write of the letter A and
  // not the making of the folder or file. No step lifts it, yet the write for B succeeds, so it is
  // spent by then.
  auto run = RunScript(kOneMove + "mouse 100 100 right\nmouse 100 100\ntype KINGS\nkey enter\nwait 1\n" +
                       "fault write 61\nkey A\nwait 1\ntext full.txt\nwait 5\ntext back.txt\nkey B\nkey ctrl-Q\n" +
                       kPanel + "wait 1\ntext board.txt\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.Row("full.txt", 12).substr(19, 27), "DISK FULL - note not saved.");
  EXPECT_EQ(Panel(run, "back.txt", 1).substr(0, 16), "A" + std::string(15, '*')) << "the notes are back";
  // The number in the name is that of the current node: 1 after one move, as the board dump
  // confirms, and 0 in the tests that plant TXT00000.DAT and play no move. A note line is 16
  // characters, padded with '*'. Both letters are there, so the A whose write failed was kept in
  // memory.
  EXPECT_EQ(run.Read("KINGS/TXT00001.DAT"), "AB" + std::string(14, '*'));
  EXPECT_EQ(Panel(run, "board.txt", 3), "Curr NodeNum:   1  ");
  const auto events = run.TraceEvents();
  EXPECT_NE(std::find(events.begin(), events.end(), "error 61 continue"), events.end());
}

// Once the message of a full disk during a save is over, the board takes a click at once.
TEST(FullDisk, AfterASaveTheBoardTakesTheNextClick) {
  // The wait of 6 lets the message run out before the click. The failed save must also leave the
  // game without a name: if P1 had stuck, the notes would open under it instead of asking for one.
  auto run = RunScript(kOneMove + "fault write 61\nkey S\ntype P1\nkey enter\nwait 6\nmouse 200 100 right hold 100\n" +
                       "mouse 200 100 hold 300\nwait 1\ntext notes.txt\n");
  EXPECT_EQ(Panel(run, "notes.txt", 1).substr(0, 11), "There is no") << "the notes ask for a name";
  // Neither half of the P1 pair nor a staged file may remain after the failed save.
  EXPECT_TRUE(Files(run.dir).empty());
}

// A full or failing disk when the notes folder or file is made: told, the panel says the notes
// are not open, and the board comes back with the game, which saves as before.
TEST(FullDisk, MakingTheNotesFolderOrFileKeepsTheGame) {
  // The files column shows how far each attempt got. With mkdir failing there is no ZZZ folder;
  // with open failing the folder was already made and stays, empty. The later save adds the pair
  // in each case.
  const struct {
    std::string fault, message;
    std::vector<std::string> files;
  } cases[] = {
      {"fault mkdir 61", "DISK FULL - note not saved.", {"ZZZ.GAM", "ZZZ.HBD"}},
      {"fault mkdir 72", "DISK MEDIA ERROR - note not saved.", {"ZZZ.GAM", "ZZZ.HBD"}},
      {"fault open 61", "DISK FULL - note not saved.", {"ZZZ", "ZZZ.GAM", "ZZZ.HBD"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    // The save at the end types no name: Enter alone takes ZZZ, the name given for the notes, so
    // that name outlives the failure. No ZZZ.GAM exists yet, so no replace question comes between.
    auto run = RunScript(kOneMove + c.fault + "\nmouse 100 100 right\nmouse 100 100\ntype ZZZ\nkey enter\nwait 1\n" +
                         "text full.txt\nwait 5\ntext notes.txt\nkey A\n" + kPanel +
                         "wait 1\ntext board.txt\nkey S\nkey enter\nwait 1\n");
    EXPECT_EQ(run.status, 0);
    // The two messages differ in length, so the cut is taken from the expected text.
    EXPECT_EQ(run.Row("full.txt", 12).substr(19, c.message.size()), c.message);
    EXPECT_EQ(Panel(run, "notes.txt", 1).substr(0, 13), "No notes: the");
    EXPECT_EQ(Panel(run, "board.txt", 3), "Curr NodeNum:   1  ");
    EXPECT_EQ(Files(run.dir), c.files);
    EXPECT_EQ(run.Read("ZZZ.GAM").substr(0, 8), kE2E4Node);
  }
}

// Ends the program did not ask about keep the game; the next start says where it is, and G
// loads it.
TEST(RecoveryGame, AfterAnEndByAnErrorTheStartScreenNamesItAndItLoads) {
  testing::internal::CaptureStderr();
  auto first =
      RunScript(kOneMove + "fault print 24\nkey D\ntype 0\nkey enter\nkey P\nkey enter\nwait 7\nkey X\nwait 2\n",
                {"--printer", "printer.txt"});
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(first.status, 0);
  ASSERT_EQ(first.Read("RECOVER.GAM").substr(0, 8), kE2E4Node);
  EXPECT_NE(err.find("kept as RECOVER"), std::string::npos) << err;

  auto next = RunScript(
      "wait 1\ntext start.txt\nwait 2\n" + kPanel + "key G\ntype RECOVER\nkey enter\nwait 1\ntext loaded.txt\n", {},
      {{"RECOVER.GAM", first.Read("RECOVER.GAM")}, {"RECOVER.HBD", first.Read("RECOVER.HBD")}});
  EXPECT_EQ(next.Row("start.txt", 18).substr(17, 45), "Unsaved game kept as RECOVER - load it with G");
  EXPECT_EQ(next.Row("start.txt", 19).substr(17), "in this folder: RECOVER.GAM, RECOVER.HBD" + std::string(23, ' '));
  EXPECT_EQ(Panel(next, "loaded.txt", 3), "Curr NodeNum:   1  ");

  auto none = RunScript("wait 1\ntext start.txt\n");
  EXPECT_EQ(none.Row("start.txt", 18), std::string(80, ' ')) << "no line without a recovery game";
}

// A window host whose display goes away: the library ends the process with exit(), past every
// orderly end of the program.
class LostDisplayHost : public ScriptHost {
 public:
  using ScriptHost::ScriptHost;
  // Turns the host's orderly end into an abrupt one. ProgramExit goes no further than this
  // function, so code above it that waits for the exception never sees it.
  void Pump(Machine& machine) override {
    try {
      ScriptHost::Pump(machine);
    } catch (const ProgramExit&) {
      // exit() does not unwind the stack, so destructors of local objects do not run; exit
      // handlers and the destructors of static objects do. A recovery save that relied on
      // unwinding would be missed here.
      std::exit(1);
    }
  }
};

// EXPECT_EXIT runs each session in a child process, so the exit and the chdir do not touch the
// test itself. The folder is shared, which lets the parent look at the files the child left.
TEST(RecoveryGame, KeptWhenTheDisplayIsLost) {
  char tmpl[] = "/tmp/chessrec-run-XXXXXX";
  const fs::path dir = ::mkdtemp(tmpl);
  // Runs the program's own entry with a host factory, since the usual runner would build the
  // ordinary host. If one of the checks in here fails, the lambda returns without exiting and the
  // EXPECT_EXIT around it fails as well.
  auto lose = [&](const std::string& script) {
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    std::istringstream in(script);
    std::vector<ScriptStep> steps;
    ASSERT_FALSE(ParseScript(in, steps));
    RunMain({"chessrec"}, [&](const HostOptions&, std::string&) -> std::unique_ptr<Host> {
      return std::make_unique<LostDisplayHost>(steps, "lost");
    });
  };
  EXPECT_EXIT(lose("wait 3\n"), testing::ExitedWithCode(1), "") << "nothing unsaved, nothing kept";
  EXPECT_TRUE(Files(dir).empty());
  // The expected text is a regular expression, hence the escaped brackets.
  EXPECT_EXIT(lose(kOneMove), testing::ExitedWithCode(1), "kept as RECOVER \\(load it with G\\)");
  EXPECT_EQ(Files(dir), (std::vector<std::string>{"RECOVER.GAM", "RECOVER.HBD"}));
  std::ifstream gam(dir / "RECOVER.GAM", std::ios::binary);
  // Starts as eight zero bytes, so a file that is missing or too short leaves a mismatch instead
  // of stale data.
  std::string head(8, '\0');
  gam.read(head.data(), 8);
  EXPECT_EQ(head, kE2E4Node);
  fs::remove_all(dir);
}

TEST(RecoveryGame, NoSaveOfTheUsersIsCalledSo) {
  // The names cover lower case, mixed case and the last of the reserved range RECOVER to RECOVER9.
  for (const std::string name : {"recover", "Recover1", "RECOVER9"}) {
    SCOPED_TRACE(name);
    auto run = RunScript(kOneMove + "key S\ntype " + name + "\nkey enter\nwait 1\ntext notice.txt\nwait 3\n");
    EXPECT_EQ(Panel(run, "notice.txt", 17).substr(0, 15), "Game not saved:");
    // The move is still unsaved when the script runs out, and that end keeps no recovery game. Any
    // file found here would come from the refused save.
    EXPECT_TRUE(Files(run.dir).empty());
  }
}

// The second close answers the question the first one asked, which ends the program and keeps the
// game. Like kOneMove, it must be defined after what it joins.
const std::string kUnplannedEnd = kOneMove + "close\nwait 1\nclose\nwait 1\n";

// Recovery games nobody has loaded yet stay: a new one takes the first free name.
TEST(RecoveryGame, AnotherUnplannedEndKeepsTheEarlierOnes) {
  const Game earlier = SavedGame("EARLIER", kDragD2D4);
  const struct {
    std::vector<int> present;  // RECOVER, RECOVER1 ...
    const char* kept;          // "" for none
  } cases[] = {
      {{}, "RECOVER"},
      {{0}, "RECOVER1"},
      {{0, 1}, "RECOVER2"},
      {{0, 2}, "RECOVER1"},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8}, "RECOVER9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kept);
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> expected;
    for (int k : c.present) {
      const std::string name = k == 0 ? "RECOVER" : "RECOVER" + std::to_string(k);
      files.push_back({name + ".GAM", earlier.gam});
      files.push_back({name + ".HBD", earlier.hbd});
      expected.push_back(name + ".GAM");
      expected.push_back(name + ".HBD");
    }
    const std::string kept = c.kept;
    expected.insert(expected.end(), {kept + ".GAM", kept + ".HBD"});
    std::sort(expected.begin(), expected.end());
    testing::internal::CaptureStderr();
    auto run = RunScript(kUnplannedEnd, {}, files);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Files(run.dir), expected);
    for (const auto& [name, bytes] : files) EXPECT_EQ(run.Read(name), bytes) << name;
    EXPECT_EQ(run.Read(kept + ".GAM").substr(0, 8), kE2E4Node);
    EXPECT_NE(err.find("kept as " + kept + " (load it with G)"), std::string::npos) << err;
  }
}

// With all ten names taken, the recovery game written longest ago gives its place, notes and
// all; the others stay byte for byte, and the next start says so.
TEST(RecoveryGame, WithEveryNameTakenTheOldestIsReplaced) {
  const Game earlier = SavedGame("EARLIER", kDragD2D4);
  const Game e4 = SavedGame("E4");
  char tmpl[] = "/tmp/chessrec-run-XXXXXX";
  const fs::path dir = ::mkdtemp(tmpl);
  const auto now = fs::file_time_type::clock::now();
  for (int k = 0; k < 10; ++k) {
    const std::string name = k == 0 ? "RECOVER" : "RECOVER" + std::to_string(k);
    std::ofstream(dir / (name + ".GAM"), std::ios::binary) << earlier.gam;
    std::ofstream(dir / (name + ".HBD"), std::ios::binary) << earlier.hbd;
    fs::create_directory(dir / name);
    std::ofstream(dir / name / "TXT00001.DAT", std::ios::binary) << Stored(name);
    fs::last_write_time(dir / (name + ".GAM"), now - std::chrono::hours(k == 4 ? 30 : 10 + k));
  }
  Contents expected = FolderContents(dir);
  testing::internal::CaptureStderr();
  auto run = RunScript(kUnplannedEnd, {}, {}, dir);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(run.status, 0);
  expected["RECOVER4.GAM"] = e4.gam;
  expected["RECOVER4.HBD"] = e4.hbd;
  expected.erase("RECOVER4/");
  expected.erase("RECOVER4/TXT00001.DAT");
  EXPECT_EQ(FolderContents(dir), expected);
  EXPECT_NE(err.find("kept as RECOVER4 (load it with G) in "), std::string::npos) << err;
  EXPECT_NE(err.find(": RECOVER4.GAM, RECOVER4.HBD; all 10 names were taken: it replaces the oldest"),
            std::string::npos)
      << err;

  auto next = RunScript("wait 1\ntext start.txt\n", {}, {}, dir);
  EXPECT_EQ(next.Row("start.txt", 18).substr(17),
            "Unsaved game kept as RECOVER4 - load it with G" + std::string(17, ' '));
  EXPECT_EQ(next.Row("start.txt", 19).substr(17), "in this folder: RECOVER4.GAM, RECOVER4.HBD" + std::string(21, ' '));
  EXPECT_EQ(next.Row("start.txt", 20).substr(17, 51), "10 unsaved games kept: the next replaces the oldest");
}

// A recovery game keeps the notes of the game it keeps in a folder of its own, notes typed
// while it is loaded go there, and saved under a name of the user's the notes come along and
// the recovery game goes: its files and its folder, no other recovery game.
TEST(RecoveryGame, KeepsItsNotesAndGoesOnceSavedUnderTheUsersName) {
  const Contents kings = KingsWithNotes();
  const Game e4e5 = SavedGame("E4E5", kDragE2E4 + kDragE7E5);
  testing::internal::CaptureStderr();
  auto lost =
      RunScript(kLoadKings + kDragE7E5 + kPanel + Note("more") + "close\nwait 1\nclose\nwait 1\n", {}, AsFiles(kings));
  const std::string err = testing::internal::GetCapturedStderr();
  Contents kept = kings;
  kept["KINGS/TXT00002.DAT"] = Stored("more");
  kept["RECOVER.GAM"] = e4e5.gam;
  kept["RECOVER.HBD"] = e4e5.hbd;
  kept["RECOVER/"] = "";
  kept["RECOVER/TXT00001.DAT"] = Stored("kings note");
  kept["RECOVER/TXT00002.DAT"] = Stored("more");
  ASSERT_EQ(FolderContents(lost.dir), kept);
  EXPECT_NE(err.find(": RECOVER.GAM, RECOVER.HBD, notes RECOVER/\n"), std::string::npos) << err;
  auto start = RunScript("wait 1\ntext start.txt\n", {}, AsFiles(kept));
  EXPECT_EQ(start.Row("start.txt", 19).substr(17, 56), "in this folder: RECOVER.GAM, RECOVER.HBD, notes RECOVER/");
  EXPECT_EQ(start.Row("start.txt", 20), std::string(80, ' ')) << "one recovery game";

  // Another recovery game beside it, which no save here touches.
  kept["RECOVER1.GAM"] = e4e5.gam;
  kept["RECOVER1.HBD"] = e4e5.hbd;
  kept["RECOVER1/"] = "";
  kept["RECOVER1/TXT00001.DAT"] = Stored("other");
  const std::string load = "wait 3\n" + kPanel + "key G\ntype RECOVER\nkey enter\nwait 1\n" + Note("R");
  const std::string typed = Stored("Rings note");
  Contents over = kept, asNew = kept, ownName = kept;
  for (Contents* c : {&over, &asNew}) {
    for (const char* name : {"RECOVER.GAM", "RECOVER.HBD", "RECOVER/", "RECOVER/TXT00001.DAT", "RECOVER/TXT00002.DAT"})
      c->erase(name);
  }
  over["KINGS.GAM"] = e4e5.gam;
  over["KINGS/TXT00001.DAT"] = typed;
  asNew["QUEENS.GAM"] = e4e5.gam;
  asNew["QUEENS.HBD"] = e4e5.hbd;
  asNew["QUEENS/"] = "";
  asNew["QUEENS/TXT00001.DAT"] = typed;
  asNew["QUEENS/TXT00002.DAT"] = Stored("more");
  ownName["RECOVER/TXT00001.DAT"] = typed;
  const struct {
    const char* what;
    std::string save;
    const Contents& after;
  } cases[] = {
      {"saved over the game it came from", "key S\ntype KINGS\nkey enter\nkey Y\nwait 1\n", over},
      {"saved under a new name", "key S\ntype QUEENS\nkey enter\nwait 1\n", asNew},
      {"saved under its own name: refused", "key S\nkey enter\nwait 4\n", ownName},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = RunScript(load + c.save, {}, AsFiles(kept));
    EXPECT_EQ(FolderContents(run.dir), c.after);
  }
}

TEST(RecoveryGame, OneLoadedAndLostAgainIsKeptInItsOwnPlace) {
  const Game earlier = SavedGame("EARLIER", kDragD2D4);
  // RECOVER itself is free here, so the first-free rule alone would write there. The loaded game
  // has to go back to RECOVER3 instead, and leave no second copy.
  auto run = RunScript("wait 3\n" + kPanel + "key G\ntype recover3\nkey enter\nwait 1\n" + kDragE7E5 + kPanel +
                           "close\nwait 1\nclose\nwait 1\n",
                       {}, {{"RECOVER3.GAM", earlier.gam}, {"RECOVER3.HBD", earlier.hbd}});
  EXPECT_EQ(Files(run.dir), (std::vector<std::string>{"RECOVER3.GAM", "RECOVER3.HBD"}));
  EXPECT_NE(run.Read("RECOVER3.GAM"), earlier.gam) << "the moves played after the load are kept";
  // Node 0 still holds d2-d4, since e7-e5 only adds to the game; this shows that it is the loaded
  // game that was kept.
  EXPECT_EQ(run.Read("RECOVER3.GAM").substr(0, 8), earlier.gam.substr(0, 8));
}

TEST(RecoveryGame, TheStartScreenNamesTheNewest) {
  const Game earlier = SavedGame("EARLIER", kDragD2D4);
  // Swaps the ages of the first and last name while RECOVER1 stays in the middle at 2 hours. A
  // choice by name order, in either direction, would fail one of the two rounds.
  for (const bool firstIsNewer : {false, true}) {
    SCOPED_TRACE(firstIsNewer);
    char tmpl[] = "/tmp/chessrec-run-XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    for (const std::string name : {"RECOVER", "RECOVER1", "RECOVER2"}) {
      // The temporary stream is closed at the end of the statement, so its write is over before
      // the times are set below; a later write would make the file new again.
      std::ofstream(dir / (name + ".GAM"), std::ios::binary) << earlier.gam;
      std::ofstream(dir / (name + ".HBD"), std::ios::binary) << earlier.hbd;
    }
    const auto now = fs::last_write_time(dir / "RECOVER.GAM");
    // Only the node files are aged. With true the ages are 1, 2 and 3 hours and RECOVER is newest;
    // with false they are 3, 2 and 1 and RECOVER2 is.
    fs::last_write_time(dir / "RECOVER.GAM", now - std::chrono::hours(firstIsNewer ? 1 : 3));
    fs::last_write_time(dir / "RECOVER1.GAM", now - std::chrono::hours(2));
    fs::last_write_time(dir / "RECOVER2.GAM", now - std::chrono::hours(firstIsNewer ? 3 : 1));
    auto run = RunScript("wait 1\ntext start.txt\n", {}, {}, dir);
    // Compares 46 columns, one more than the line for RECOVER needs, so that the longer RECOVER2
    // line is seen whole; hence the trailing space in the first text.
    EXPECT_EQ(run.Row("start.txt", 18).substr(17, 46), firstIsNewer ? "Unsaved game kept as RECOVER - load it with G "
                                                                    : "Unsaved game kept as RECOVER2 - load it with G");
  }
}

TEST(ReplaceQuestion, AnotherGamesNameIsReplacedOnlyOnY) {
  const Game kept = SavedGame("KEEP", kDragD2D4);
  const std::vector<std::pair<std::string, std::string>> files = {{"KEEP.GAM", kept.gam}, {"KEEP.HBD", kept.hbd}};
  {
    // After N the name is asked again, and the last Enter answers that with nothing typed. The old
    // pair must survive both steps.
    auto run = RunScript(
        kOneMove + "key S\ntype KEEP\nkey enter\nwait 1\ntext ask.txt\nkey N\nwait 1\ntext again.txt\nkey enter\n", {},
        files);
    EXPECT_EQ(Panel(run, "ask.txt", 20).substr(0, 14), "replace (Y/N) ");
    EXPECT_EQ(Panel(run, "again.txt", 14).substr(0, 2), "? ") << "the name is asked again";
    EXPECT_EQ(run.Read("KEEP.GAM"), kept.gam);
    EXPECT_EQ(run.Read("KEEP.HBD"), kept.hbd);
  }
  {
    auto run = RunScript(kOneMove + "key S\ntype keep\nkey enter\nkey Y\nwait 1\n", {}, files);
    EXPECT_EQ(run.Read("KEEP.GAM").substr(0, 8), kE2E4Node);
    // "keep" was typed, so a second pair in lower case would show up here, as would staged files
    // left after the replacement.
    EXPECT_EQ(Files(run.dir), (std::vector<std::string>{"KEEP.GAM", "KEEP.HBD"}));
  }
  {
    // The game's own name: saved again without a question.
    auto run = RunScript("wait 3\n" + kPanel + "key G\ntype KEEP\nkey enter\nwait 1\n" + kDragE7E5 + kPanel +
                             "key S\nkey enter\nwait 1\ntext saved.txt\n",
                         {}, files);
    // Loading made KEEP the game's own name, so Enter alone saves to it at once. The changed bytes
    // checked next show that the save did take place.
    EXPECT_NE(Panel(run, "saved.txt", 20).substr(0, 14), "replace (Y/N) ");
    EXPECT_NE(run.Read("KEEP.GAM"), kept.gam);
  }
  {
    // A name given only to the notes is not the game's own files: Enter still asks.
    auto run = RunScript(kOneMove + "mouse 100 100 right\nmouse 100 100\ntype KEEP\nkey enter\nkey ctrl-Q\n" + kPanel +
                             "key S\nkey enter\nwait 1\ntext ask.txt\nkey N\nkey enter\nwait 1\n",
                         {}, files);
    EXPECT_EQ(Panel(run, "ask.txt", 20).substr(0, 14), "replace (Y/N) ");
    EXPECT_EQ(run.Read("KEEP.GAM"), kept.gam);
  }
}

// Notes typed before the first save go with the game to the name it is saved under; the
// folder of a game it replaces takes them in place of its own.
TEST(SaveAs, NotesComeAlong) {
  const std::string notes =
      kOneMove + "mouse 100 100 right\nmouse 100 100\ntype FIRST\nkey enter\ntype hello\nkey ctrl-Q\n" + kPanel;
  {
    // The notes are copied, not moved: FIRST keeps its folder and GAME gets the same file, still
    // numbered by its node.
    auto run = RunScript(notes + "key S\ntype GAME\nkey enter\nwait 1\n");
    const std::string typed = "hello" + std::string(11, '*');
    EXPECT_EQ(run.Read("FIRST/TXT00001.DAT"), typed);
    EXPECT_EQ(run.Read("GAME/TXT00001.DAT"), typed);
    EXPECT_EQ(Files(run.dir), (std::vector<std::string>{"FIRST", "FIRST/TXT00001.DAT", "GAME", "GAME.GAM", "GAME.HBD",
                                                        "GAME/TXT00001.DAT"}));
  }
  {
    // OLD.GAM is only zero bytes of a node file's size; it is there so that the name is taken and
    // the question comes. The planted note has number 7, which the new game lacks, so merging the
    // two folders would leave it behind.
    auto run = RunScript(notes + "key S\ntype OLD\nkey enter\nkey Y\nwait 1\n", {},
                         {{"OLD.GAM", std::string(16016, '\0')}, {"OLD/TXT00007.DAT", std::string(16, 'o')}});
    EXPECT_EQ(run.Read("OLD/TXT00001.DAT"), "hello" + std::string(11, '*'));
    EXPECT_FALSE(fs::exists(run.dir / "OLD/TXT00007.DAT")) << "the replaced game's notes went with it";
  }
}

// A game with no notes of its own that replaces another takes the other's notes away, so they
// never show as its own.
TEST(SaveAs, AGameWithoutNotesTakesAwayThoseOfTheGameItReplaces) {
  const std::string oldNotes = kOneMove +
                               "mouse 100 100 right\nmouse 100 100\ntype KINGS\nkey enter\ntype OLD\nkey ctrl-Q\n" +
                               kPanel + "key S\ntype KINGS\nkey enter\nwait 1\n";
  // Both cases end with the same single move d2-d4 on the board, so the file saved over KINGS must
  // equal this one in either case.
  const Game other = SavedGame("OTHER", kDragD2D4);
  const struct {
    const char* what;
    std::string script;
  } cases[] = {
      {"a new game", oldNotes + "key X\nkey Y\nwait 4\n" + kDragD2D4 + kPanel},
      {"a game loaded without notes", oldNotes + "key G\ntype OTHER\nkey enter\nwait 1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = RunScript(c.script + "key S\ntype KINGS\nkey enter\nkey Y\nwait 1\n", {},
                         {{"OTHER.GAM", other.gam}, {"OTHER.HBD", other.hbd}});
    // Without this, an empty KINGS folder could also mean that the replacing save never happened.
    EXPECT_EQ(run.Read("KINGS.GAM"), other.gam);
    EXPECT_EQ(Files(run.dir), (std::vector<std::string>{"KINGS.GAM", "KINGS.HBD", "OTHER.GAM", "OTHER.HBD"}));
  }
}

// A save never deletes notes: the game's own stay in its folder whatever gameName says (an
// abandoned load empties it), and notes typed under another name are added, never put in place
// of the saved game's own.
// A notes file only opened (nothing typed) in the game's folder, then a note typed for the same
// position under the name the notes ask for after an abandoned load: the save keeps the note.
TEST(SaveKeepsNotes, AFileOnlyOpenedNeverTakesThePlaceOfANote) {
  auto saved = RunScript(kOneMove + "key S\ntype KINGS\nkey enter\nwait 1\n");
  const Contents kings = FolderContents(saved.dir);
  const std::string openOnly = "mouse 100 100 right\nmouse 100 100\nkey ctrl-Q\n" + kPanel;
  auto run = RunScript(kLoadKings + openOnly + "key G\nkey enter\nwait 1\n" + NoteNamed("NEW", "new note") +
                           "key S\ntype KINGS\nkey enter\nwait 1\n",
                       {}, AsFiles(kings));
  EXPECT_EQ(run.Read("KINGS/TXT00001.DAT"), Stored("new note"));
  EXPECT_EQ(run.Read("NEW/TXT00001.DAT"), Stored("new note"));
}

TEST(SaveKeepsNotes, AfterAnAbandonedLoad) {
  const Contents kings = KingsWithNotes();
  const Game e4e5 = SavedGame("E4E5", kDragE2E4 + kDragE7E5);
  const std::string abandon = kLoadKings + "key G\nkey enter\nwait 1\n";
  const std::string saveKings = "key S\ntype KINGS\nkey enter\nwait 1\n";
  const struct {
    const char* what;
    std::string script;
    Contents changed;
  } cases[] = {
      {"saved again as it was", abandon + saveKings, {}},
      {"a move, then saved", abandon + kDragE7E5 + kPanel + saveKings, {{"KINGS.GAM", e4e5.gam}}},
      {"a move and a note under a new name, then saved",
       abandon + kDragE7E5 + kPanel + NoteNamed("NEW", "new note") + saveKings,
       {{"KINGS.GAM", e4e5.gam},
        {"KINGS/TXT00002.DAT", Stored("new note")},
        {"NEW/", ""},
        {"NEW/TXT00002.DAT", Stored("new note")}}},
      {"saved under a new name",
       abandon + "key S\ntype QUEENS\nkey enter\nwait 1\n",
       {{"QUEENS.GAM", kings.at("KINGS.GAM")},
        {"QUEENS.HBD", kings.at("KINGS.HBD")},
        {"QUEENS/", ""},
        {"QUEENS/TXT00001.DAT", Stored("kings note")}}},
      {"a note on the same position under a new name, then saved",
       abandon + NoteNamed("NEW", "new") + saveKings,
       {{"NEW/", ""}, {"NEW/TXT00001.DAT", Stored("new")}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = RunScript(c.script, {}, AsFiles(kings));
    Contents expected = kings;
    for (const auto& [name, bytes] : c.changed) expected[name] = bytes;
    EXPECT_EQ(FolderContents(run.dir), expected);
  }
}

// What a save cut off at each point leaves; the next load finds the old game or the new one,
// and nothing staged stays.
TEST(InterruptedSave, TheNextLoadFinishesOrUndoesIt) {
  const Game oldGame = SavedGame("KEEP");
  const Game newGame = SavedGame("KEEP", kDragE2E4 + kDragE7E5);
  ASSERT_NE(oldGame.gam, newGame.gam);
  // What the save of the new game named before it put its first part in place.
  const auto mark = test::MarkFile("KEEP", {{"KEEP.GAM", newGame.gam}, {"KEEP.HBD", newGame.hbd}});
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    const Game& loaded;
  } cases[] = {
      {"cut while the node file was staged",
       {{"KEEP.GAM", oldGame.gam}, {"KEEP.HBD", oldGame.hbd}, {"KEEP.GAM.new~", newGame.gam.substr(0, 900)}},
       oldGame},
      {"cut before the first rename",
       {{"KEEP.GAM", oldGame.gam},
        {"KEEP.HBD", oldGame.hbd},
        {"KEEP.GAM.new~", newGame.gam},
        {"KEEP.HBD.new~", newGame.hbd.substr(0, 10)}},
       oldGame},
      {"cut between the renames",
       {{"KEEP.GAM", newGame.gam}, {"KEEP.HBD", oldGame.hbd}, {"KEEP.HBD.new~", newGame.hbd}, mark},
       newGame},
      {"cut between the renames of a new game",
       {{"KEEP.GAM", newGame.gam}, {"KEEP.HBD.new~", newGame.hbd}, mark},
       newGame},
      // Leftovers another save did not write with the game in place: never joined to it.
      {"a leftover of an older save",
       {{"KEEP.GAM", newGame.gam}, {"KEEP.HBD", newGame.hbd}, {"KEEP.HBD.new~", oldGame.hbd}},
       newGame},
      {"a leftover beside a newer game",
       {{"KEEP.GAM", oldGame.gam}, {"KEEP.HBD", oldGame.hbd}, {"KEEP.HBD.new~", newGame.hbd}, mark},
       oldGame},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = RunScript("wait 3\n" + kPanel + "key G\ntype KEEP\nkey enter\nwait 1\ntext loaded.txt\n", {}, c.files);
    EXPECT_EQ(run.Read("KEEP.GAM"), c.loaded.gam);
    EXPECT_EQ(run.Read("KEEP.HBD"), c.loaded.hbd);
    EXPECT_EQ(Files(run.dir), (std::vector<std::string>{"KEEP.GAM", "KEEP.HBD"}));
    EXPECT_EQ(Panel(run, "loaded.txt", 3), "Curr NodeNum:   1  ");
    EXPECT_EQ(Panel(run, "loaded.txt", 17).substr(0, 10), "Move Tree:") << "loaded, no notice";
  }
}

// The old line file beside a newer node file with more lines, nothing staged: refused.
// While another program holds a game's name (its save, import or load), a save or load of the
// same name waits a moment, then says the game is in use and changes nothing.
TEST(GameLock, ASaveOrLoadOfAGameInUseChangesNothing) {
  const Game kept = SavedGame("KEEP");
  const struct {
    const char* what;
    std::string script;
    std::vector<std::pair<std::string, std::string>> files;
    const char* head;
  } cases[] = {
      {"a save",
       "wait 3\n" + kDragD2D4 + kPanel + "key S\ntype KEEP\nkey enter\nkey Y\ntext done.txt\nwait 4\n",
       {{"KEEP.GAM", kept.gam}, {"KEEP.HBD", kept.hbd}},
       "Game not saved:"},
      {"a load",
       "wait 3\n" + kPanel + "key G\ntype KEEP\nkey enter\ntext done.txt\nwait 4\n",
       {{"KEEP.GAM", kept.gam}, {"KEEP.HBD", kept.hbd}},
       "Game not loaded:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    char tmpl[] = "/tmp/chessrec-run-XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    GameLock held;
    ASSERT_EQ(GameLock::Take(dir, "KEEP", held), 0);
    const auto started = std::chrono::steady_clock::now();
    auto run = RunScript(c.script, {}, c.files, dir);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << "it waited a moment";
    EXPECT_EQ(Panel(run, "done.txt", 17).substr(0, std::string(c.head).size()), c.head);
    EXPECT_EQ(Panel(run, "done.txt", 18).substr(0, 17), "KEEP is in use by");
    EXPECT_EQ(run.Read("KEEP.GAM"), kept.gam);
    EXPECT_EQ(run.Read("KEEP.HBD"), kept.hbd);
    // Let go, nothing else is beside the game, and the same command goes through and leaves no
    // lock file behind.
    held = GameLock();
    EXPECT_EQ(Files(run.dir), (std::vector<std::string>{"KEEP.GAM", "KEEP.HBD"}));
    auto again = RunScript(c.script, {}, {}, dir);
    EXPECT_NE(Panel(again, "done.txt", 17).substr(0, std::string(c.head).size()), c.head);
    for (const auto& e : fs::directory_iterator(dir))
      EXPECT_FALSE(e.path().filename().string().ends_with(".lock~")) << e.path();
  }
}

// Leftovers of a save cut off long ago never win over newer data: whatever a later save or load
// of the name finds beside the game that its own pair mark does not name is removed unread, a
// link or FIFO among them never followed, and the newest game shows with its own notes.
TEST(Leftovers, NeverWinOverTheNewestGame) {
  const Contents kings = KingsWithNotes();
  // Of two lines, so its line file differs from the game's.
  const Game older = SavedGame("KINGS", kDragD2D4 + kPanel + "key V\n" + kDragE7E5);
  ASSERT_NE(older.hbd, kings.at("KINGS.HBD"));
  const std::string olderNote = Stored("older note");
  const struct {
    const char* what;
    std::function<void(const fs::path&)> plant;
    std::string script;
  } cases[] = {
      {"a stale line file of an older save, its mark long gone",
       [&](const fs::path& d) { std::ofstream(d / "KINGS.HBD.new~") << older.hbd; }, kLoadKings},
      {"an older save's parts and mark beside a game written since without them",
       [&](const fs::path& d) {
         std::ofstream(d / "KINGS.HBD.new~") << older.hbd;
         fs::create_directory(d / ".KINGS.new~");
         std::ofstream(d / ".KINGS.new~/TXT00001.DAT") << olderNote;
         const auto mark = test::MarkFile("KINGS", {{"KINGS.GAM", older.gam}, {"KINGS.HBD", older.hbd}});
         std::ofstream(d / mark.first) << mark.second;
       },
       kLoadKings},
      {"stale staged notes, then a save of the game over itself",
       [&](const fs::path& d) {
         fs::create_directory(d / ".KINGS.new~");
         std::ofstream(d / ".KINGS.new~/TXT00001.DAT") << olderNote;
       },
       kLoadKings + "key S\nkey enter\nwait 1\n" + kLoadKings},
      {"a link as the staged line file",
       [&](const fs::path& d) { fs::create_symlink(d / "outside", d / "KINGS.HBD.new~"); }, kLoadKings},
      {"a link as the staged notes",
       [&](const fs::path& d) { fs::create_directory_symlink(d / "elsewhere", d / ".KINGS.new~"); }, kLoadKings},
      {"a FIFO as the staged line file", [&](const fs::path& d) { ::mkfifo((d / "KINGS.HBD.new~").c_str(), 0644); },
       kLoadKings},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    char tmpl[] = "/tmp/chessrec-run-XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    for (const auto& [name, bytes] : AsFiles(kings)) {
      fs::create_directories((dir / name).parent_path());
      std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::ofstream(dir / "outside") << "outside";
    fs::create_directory(dir / "elsewhere");
    std::ofstream(dir / "elsewhere/TXT00001.DAT") << olderNote;
    c.plant(dir);
    auto run = RunScript(c.script + "text loaded.txt\n", {}, {}, dir);
    EXPECT_EQ(Panel(run, "loaded.txt", 3), "Curr NodeNum:   1  ") << "loaded";
    Contents after = FolderContents(run.dir);
    EXPECT_EQ(after.erase("outside"), 1u);
    EXPECT_EQ(after.erase("elsewhere/"), 1u);
    EXPECT_EQ(after.erase("elsewhere/TXT00001.DAT"), 1u);
    EXPECT_EQ(after, kings) << "the newest game, its notes, nothing beside";
    EXPECT_EQ(run.Read("outside"), "outside");
    EXPECT_EQ(run.Read("elsewhere/TXT00001.DAT"), olderNote);
  }
}

// The old line file beside a newer node file with more lines, nothing staged: refused.
TEST(InterruptedSave, MixedPairWithoutStagedFilesIsRefused) {
  const Game oldGame = SavedGame("KEEP");
  // Going back with the up key before the second move gives the game a second line, so its line
  // file holds two records where the one-move game has one.
  auto lines = RunScript("wait 3\n" + kDragE2E4 + kPanel + "key up\nwait 1\nmouse 100 100\n" + kDragE7E5 + kPanel +
                         "key S\ntype KEEP\nkey enter\nwait 1\n");
  ASSERT_EQ(lines.Read("KEEP.HBD").size(), 2u * 156);
  // With no staged file there is nothing to finish the save from, and the one-record line file
  // cannot belong to a node file with two lines.
  auto run = RunScript("wait 3\n" + kPanel + "key G\ntype KEEP\nkey enter\nwait 1\ntext refused.txt\nwait 3\n", {},
                       {{"KEEP.GAM", lines.Read("KEEP.GAM")}, {"KEEP.HBD", oldGame.hbd}});
  EXPECT_EQ(Panel(run, "refused.txt", 17).substr(0, 16), "Game not loaded:");
  EXPECT_EQ(Panel(run, "refused.txt", 18).substr(0, 18), "Line file does not");
}

// Sets up one kind of trap by its name. The notes file is number 0 because the session plays no
// move. Only a failed mkfifo gives false; the filesystem calls throw on failure.
bool Planted(const fs::path& dir, const std::string& what) {
  std::error_code ec;
  if (what == "notes link") {
    fs::create_directories(dir / "KINGS");
    fs::create_symlink(dir / "outside.dat", dir / "KINGS/TXT00000.DAT");
  } else if (what == "notes folder link") {
    fs::create_directories(dir / "away");
    fs::create_directory_symlink(dir / "away", dir / "KINGS");
  } else if (what == "notes FIFO") {
    fs::create_directories(dir / "KINGS");
    return ::mkfifo((dir / "KINGS/TXT00000.DAT").c_str(), 0644) == 0;
  }
  return true;
}

// A link or a FIFO planted as the notes file or folder: nothing is written through it, nothing
// blocks, and the panel says the notes cannot be opened.
TEST(PlantedFiles, NotesAreNeverWrittenThroughThem) {
  for (const std::string what : {"notes link", "notes folder link", "notes FIFO"}) {
    SCOPED_TRACE(what);
    char tmpl[] = "/tmp/chessrec-run-XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    // Known contents behind the link: any write that followed it would change them.
    std::ofstream(dir / "outside.dat") << "outside";
    ASSERT_TRUE(Planted(dir, what));
    // The A after the dump is the letter that would be written if the notes had opened after all.
    auto run = RunScript(
        "wait 3\nmouse 100 100 right\nmouse 100 100\ntype KINGS\nkey enter\nwait 1\ntext notes.txt\n"
        "key A\nwait 1\n",
        {}, {}, dir);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Panel(run, "notes.txt", 1).substr(0, 13), "No notes: the");
    EXPECT_EQ(run.Read("outside.dat"), "outside");
    // The away folder exists only in the folder-link case; the other two pass by the first half.
    EXPECT_TRUE(!fs::exists(dir / "away") || fs::is_empty(dir / "away"));
  }
}

// Help and pictures: a link to a device, a huge file without a line end, a FIFO: read with a
// bound or refused, never waited on.
TEST(PlantedFiles, HelpAndPicturesAreReadWithABound) {
  {
    char tmpl[] = "/tmp/chessrec-run-XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    // A device that delivers zero bytes without end, so a reader that waits for the end of the
    // file or of a line would never return.
    fs::create_symlink("/dev/zero", dir / "NOTE.HLP");
    auto run = RunScript("wait 3\n" + kPanel + "key ?\nwait 1\ntext help.txt\nkey Q\nwait 1\n", {}, {}, dir);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.Row("help.txt", 1).substr(0, 38), "The help text NOTE.HLP cannot be read.");
  }
  {
    char tmpl[] = "/tmp/chessrec-run-XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    {
      std::ofstream big(dir / "NOTE.HLP", std::ios::binary);
      big << std::string(100, 'h');
    }
    fs::resize_file(dir / "NOTE.HLP", std::uintmax_t{1} << 30);  // 1 GiB, sparse, no line end
    auto run = RunScript("wait 3\n" + kPanel + "key ?\nwait 1\ntext help.txt\nkey Q\nwait 1\n", {}, {}, dir);
    EXPECT_EQ(run.status, 0);
    // Of the 100 letters the first 80 fill the row and the other 20 are cut off, not wrapped,
    // which is why the next row is blank.
    EXPECT_EQ(run.Row("help.txt", 1), std::string(80, 'h'));
    EXPECT_EQ(run.Row("help.txt", 2), std::string(80, ' '));
  }
  {
    char tmpl[] = "/tmp/chessrec-run-XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody
    // does here. The run getting to its end at all is half of the test.
    ASSERT_EQ(::mkfifo((dir / "board.grh").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((dir / "NOTE.HLP").c_str(), 0644), 0);
    auto run =
        RunScript("wait 3\n" + kPanel + "key ?\nwait 1\ntext help.txt\nkey Q\nwait 1\ntext board.txt\n", {}, {}, dir);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.Row("help.txt", 1).substr(0, 38), "The help text NOTE.HLP cannot be read.");
    // The command panel is back after Q, so the session went on with neither the picture nor the
    // help text.
    EXPECT_EQ(Panel(run, "board.txt", 13), "Save Game:      S  ");
  }
}

TEST(PlantedFiles, AGameFileThatIsNoPlainFileIsSaidAndNotWaitedOn) {
  char tmpl[] = "/tmp/chessrec-run-XXXXXX";
  const fs::path dir = ::mkdtemp(tmpl);
  ASSERT_EQ(::mkfifo((dir / "KEEP.GAM").c_str(), 0644), 0);
  auto run =
      RunScript("wait 3\n" + kPanel + "key G\ntype KEEP\nkey enter\nwait 1\ntext notice.txt\nwait 3\n", {}, {}, dir);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Panel(run, "notice.txt", 17).substr(0, 16), "Game not loaded:");
}

// Script files go only inside the folder the script runs in, and only into plain files (a FIFO
// is never waited on); one that cannot be written ends the run naming its step.
TEST(ScriptFiles, OnlyInsideTheFolderAndAFailedWriteEndsTheRun) {
  const struct {
    std::string step;
    std::string message;
  } cases[] = {
      {"shot /tmp/chessrec-escape.png", "line 2: shot writes only inside the folder"},
      {"text ../escape.txt", "line 2: text writes only inside the folder"},
      {"text a/../../escape.txt", "line 2: text writes only inside the folder"},
      {"text missing/folder.txt", "line 2: text missing/folder.txt: cannot write"},
      {"shot missing/folder.png", "line 2: shot missing/folder.png: cannot write"},
      {"text link.txt", "line 2: text link.txt: a link is in the way"},
      {"text fifo.txt", "line 2: text fifo.txt: not a plain file"},
      {"shot fifo.png", "line 2: shot fifo.png: not a plain file"},
      {"text folder", "line 2: text folder: not a plain file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    char tmpl[] = "/tmp/chessrec-run-XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    // The link points to a file that does not exist, so a write that followed it would create
    // outside.txt, which is checked below.
    fs::create_symlink(dir / "outside.txt", dir / "link.txt");
    ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0644), 0);
    fs::create_directory(dir / "folder");
    testing::internal::CaptureStderr();
    auto run = RunScript("wait 1\n" + c.step + "\nwait 1\n", {}, {}, dir);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir / "outside.txt"));
    // The run's folder lies directly in /tmp, so this is where "../escape.txt" would land.
    EXPECT_FALSE(fs::exists(dir.parent_path() / "escape.txt"));
  }
  EXPECT_FALSE(fs::exists("/tmp/chessrec-escape.png"));
}

}  // namespace
}  // namespace chessrec
