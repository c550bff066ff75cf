/*
 * Runs the save and load commands on a test rig with a game folder of its own and compares the
 * bytes on disk with the game in memory. A case first queues its keys, faults and screen pictures,
 * then makes the call that uses them up, so the order of the Type and Shot calls follows the
 * dialogue. A game is a pair of files: GAM holds 1001 nodes of 16 bytes, HBD holds 156 bytes for
 * each line's starting position. Loading cases often save on one rig and copy the pair to a
 * second, so that nothing left in memory can pass for data read from disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include <random>

#include "display/board_redraw.h"
#include "display/move_shown.h"
#include "files/game_file.h"
#include "files/session.h"
#include "files_test_rig.h"
#include "input/line_commands.h"
#include "platform/errors.h"
#include "platform/keyboard.h"
#include "record/stepping.h"

namespace chessrec {
namespace {

using test::FilesRig;
using test::GameBytes;
using test::LineBytes;
using test::SaveCommand;
using test::SmallGame;

// The rule is one to eight characters, then at most one dot with up to three more: "AB.CDE" and
// even "ABC." pass, nine letters or "AB.CDEF" do not. Device names are refused in either case and
// with an extension too, as in "con" and "NUL.TXT". Slashes, backslashes, colons and ".." are
// refused, so a name cannot point to another folder.
TEST(CheckFileName, NameRule) {
  const struct {
    const char* name;
    bool ok;
  } cases[] = {
      {"ABC", true},     {"ABCDEFGH", true},  {"ABCDEFGHI", false}, {"ABCDEFGHI.X", false}, {"AB.CDEF", false},
      {"AB.CDE", true},  {"KINGS.XYZ", true}, {"ABC.", true},       {"kings", true},        {"A-1_$", true},
      {"../X", false},   {"..", false},       {"/X", false},        {"A/B", false},         {"A\\B", false},
      {"C:X", false},    {"CON", false},      {"con", false},       {"NUL.TXT", false},     {"LPT1", false},
      {"COM3.X", false}, {"AUX", false},      {".GAM", false},      {"A.B.C", false},       {"A B", false},
      {"A*", false},     {"A?", false},       {"", false},          {"A\"B", false},        {"A+B", false},
      {"A<B", false},    {"A|B", false},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckFileName(c.name), c.ok) << c.name;
}

TEST(SaveGame, WritesBothFilesAndEnterKeepsTheName) {
  FilesRig rig;
  Program& p = rig.prog();
  SmallGame(p);
  rig.Type("ABC\r");
  SaveCommand(p);
  EXPECT_EQ(rig.Read("ABC.GAM").size(), 16016u);
  EXPECT_EQ(rig.Read("ABC.GAM"), GameBytes(p));
  EXPECT_EQ(rig.Read("ABC.HBD").size(), 3u * 156);
  EXPECT_EQ(rig.Read("ABC.HBD"), LineBytes(p, 2));
  EXPECT_EQ(p.gameName, "ABC.HBD");
  EXPECT_EQ(rig.host.Bells(), 1);

  // The next save shows the current name and Enter writes the same two files again.
  p.nodes[2].toSquare = 33;
  // Queued before the Enter, this picture catches the prompt while it still waits. The failing
  // saves further down queue theirs after the Enter, to catch the message instead. Swapping the
  // two calls would photograph another screen.
  rig.Shot();
  rig.Type("\r");
  SaveCommand(p);
  const auto& shot = rig.shot(0);
  EXPECT_EQ(shot.Panel(14), "?");
  EXPECT_EQ(shot.Text(15, 62, 80), "Current File is:");
  EXPECT_EQ(shot.Panel(16), "ABC.HBD");
  EXPECT_EQ(shot.Text(17, 62, 78), "hit <CR> to  keep");
  EXPECT_EQ(shot.Text(18, 62, 78), "name or enter a");
  EXPECT_EQ(shot.Text(19, 62, 74), "new file name");
  EXPECT_EQ(rig.Read("ABC.GAM"), GameBytes(p));
  EXPECT_EQ(rig.host.Bells(), 2);
  EXPECT_EQ(rig.Listing().size(), 2u);
}

// A line record holds cells 11 to 88, two characters each: 78 * 2 = 156 bytes. Cell c starts at
// byte 2 * (c - 11), so cell 45 is at byte 68. Border cells inside that range, such as 19 and 20,
// are written as well and are compared here too.
TEST(SaveGame, LineFileOfOneLineHoldsItsCellsInOrder) {
  FilesRig rig;
  rig.Type("ONE\r");
  SaveCommand(rig.prog());
  const std::string hbd = rig.Read("ONE.HBD");
  ASSERT_EQ(hbd.size(), 156u);
  for (int c = 11; c <= 88; ++c)
    EXPECT_EQ(hbd.substr(static_cast<std::size_t>(2 * (c - 11)), 2), InitialCode(c).str()) << c;
  // A new game: node 0 is the placeholder, every other node is free and otherwise zero.
  const std::string gam = rig.Read("ONE.GAM");
  // Numbers are 16 bits, low byte first. In node 0 the last two fields are next = 0x03e8 = 1000
  // and prev = -1. In node 1 the second field, the line number, is -1, which is how a free node
  // looks in a new game.
  EXPECT_EQ(gam.substr(0, 16), std::string("\0\0\0\0\0\0\0\0\0\0\0\0\xe8\x03\xff\xff", 16));
  EXPECT_EQ(gam.substr(16, 16), std::string("\0\0\xff\xff\0\0\0\0\0\0\0\0\0\0\0\0", 16));
}

// The Y answers the question asked because files of that name exist and are not this game's own.
// The node file has a fixed size, so the odd byte 16017 must go. The line file had ten records and
// the game writes three, so records 3 to 9 must come through untouched.
TEST(SaveGame, OverLongerFilesTheNodeFileIsWholeAndTheLineFileKeepsItsTail) {
  FilesRig rig;
  Program& p = rig.prog();
  SmallGame(p);
  rig.Write("ABC.GAM", std::string(16017, 'x'));
  rig.Write("ABC.HBD", std::string(10 * 156, 'y'));
  rig.Type("ABC\rY");
  SaveCommand(p);
  EXPECT_EQ(rig.Read("ABC.GAM"), GameBytes(p));
  const std::string hbd = rig.Read("ABC.HBD");
  ASSERT_EQ(hbd.size(), 10u * 156);
  EXPECT_EQ(hbd.substr(0, 3 * 156), LineBytes(p, 2));
  EXPECT_EQ(hbd.substr(3 * 156), std::string(7 * 156, 'y'));
}

// A huge (sparse) line file under the name: what lies past 100 lines means nothing and is not
// carried along, so the save neither copies nor reads a gigabyte.
TEST(SaveGame, OverAHugeLineFileKeepsOnlyItsHundredLines) {
  // The file is stretched to 1 GiB without writing the added bytes. The 'y' records fill exactly
  // the 100 lines that count, so the result must be the 3 new lines followed by 97 old ones, 15600
  // bytes in all.
  FilesRig rig;
  Program& p = rig.prog();
  SmallGame(p);
  p.gameName = "ABC.HBD";
  p.filesBase = "ABC.";  // the game's own files: no question
  rig.Write("ABC.GAM", std::string(16016, '\0'));
  rig.Write("ABC.HBD", std::string(100 * 156, 'y'));
  std::filesystem::resize_file(rig.dir / "ABC.HBD", std::uintmax_t{1} << 30);
  rig.Type("\r");
  SaveCommand(p);
  const std::string hbd = rig.Read("ABC.HBD");
  ASSERT_EQ(hbd.size(), 100u * 156);
  EXPECT_EQ(hbd.substr(0, 3 * 156), LineBytes(p, 2));
  EXPECT_EQ(hbd.substr(3 * 156), std::string(97 * 156, 'y'));
}

TEST(SaveGame, NameEntry) {
  const struct {
    std::vector<std::string> keys;
    const char* file;  // the node file written
    const char* gameName;
  } cases[] = {
      {{"A", "B", "D", "\b", "C", "\r"}, "ABC.GAM", "ABC.HBD"},
      {{"\b", "\b", "A", "B", "\r"}, "AB.GAM", "AB.HBD"},
      {{"A", " ", "B", "\r"}, "AB.GAM", "AB.HBD"},
      {{" ", "X", "\r"}, "X.GAM", "X.HBD"},
      {{"A", "B", ".", "C", "D", "E", "\r"}, "AB.GAM", "AB.HBD"},
      {{"A", "B", "C", "D", "E", "F", "G", "H", "\r"}, "ABCDEFGH.GAM", "ABCDEFGH.HBD"},
      {{"k", "i", "n", "g", "s", ".", "x", "y", "z", "\r"}, "KINGS.GAM", "kings.HBD"},
  };
  // The keys go in one at a time, as a user types them. A backspace on an empty entry does
  // nothing, spaces are dropped, and an extension typed by the user gives way to GAM and HBD. The
  // last case shows that the file on disk gets capitals while the game's name keeps the letters as
  // typed, with its own ending: "kings.xyz" writes KINGS.GAM and is remembered as kings.HBD.
  for (const auto& c : cases) {
    FilesRig rig;
    for (const auto& k : c.keys) rig.Key(k);
    SaveCommand(rig.prog());
    EXPECT_TRUE(rig.Exists(c.file)) << c.file;
    EXPECT_EQ(rig.Listing().size(), 2u) << c.file;
    EXPECT_EQ(rig.prog().gameName, c.gameName);
  }
}

// A refused name must leave no file behind, so the listing may hold only the pair saved under the
// second name. The bell count is two, where one good name alone gives one.
TEST(SaveGame, RejectedNameBlanksThePromptAndAsksAgain) {
  for (const char* bad : {"ABCDEFGHI", "ABCDEFGHI.X", "AB.CDEF", "../X", "/X", "A\\B", "C:X", "CON", "NUL.X"}) {
    FilesRig rig;
    rig.Type(std::string(bad) + "\r");
    rig.Shot();
    rig.Type("OK\r");
    SaveCommand(rig.prog());
    EXPECT_EQ(rig.shot(0).Panel(14), "?") << bad;  // the typed name is gone
    const std::vector<std::pair<std::string, long>> want = {{"OK.GAM", 16016}, {"OK.HBD", 156}};
    EXPECT_EQ(rig.Listing(), want) << bad;
    EXPECT_EQ(rig.host.Bells(), 2) << bad;
  }
}

// With no current name to keep, an Enter on the empty entry gives the save up: no file, no bell,
// and the prompt's row is blank again.
TEST(SaveGame, EmptyNameWithoutCurrentNameWritesNothing) {
  FilesRig rig;
  rig.Type("\r");
  SaveCommand(rig.prog());
  EXPECT_TRUE(rig.Listing().empty());
  EXPECT_EQ(rig.host.Bells(), 0);
  EXPECT_EQ(rig.Screen().Text(14, 62, 78), "");
}

TEST(SaveGame, FailedOpeningAsksAgainAndOnlyItsFlagCounts) {
  FilesRig rig;
  Program& p = rig.prog();
  p.pathNotFoundFlag = -1;  // left over from elsewhere: no reason to ask again
  // Only the first open fails. The name is queued twice because the prompt comes back after the
  // error; the second entry must succeed although the path flag is still set, otherwise the
  // command would go on asking for names that are not queued.
  rig.host.faults[FaultOp::Open] = {53};
  rig.Type("ABC\r");
  rig.Type("ABC\r");
  SaveCommand(p);
  EXPECT_EQ(rig.Count("error 53 continue"), 1);
  EXPECT_EQ(p.fileNotFoundFlag, 0);
  EXPECT_EQ(p.pathNotFoundFlag, -1);
  EXPECT_EQ(rig.Read("ABC.GAM").size(), 16016u);
  EXPECT_EQ(rig.host.Bells(), 2);
}

// A full or failing disk during a save is told, the game stays in memory, the old pair on disk
// stays byte for byte, and the next save goes through.
TEST(SaveGame, FullOrFailingDiskKeepsTheGameAndTheOldPair) {
  const struct {
    int code;
    const char* message;
  } cases[] = {{61, "DISK FULL - game not saved."}, {72, "DISK MEDIA ERROR - game not saved."}};
  for (const auto& c : cases) {
    FilesRig rig;
    Program& p = rig.prog();
    SmallGame(p);
    rig.Type("ABC\r");
    SaveCommand(p);
    const std::string gam = rig.Read("ABC.GAM"), hbd = rig.Read("ABC.HBD");

    // Both files have to differ from the saved pair: the node change alters GAM and the emptied
    // cell alters HBD. Without that, a save that had replaced one of them before failing would go
    // unnoticed.
    p.nodes[2].toSquare = 33;
    p.lineStarts[1][45] = kEmpty;
    const std::string changed = GameBytes(p);
    rig.host.faults[FaultOp::Write] = {c.code};
    rig.Type("\r");
    rig.Shot();
    SaveCommand(p);
    EXPECT_EQ(rig.shot(0).Text(12, 20, 80), c.message);
    // The picture above was taken during the message; this reads the screen after the command has
    // returned, where the command list must be drawn again.
    EXPECT_EQ(rig.Screen().Panel(13), "Save Game:      S") << "back on the board";
    EXPECT_EQ(GameBytes(p), changed) << "the game in memory stays";
    EXPECT_EQ(rig.Read("ABC.GAM"), gam) << c.code;
    EXPECT_EQ(rig.Read("ABC.HBD"), hbd) << c.code;
    EXPECT_EQ(rig.Listing().size(), 2u) << "nothing staged is left";
    EXPECT_TRUE(Unsaved(p.session(), p.game()));

    // The single fault is used up, so the same call now goes through. Enter is enough because the
    // failed save left the current name in place.
    rig.Type("\r");
    SaveCommand(p);
    EXPECT_EQ(rig.Read("ABC.GAM"), changed) << "saved once there is room";
    EXPECT_EQ(rig.Read("ABC.HBD"), LineBytes(p, 2));
    EXPECT_FALSE(Unsaved(p.session(), p.game()));
  }
}

// Unlike codes 61 and 72, which put their message on row 12 of the screen, this error lets the
// program go on. The save itself must then notice that its data did not reach the disk, leave the
// old pair alone and tell the user in the panel.
TEST(SaveGame, WriteTheHandlerLetsPassLeavesTheOldPairAndSaysSo) {
  FilesRig rig;
  Program& p = rig.prog();
  SmallGame(p);
  rig.Type("ABC\r");
  SaveCommand(p);
  const std::string gam = rig.Read("ABC.GAM");
  p.nodes[2].toSquare = 33;
  rig.host.faults[FaultOp::Write] = {75};
  rig.Type("\r");
  rig.Shot();
  SaveCommand(p);
  EXPECT_EQ(rig.shot(0).Panel(17), "Game not saved:");
  EXPECT_EQ(rig.shot(0).Panel(18) + " " + rig.shot(0).Panel(19), "the files on disk are unchanged");
  EXPECT_EQ(rig.Read("ABC.GAM"), gam);
  EXPECT_EQ(rig.Listing().size(), 2u);
  EXPECT_EQ(p.gameName, "ABC.HBD");
  EXPECT_EQ(rig.Screen().Panel(13), "Save Game:      S");  // the command list is back
}

// A game saved again keeps its permissions: one only its owner may read stays so.
TEST(SaveGame, SavedAgainKeepsItsMode) {
  // The permissions are narrowed between two saves of the same game. A save that put a new file
  // with wider default permissions in the old one's place would fail the last check.
  FilesRig rig;
  Program& p = rig.prog();
  SmallGame(p);
  rig.Type("ABC\r");
  SaveCommand(p);
  const auto own = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
  std::filesystem::permissions(rig.dir / "ABC.GAM", own);
  p.nodes[2].toSquare = 33;
  rig.Type("\r");
  SaveCommand(p);
  EXPECT_EQ(rig.Read("ABC.GAM"), GameBytes(p));
  EXPECT_EQ(std::filesystem::status(rig.dir / "ABC.GAM").permissions(), own);
}

// A game file the user made read-only, or something planted in its place, is never replaced:
// the panel says why and nothing on disk changes (mode bits bind root too).
TEST(SaveGame, ReadOnlyOrPlantedTargetIsRefused) {
  // Each plant spoils just one file of a pair that was saved properly. The other file is still a
  // good target, so the case also shows that one refused file stops the whole save.
  const struct {
    const char* what;
    std::function<void(const std::filesystem::path&)> plant;
    const char* reason;
  } cases[] = {
      {"read-only GAM",
       [](const std::filesystem::path& d) {
         std::filesystem::permissions(d / "ABC.GAM", std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::group_read |
                                                         std::filesystem::perms::others_read);
       },
       "read-only"},
      {"HBD linked elsewhere",
       [](const std::filesystem::path& d) {
         std::filesystem::remove(d / "ABC.HBD");
         // The link points to an existing file with known contents. A save that followed it would
         // change OUTSIDE, which the last check of the loop would catch.
         std::filesystem::create_symlink(d / "OUTSIDE", d / "ABC.HBD");
       },
       "not a plain file"},
      {"FIFO as GAM",
       [](const std::filesystem::path& d) {
         std::filesystem::remove(d / "ABC.GAM");
         ::mkfifo((d / "ABC.GAM").c_str(), 0644);
       },
       "not a plain file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FilesRig rig;
    Program& p = rig.prog();
    SmallGame(p);
    rig.Type("ABC\r");
    SaveCommand(p);
    rig.Write("OUTSIDE", "outside");
    c.plant(rig.dir);
    // Only names are compared, because one of the entries may be a link or a FIFO. They are sorted
    // since directory_iterator promises no order.
    auto names = [&] {
      std::vector<std::string> out;
      for (const auto& e : std::filesystem::directory_iterator(rig.dir)) out.push_back(e.path().filename().string());
      std::sort(out.begin(), out.end());
      return out;
    };
    const auto before = names();
    // symlink_status looks at the entry itself and not at what a link leads to, so a replaced
    // entry cannot hide behind its target.
    const auto mode = std::filesystem::symlink_status(rig.dir / "ABC.GAM").permissions();
    // Opening a FIFO for reading waits for a writer, and here none would come. The contents are
    // read only from a regular file, and the empty string marks the case to skip below.
    const std::string gam = std::filesystem::is_regular_file(rig.dir / "ABC.GAM") ? rig.Read("ABC.GAM") : "";
    p.nodes[2].toSquare = 33;
    rig.Type("\r");
    rig.Shot();
    SaveCommand(p);
    EXPECT_EQ(rig.shot(0).Panel(17), "Game not saved:");
    EXPECT_EQ(rig.shot(0).Panel(18), c.reason);
    EXPECT_EQ(names(), before);
    EXPECT_EQ(std::filesystem::symlink_status(rig.dir / "ABC.GAM").permissions(), mode);
    if (!gam.empty()) {
      EXPECT_EQ(rig.Read("ABC.GAM"), gam);
    }
    EXPECT_EQ(rig.Read("OUTSIDE"), "outside");
  }
}

// The round trip is checked in three ways: memory against the saved bytes, the line table that is
// rebuilt while loading, and a second save under a new name that must give the same two files.
TEST(LoadGame, SaveThenLoadGivesBackEveryRecord) {
  FilesRig saved;
  SmallGame(saved.prog());
  // Free nodes keep whatever they held: they must come back as they were.
  std::mt19937 rnd(7);
  // Every seventh node from 6 on gets random contents, negative numbers and unreadable piece codes
  // included. The line number is left alone: a loader that judged or tidied the other fields of
  // free nodes would fail here.
  for (int i = 6; i < kNodeCount; i += 7) {
    NodeRecord& n = saved.prog().nodes[i];
    n.nodeNum = static_cast<int16_t>(rnd());
    n.fromSquare = static_cast<int16_t>(rnd());
    n.material = PieceCode(static_cast<char>(rnd()), static_cast<char>(rnd()));
    n.prevIndex = static_cast<int16_t>(rnd());
  }
  saved.Type("GAME\r");
  SaveCommand(saved.prog());

  FilesRig rig;
  Program& p = rig.prog();
  rig.Write("GAME.GAM", saved.Read("GAME.GAM"));
  rig.Write("GAME.HBD", saved.Read("GAME.HBD"));
  // The lower-case name must find GAME.GAM. No answer comes before it, because this rig's
  // untouched new game has nothing to save and the load goes straight to the name.
  rig.Type("game\r");
  LoadGame(p.m, p.session(), p.errors(), p.panel(), p.picture(), p.game());
  EXPECT_EQ(GameBytes(p), saved.Read("GAME.GAM"));
  EXPECT_EQ(LineBytes(p, 2), saved.Read("GAME.HBD"));
  EXPECT_EQ(p.highestLine, 2);
  EXPECT_EQ(p.gameName, "game.HBD");
  // The line table is whole again: node numbers and parents from the store.
  for (int l = 0; l <= 2; ++l) {
    EXPECT_EQ(p.lineInfo[l].recorded, -1) << l;
    EXPECT_EQ(p.lineInfo[l].branchNodeNumber, saved.prog().lineInfo[l].branchNodeNumber) << l;
    EXPECT_EQ(p.lineInfo[l].parentLine, 0) << l;
    EXPECT_EQ(ReadLineNodeNumber(p.lineStarts[l]), ReadLineNodeNumber(saved.prog().lineStarts[l])) << l;
  }
  EXPECT_EQ(p.lineInfo[3].recorded, 0);

  // Saved again, the files are the same bytes.
  rig.Type("AGAIN\r");
  SaveCommand(p);
  EXPECT_EQ(rig.Read("AGAIN.GAM"), saved.Read("GAME.GAM"));
  EXPECT_EQ(rig.Read("AGAIN.HBD"), saved.Read("GAME.HBD"));
}

TEST(LoadGame, ShowsTheStartWithTheFirstMoveMade) {
  FilesRig saved;
  SmallGame(saved.prog());
  saved.Type("G1\r");
  SaveCommand(saved.prog());

  FilesRig rig;
  Program& p = rig.prog();
  // The game shown before has more lines than the file.
  p.highestLine = 7;
  for (int l = 0; l <= 7; ++l) p.lineInfo[l] = LineInfo{-1, 9, 0};
  p.currentLine = 3;
  rig.Write("G1.GAM", saved.Read("G1.GAM"));
  rig.Write("G1.HBD", saved.Read("G1.HBD"));
  rig.Type("NG1\r");  // N: the game shown is not saved first
  LoadGame(p.m, p.session(), p.errors(), p.panel(), p.picture(), p.game());
  EXPECT_EQ(p.highestLine, 2);
  EXPECT_EQ(p.currentLine, 0);
  EXPECT_EQ(p.currentNode, 0);
  EXPECT_EQ(p.whiteToMove, 0);  // node 0 is White's first move: Black to move
  EXPECT_EQ(p.movesStale, -1);
  EXPECT_EQ(p.currentNodeNumber(), 1);
  EXPECT_EQ(p.currentNodeLine(), 0);
  for (int c = 0; c <= 99; ++c) {
    // A cell is 10 * rank + file, so 25 to 45 is the fifth file's pawn going from rank 2 to rank
    // 4. Cells 0 to 99 are compared, so the border must be right too, on the shadow board as well
    // as the board.
    PieceCode want = c == 25 ? kEmpty : c == 45 ? PieceCode("WP") : InitialCode(c);
    EXPECT_EQ(p.board[c], want) << c;
    EXPECT_EQ(p.shadowBoard[c], want) << c;
  }
  for (int l = 3; l <= 7; ++l) EXPECT_EQ(p.lineInfo[l].recorded, 0) << l;
  EXPECT_EQ(rig.Screen().Panel(3), "Curr NodeNum:   1");
  EXPECT_EQ(rig.machine.mouse().visible(), true);
}

// A saved new game has only the placeholder in node 0 and no move to make, so the board stays in
// the initial position and White is to move, unlike after loading a game with moves.
TEST(LoadGame, NewGameFileLoadsWithWhiteToMove) {
  FilesRig saved;
  saved.Type("EMPTY\r");
  SaveCommand(saved.prog());
  FilesRig rig;
  Program& p = rig.prog();
  SmallGame(p);
  rig.Write("EMPTY.GAM", saved.Read("EMPTY.GAM"));
  rig.Write("EMPTY.HBD", saved.Read("EMPTY.HBD"));
  // The N answers the question about the unsaved game on this rig; the name typed is EMPTY.
  rig.Type("NEMPTY\r");
  LoadGame(p.m, p.session(), p.errors(), p.panel(), p.picture(), p.game());
  EXPECT_EQ(GameBytes(p), saved.Read("EMPTY.GAM"));
  EXPECT_EQ(p.whiteToMove, -1);
  EXPECT_EQ(p.highestLine, 0);
  for (int c = 0; c <= 99; ++c) EXPECT_EQ(p.board[c], InitialCode(c)) << c;
}

// The first letter of NOPE is part of the name here: the game is new, so there is no question for
// an N to answer. The error leads back to the name prompt, where the last Enter leaves the
// command.
TEST(LoadGame, MissingGameSaysFileNotFoundAndAsksAgain) {
  FilesRig rig;
  Program& p = rig.prog();
  p.gameName = "OLD.HBD";
  rig.Type("NOPE\r");
  rig.Shot();
  rig.ShotAtKey();
  rig.Type("\r");
  LoadGame(p.m, p.session(), p.errors(), p.panel(), p.picture(), p.game());
  EXPECT_EQ(rig.Count("error 53 continue"), 1);
  EXPECT_EQ(p.fileNotFoundFlag, 0);
  EXPECT_EQ(rig.shot(0).Text(12, 20, 80), "File not found");
  EXPECT_EQ(rig.shot(1).Panel(16), "?");
  // Row and column are checked as one number: row 16, column 65 gives 16 * 100 + 65 = 1665.
  EXPECT_EQ(rig.shot(1).cursorRow * 100 + rig.shot(1).cursorCol, 1665);
  EXPECT_TRUE(rig.shot(1).cursorShown);
  EXPECT_TRUE(rig.Listing().empty());  // nothing created
  EXPECT_EQ(p.gameName, "");           // the empty name gives the current name up
}

// Each name is refused before a file is opened. The load then waits for another name, and the
// empty Enter ends it with the game in memory unchanged.
TEST(LoadGame, RejectedNameBlanksThePromptAndAsksAgain) {
  for (const char* bad : {"ABCDEFGHI", "AB.CDEF", "../X", "/X", "A\\B", "C:X", "CON", "PRN.GAM"}) {
    FilesRig rig;
    Program& p = rig.prog();
    SmallGame(p);
    p.gameName = "KEEP.HBD";
    const std::string before = GameBytes(p);
    rig.Type("N" + std::string(bad) + "\r");
    rig.ShotAtKey();
    rig.Type("\r");
    LoadGame(p.m, p.session(), p.errors(), p.panel(), p.picture(), p.game());
    EXPECT_EQ(rig.shot(0).Panel(16), "?") << bad;
    // Neither error may be raised, since a refused name must not get as far as the file system.
    EXPECT_EQ(rig.Count("error 53 continue") + rig.Count("error 64 continue"), 0) << bad;
    EXPECT_EQ(GameBytes(p), before) << bad;
    EXPECT_TRUE(rig.Listing().empty()) << bad;
  }
}

TEST(LoadGame, MissingLineFileStartsItsLinesFromTheInitialPosition) {
  FilesRig saved;
  SmallGame(saved.prog());
  saved.Type("G\r");
  SaveCommand(saved.prog());
  FilesRig rig;
  Program& p = rig.prog();
  rig.Write("G.GAM", saved.Read("G.GAM"));
  rig.Type("G\r");
  LoadGame(p.m, p.session(), p.errors(), p.panel(), p.picture(), p.game());
  EXPECT_EQ(GameBytes(p), saved.Read("G.GAM"));
  for (int c = 11; c <= 88; ++c) {
    EXPECT_EQ(p.lineStarts[0][c], InitialCode(c)) << c;
    EXPECT_EQ(p.lineStarts[2][c], InitialCode(c)) << c;
  }
  EXPECT_EQ(rig.Count("error 53 continue"), 0);  // a missing line file is no error
  EXPECT_FALSE(rig.Exists("G.HBD"));
}

// One damaged pair. Each case spoils a single file and leaves the other good, so a refusal can
// only come from the damage named in `what`.
struct BadPair {
  const char* what;
  std::string gam, hbd;
};

TEST(LoadGame, BadFilesAreRefusedAndTheGameStaysAsItWas) {
  FilesRig good;
  SmallGame(good.prog());
  good.Type("G\r");
  SaveCommand(good.prog());
  const std::string gam = good.Read("G.GAM"), hbd = good.Read("G.HBD");
  std::mt19937 rnd(11);
  auto random = [&](std::size_t n) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rnd());
    return s;
  };
  // Overwrites bytes inside one 16-byte node, so the file keeps its size and only the field is
  // wrong. Offsets go in steps of two: 0 node number, 2 line, 4 from, 6 to, 8 material, 10
  // special, 12 next, 14 prev. A plain literal ends at its first zero byte, so "\x64\0" replaces
  // one byte; values whose zeros must be written are given with their length.
  auto patched = [&](int node, int offset, std::string bytes) {
    std::string g = gam;
    g.replace(static_cast<std::size_t>(16 * node + offset), bytes.size(), bytes);
    return g;
  };
  // The first numbers lie just past their ranges: lines and squares end at 99, next at 1000, and
  // prev starts at -1. The later cases stay in range but contradict the record, such as node 0
  // leading straight to node 2. In the line file byte 16 is cell 11 + 16 / 2 = 19. Two records are
  // too few for three lines, and 469 bytes is no whole number of records.
  const BadPair cases[] = {
      {"empty node file", "", hbd},
      {"15 bytes", gam.substr(0, 15), hbd},
      {"16017 bytes", gam + "x", hbd},
      {"random node file", random(16016), hbd},
      {"random line file", gam, random(468)},
      {"line 100", patched(3, 2, "\x64\0"), hbd},
      {"square 100", patched(1, 4, "\x64\0"), hbd},
      {"next 1001", patched(1, 12, "\xe9\x03"), hbd},
      {"prev -2", patched(1, 14, "\xfe\xff"), hbd},
      {"material", patched(1, 8, "XX"), hbd},
      {"special", patched(1, 10, "P?"), hbd},
      {"loop", patched(2, 12, std::string("\x00\x00", 2)), hbd},
      // What the recorder cannot have written.
      {"from the border cell 98", patched(1, 4, std::string("\x62\0", 2)), hbd},
      {"to the border cell 19", patched(2, 6, std::string("\x13\0", 2)), hbd},
      {"next into another line", patched(0, 12, std::string("\x03\0", 2)), hbd},
      {"numbers going back along a line", patched(1, 0, std::string("\x05\0", 2)), hbd},
      {"a line skipping move 2", patched(0, 12, std::string("\x02\0", 2)), hbd},
      {"a piece in the border cell 19", gam, std::string(hbd).replace(16, 2, "WP")},
      {"KO on a playing square", gam, std::string(hbd).replace(0, 2, "KO")},
      {"line file without line 2", gam, hbd.substr(0, 2 * 156)},
      {"line file cut inside a record", gam, hbd + "W"},
  };
  for (const auto& c : cases) {
    FilesRig rig;
    Program& p = rig.prog();
    SmallGame(p);
    p.gameName = "KEEP.HBD";
    p.currentLine = 1;
    const std::string before = GameBytes(p), lines = LineBytes(p, 99);
    const Board board = p.board;
    rig.Write("BAD.GAM", c.gam);
    rig.Write("BAD.HBD", c.hbd);
    rig.Type("NBAD\r");
    rig.Shot();
    LoadGame(p.m, p.session(), p.errors(), p.panel(), p.picture(), p.game());
    // The checks below read picture 0, so the case stops here if the message was never
    // photographed.
    ASSERT_EQ(rig.host.snaps.size(), 1u) << c.what;
    EXPECT_EQ(rig.shot(0).Panel(17), "Game not loaded:") << c.what;
    EXPECT_NE(rig.shot(0).Panel(18), "") << c.what;
    EXPECT_EQ(GameBytes(p), before) << c.what;
    EXPECT_EQ(LineBytes(p, 99), lines) << c.what;
    EXPECT_TRUE(p.board == board) << c.what;
    EXPECT_EQ(p.gameName, "KEEP.HBD") << c.what;
    EXPECT_EQ(p.currentLine, 1) << c.what;
    EXPECT_EQ(p.highestLine, 2) << c.what;
    EXPECT_EQ(rig.Read("BAD.GAM"), c.gam) << c.what;
    EXPECT_EQ(rig.Read("BAD.HBD"), c.hbd) << c.what;
    EXPECT_EQ(rig.Screen().Panel(13), "Save Game:      S") << c.what;
  }
}

TEST(LoadGame, ReadFailureTheHandlerLetsPassLeavesTheGame) {
  FilesRig good;
  good.Type("G\r");
  SaveCommand(good.prog());
  // Each file is one read: the node file's, then the line file's.
  const struct {
    // One entry is used up by each read, and 0 lets that read pass: {0, 75} reads the node file
    // and fails on the line file. In both cases the nodes in memory must be untouched, so nothing
    // may be taken over until both files are in.
    std::deque<int> faults;
    const char* why;
  } cases[] = {
      {{75}, "cannot read G.GAM"},
      {{0, 75}, "cannot read G.HBD"},
  };
  for (const auto& c : cases) {
    FilesRig rig;
    Program& p = rig.prog();
    SmallGame(p);
    const std::string before = GameBytes(p);
    rig.Write("G.GAM", good.Read("G.GAM"));
    rig.Write("G.HBD", good.Read("G.HBD"));
    rig.host.faults[FaultOp::Read] = c.faults;
    rig.Type("NG\r");
    rig.Shot();
    LoadGame(p.m, p.session(), p.errors(), p.panel(), p.picture(), p.game());
    EXPECT_EQ(rig.shot(0).Panel(17), "Game not loaded:") << c.why;
    EXPECT_EQ(rig.shot(0).Panel(18), c.why);
    EXPECT_EQ(GameBytes(p), before) << c.why;
  }
}

// A file far longer than any game is read only as far as a game can reach: the node file is
// refused by its size, the line file's lines are taken from its start.
TEST(LoadGame, FilesLongerThanAnyGameAreReadUpToTheirLimit) {
  FilesRig saved;
  SmallGame(saved.prog());
  saved.Type("G\r");
  SaveCommand(saved.prog());
  const std::string gam = saved.Read("G.GAM"), hbd = saved.Read("G.HBD");
  const std::string megabyte(std::size_t{1} << 20, 'W');
  const struct {
    const char* what;
    std::string gam, hbd;
    const char* why;  // nullptr: loaded
  } cases[] = {
      {"node file of a megabyte more", gam + megabyte, hbd, "Bad GAM file size"},
      {"node file one record too long", gam + std::string(16, '\0'), hbd, "Bad GAM file size"},
      {"line file of a megabyte more", gam, hbd + megabyte, nullptr},
  };
  for (const auto& c : cases) {
    FilesRig rig;
    Program& p = rig.prog();
    SmallGame(p);
    p.gameName = "KEEP.HBD";
    const std::string before = GameBytes(p);
    rig.Write("G.GAM", c.gam);
    rig.Write("G.HBD", c.hbd);
    rig.Type("NG\r");
    rig.Shot();
    LoadGame(p.m, p.session(), p.errors(), p.panel(), p.picture(), p.game());
    if (c.why) {
      EXPECT_EQ(rig.shot(0).Panel(17), "Game not loaded:") << c.what;
      EXPECT_EQ(rig.shot(0).Panel(18), c.why) << c.what;
      EXPECT_EQ(GameBytes(p), before) << c.what;
      EXPECT_EQ(p.gameName, "KEEP.HBD") << c.what;
    } else {
      EXPECT_EQ(GameBytes(p), gam) << c.what;
      EXPECT_EQ(LineBytes(p, 2), LineBytes(saved.prog(), 2)) << c.what;
      EXPECT_EQ(p.gameName, "G.HBD") << c.what;
    }
  }
}

// Matching bytes do not prove that the links can be walked. The same steps are therefore made on
// the game that was saved and on the loaded one, and both must end at the same node with the same
// board and side to move.
TEST(LoadGame, LoadedLinesWorkAsOnTheSavedGame) {
  FilesRig saved;
  SmallGame(saved.prog());
  saved.Type("G\r");
  SaveCommand(saved.prog());
  FilesRig rig;
  rig.Write("G.GAM", saved.Read("G.GAM"));
  rig.Write("G.HBD", saved.Read("G.HBD"));
  rig.Type("G\r");
  LoadGame(rig.machine, rig.prog().session(), rig.prog().errors(), rig.prog().panel(), rig.prog().picture(),
           rig.prog().game());
  // Up to line 2 (it starts after 2. Nf3 of line 0) and its first move, on both games.
  for (FilesRig* r : {&saved, &rig}) {
    Program& p = *r->p;
    p.currentLine = 0;
    LineForward(p.m, p.errors(), p.picture(), p.game());
    LineForward(p.m, p.errors(), p.picture(), p.game());
    StepForward(p.m, p.errors(), p.picture(), p.game());
  }
  const Program &a = saved.prog(), &b = rig.prog();
  EXPECT_EQ(b.currentLine, 2);
  EXPECT_EQ(b.currentNode, 4);
  EXPECT_EQ(b.currentNode, a.currentNode);
  EXPECT_EQ(b.whiteToMove, a.whiteToMove);
  EXPECT_TRUE(b.board == a.board);
  // Cell 63 is rank 6, file 3: the black knight has arrived there, so the move was really played
  // and the two boards do not agree merely because neither changed.
  EXPECT_EQ(b.board[63], PieceCode("BN"));
}

}  // namespace
}  // namespace chessrec
