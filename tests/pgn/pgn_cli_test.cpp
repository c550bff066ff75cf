// The program as a user runs it: names, files on disk, output and errors.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../unit/pair_mark.h"
#include "files/game_codec.h"
#include "pgn_run.h"
#include "pgn_test_util.h"
#include "recorder.h"

namespace chessrec::pgntest {
namespace {

namespace fs = std::filesystem;

// Fixture for whole runs of the program on a scratch folder. A test takes a Snapshot before a run
// and compares it with one taken after, so a file added, changed, renamed or removed by a refused
// run shows up as an unequal map.
class PgnProgram : public ScratchDir {
 protected:
  // Every entry below the scratch directory with its size and a hash of its bytes.
  std::map<std::string, std::string> Snapshot() const {
    // Keyed by the path relative to dir_ and sorted by it, so two snapshots compare equal whatever
    // order the iterator lists the entries in.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir_)) {
      // A directory, like anything else that is no regular file, gets one fixed mark and is not
      // opened; its files have entries of their own.
      if (!e.is_regular_file()) {
        files[fs::relative(e.path(), dir_).string()] = "<dir>";
        continue;
      }
      const std::string bytes = ReadText(e.path());
      // The size and a hash stand for the bytes, which keeps a failed comparison readable.
      // std::hash need not give the same value in another run of the test program, so a snapshot
      // must not be kept between runs.
      files[fs::relative(e.path(), dir_).string()] =
          std::to_string(bytes.size()) + ":" + std::to_string(std::hash<std::string>{}(bytes));
    }
    return files;
  }

  static Recorder Session() {
    Recorder r;
    r.Move("e2", "e4").Notes({"best by test"});
    r.Move("e7", "e5").Move("g1", "f3");
    r.StepBack().LineUp().Move("f2", "f4");
    return r;
  }
};

TEST_F(PgnProgram, BadNamesAreRefusedBeforeAnyFileIsTouched) {
  Session().Save(dir_, "KINGS");
  fs::create_directory(dir_ / "sub");
  // The folder exists and holds a game, so the cases beginning with sub/ can fail by the name
  // alone.
  Session().Save(dir_ / "sub", "X");
  const auto before = Snapshot();
  // The name, then the part of the message that gives the reason. ABCDEFGHI has nine characters,
  // one too many with or without an extension; lpt1.gam shows that a device name is found in lower
  // case and with an extension behind it.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ABCDEFGHI", "1 to 8 characters"},
      {"ABCDEFGHI.X", "1 to 8 characters"},
      {"AB.CDEF", "at most 3 characters"},
      {"sub/ABCDEFGHI", "1 to 8 characters"},  // a folder does not lift the rule from the name
      {"sub/A:B", "':' is not allowed"},
      {"sub/", "the game name is empty"},
      {"A\\B", "'\\' is not allowed"},
      {"A:B", "':' is not allowed"},
      {"A B", "' ' is not allowed"},
      {"A.B.C", "'.' is not allowed"},
      {"CON", "name of a device"},
      {"lpt1.gam", "name of a device"},
      {"", "the game name is empty"},
  };
  for (const auto& [name, why] : cases) {
    SCOPED_TRACE(name);
    const RunResult run = Pgn({name});
    // A bad name ends with status 1, as a missing or damaged game does; status 2 is for a command
    // line used wrongly.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("bad game name"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(why), std::string::npos) << run.err;
  }
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(PgnProgram, MissingAndBadGamesFailClearly) {
  RunResult run = Pgn({"KINGS"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "chessrec-pgn: KINGS.GAM: no such game file\n");
  EXPECT_TRUE(fs::is_empty(dir_));

  Recorder::Write(dir_ / "SHORT.GAM", std::vector<uint8_t>(15, 0));
  run = Pgn({"short"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "chessrec-pgn: SHORT.GAM is not a good game: Bad GAM file size\n");

  Recorder r;
  r.Move("e2", "e4");
  NodeStore& nodes = r.nodes();
  nodes[0].nextIndex = 0;  // a move leading to itself
  // Save writes the records as they stand, broken link included. The reader has to find the loop
  // itself, since following nextIndex from node 0 would never end.
  r.Save(dir_, "LOOP");
  run = Pgn({"LOOP", "-o", "loop.pgn"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "chessrec-pgn: LOOP.GAM is not a good game: Node 0: next loop\n");
  EXPECT_FALSE(fs::exists(dir_ / "loop.pgn"));

  // Status 2 covers no name, -o without a file, -o twice and an unknown option. No game A exists
  // here, so a run that got as far as looking for it would end with 1 instead.
  EXPECT_EQ(Pgn({}).status, 2);
  EXPECT_EQ(Pgn({"A", "-o"}).status, 2);
  EXPECT_EQ(Pgn({"A", "-o", "x.pgn", "-o", "y.pgn"}).status, 2);
  EXPECT_EQ(Pgn({"A", "-x"}).status, 2);
  const RunResult help = Pgn({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: chessrec-pgn [FOLDER/]NAME... [-o FILE]"), std::string::npos);
  const RunResult version = Pgn({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.err, "");
  EXPECT_TRUE(version.out.starts_with("chessrec-pgn ") && version.out.ends_with("\n")) << version.out;
  EXPECT_GT(version.out.find_first_of("0123456789"), 0u) << version.out;
}

// The files the recorder refuses to load are refused here too: a link as the node or line file,
// a FIFO (never waited on).
TEST_F(PgnProgram, GameFilesTheRecorderRefusesAreRefused) {
  Session().Save(dir_, "KINGS");
  fs::create_directory(dir_ / "g");
  // Each case plants its files just before its run, under a letter of its own (A, B, C), so what
  // an earlier case left in g does not affect it.
  const struct {
    const char* what;
    std::function<void()> plant;
    std::string message;
  } cases[] = {
      {"linked node file",
       [&] {
         fs::copy_file(dir_ / "KINGS.HBD", dir_ / "g/A.HBD");
         // The link leads to a good node file, so the refusal comes from its being a link and not
         // from what it holds.
         fs::create_symlink(dir_ / "KINGS.GAM", dir_ / "g/A.GAM");
       },
       "g/A.GAM: not a regular file"},
      {"linked line file",
       [&] {
         fs::copy_file(dir_ / "KINGS.GAM", dir_ / "g/B.GAM");
         fs::create_symlink(dir_ / "KINGS.HBD", dir_ / "g/B.HBD");
       },
       "g/B.HBD: not a regular file"},
      {"FIFO as the line file",
       [&] {
         fs::copy_file(dir_ / "KINGS.GAM", dir_ / "g/C.GAM");
         // Opening a FIFO for reading normally waits until someone opens it for writing, and
         // nobody does here, so the kind of file has to be known before such an open.
         ASSERT_EQ(::mkfifo((dir_ / "g/C.HBD").c_str(), 0644), 0);
       },
       "g/C.HBD: not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.plant();
    // The game's letter is taken from the message: "g/A.GAM: ..." has A at index 2, which makes
    // the name g/A. A new case must keep that layout and a one-letter name.
    const std::string name = "g/" + c.message.substr(2, 1);
    const RunResult run = Pgn({name});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "chessrec-pgn: " + c.message + "\n");
  }
}

TEST_F(PgnProgram, AGameNamedWithAFolderIsReadThere) {
  fs::create_directories(dir_ / "games" / "old");
  Session().Save(dir_ / "games", "KINGS");
  // Lower case and without a line file, for the warning checked below.
  Recorder::Write(dir_ / "games" / "old" / "kings.gam", Session().Gam());
  Recorder::Write(dir_ / "games" / "SHORT.GAM", std::vector<uint8_t>(15, 0));
  Recorder::Write(dir_ / "KINGS.HBD", std::vector<uint8_t>(3, 0));  // not the folder's game
  const auto before = Snapshot();
  // The exporter called in this process gives the expected text; the program must print the same
  // from the saved files.
  const std::string pgn = Export(Session()).pgn;

  RunResult run = Pgn({"games/kings"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, pgn);
  run = Pgn({(dir_ / "games" / "KINGS.XYZ").string()});
  EXPECT_EQ(run.out, pgn) << run.err;
  run = Pgn({"games/old/KINGS", "-o", "games/kings.pgn"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "chessrec-pgn: warning: no line file games/old/KINGS.HBD: every line starts from the "
            "initial position\n");
  // The one file written on purpose goes, so that the snapshot at the end can be compared with the
  // first.
  fs::remove(dir_ / "games" / "kings.pgn");

  // The refusals and failures name the file as the user named it, and why.
  const std::vector<std::pair<std::vector<std::string>, std::string>> failures = {
      {{"games/NONE"}, "chessrec-pgn: games/NONE.GAM: no such game file\n"},
      {{"nowhere/KINGS"}, "chessrec-pgn: nowhere: no such folder\n"},
      {{"games/short"}, "chessrec-pgn: games/SHORT.GAM is not a good game: Bad GAM file size\n"},
      {{"games/KINGS", "-o", "games/Kings.Hbd"},
       "chessrec-pgn: will not write over the game's own files: games/Kings.Hbd\n"},
      {{"games/KINGS", "-o", "games/kings/x.pgn"},
       "chessrec-pgn: will not write over the game's own files: games/kings/x.pgn\n"},
      {{"games/KINGS", "-o", "missing/x.pgn"},
       "chessrec-pgn: missing/x.pgn: cannot write: No such file or directory\n"},
  };
  // The game's own files are protected without regard to case, and a path through the notes
  // directory counts too: games/kings/x.pgn is taken to lie in games/KINGS.
  for (const auto& [args, message] : failures) {
    SCOPED_TRACE(args.front());
    run = Pgn(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, message);
  }
  EXPECT_EQ(Snapshot(), before);
}

// Several games in one call, in the order named; one that cannot be exported writes nothing.
TEST_F(PgnProgram, SeveralGamesInTheOrderNamed) {
  Recorder kings = Session(), queens;
  queens.Move("d2", "d4").Move("d7", "d5").Notes({"closed"});
  kings.Save(dir_, "KINGS");
  queens.Save(dir_, "QUEENS");
  const std::string k = Export(kings).pgn, q = Export(queens).pgn;

  // QUEENS is named twice and comes out twice: the names are neither sorted nor reduced to
  // distinct games, and the texts are joined with nothing between them.
  RunResult run = Pgn({"queens", "KINGS", "QUEENS.X"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, q + k + q);
  run = Pgn({"KINGS", "QUEENS", "-o", "both.pgn"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadText(dir_ / "both.pgn"), k + q);

  const auto before = Snapshot();
  // KINGS is good and comes first in these cases, so its text must be held back until the rest is
  // known to work. The last two targets belong to QUEENS: the files of a later game are protected
  // as well.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"KINGS", "NONE", "-o", "none.pgn"},
                                               {"KINGS", "A:B", "-o", "none.pgn"},
                                               {"KINGS", "QUEENS", "-o", "QUEENS.GAM"},
                                               {"KINGS", "QUEENS", "-o", "queens/x.pgn"}}) {
    SCOPED_TRACE(args[1] + " " + args[3]);
    run = Pgn(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Snapshot(), before);
  }

  // Each warning names its game.
  fs::remove(dir_ / "QUEENS.HBD");
  // With more than one game the warning begins with the game's name; a run with a single game
  // gives the same warning without that prefix.
  run = Pgn({"KINGS", "QUEENS"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "chessrec-pgn: warning: QUEENS: no line file QUEENS.HBD: every line starts from the "
            "initial position\n");
}

TEST_F(PgnProgram, NamesMatchWithoutCaseAndTheExtensionIsReplaced) {
  const Recorder r = Session();
  // Saved by hand in lower case: game, line file, notes directory and file.
  Recorder::Write(dir_ / "kings.gam", r.Gam());
  Recorder::Write(dir_ / "Kings.Hbd", r.Hbd());
  fs::create_directory(dir_ / "kings");
  // Session makes one note, so the first entry of the map is the text for TXT00001.DAT.
  const std::string note = r.notes().begin()->second;
  Recorder::Write(dir_ / "kings" / "txt00001.dat", std::vector<uint8_t>(note.begin(), note.end()));
  const RunResult run = Pgn({"KINGS.XYZ"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, Export(r).pgn);
  EXPECT_NE(run.out.find("1. e4 {best by test} 1... e5 2. Nf3 (2. f4) *"), std::string::npos);
}

TEST_F(PgnProgram, OfNamesThatDifferInCaseItReadsTheOneTheRecorderLoads) {
  const Recorder r = Session();
  // Fifteen bytes fail as a node file, so a run that picked the wrong name would end in an error
  // instead of a game.
  const std::vector<uint8_t> damaged(15, 0);
  // The upper-case name first, else the lowest in byte order, whatever order the folder lists.
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"KINGS.GAM", "kings.gam"}, {"Kings.gam", "kings.gam"}, {"KINGS.gam", "Kings.GAM"}};
  for (const auto& [good, bad] : pairs) {
    SCOPED_TRACE(good);
    Recorder::Write(dir_ / bad, damaged);
    Recorder::Write(dir_ / good, r.Gam());
    Recorder::Write(dir_ / "KINGS.HBD", r.Hbd());
    const RunResult run = Pgn({"kings"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // No notes directory is written here, so there is no comment after 1. e4 and Black's reply
    // needs no number of its own.
    EXPECT_NE(run.out.find("1. e4 e5 2. Nf3 (2. f4) *"), std::string::npos) << run.out;
    // A node file left from one pair would match the name kings in the next.
    fs::remove_all(dir_);
    fs::create_directory(dir_);
  }
}

TEST_F(PgnProgram, WritesTheFileAndNeverTheGamesFiles) {
  Session().Save(dir_, "KINGS");
  fs::create_hard_link(dir_ / "KINGS.GAM", dir_ / "linked.pgn");  // the game file by another name
  const auto before = Snapshot();
  // kings.pgn is allowed although it shares its stem with the game: it is neither one of the
  // game's files nor inside the notes directory.
  const RunResult run = Pgn({"KINGS", "-o", "kings.pgn"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadText(dir_ / "kings.pgn"), Export(Session()).pgn);
  fs::remove(dir_ / "kings.pgn");
  EXPECT_EQ(Snapshot(), before);

  // Ways to reach the game's files: a name in another case, a path through ./, the notes directory
  // itself, an existing or a new file in it, and a hard link, which a comparison of names cannot
  // find out.
  for (const std::string target : {"KINGS.GAM", "kings.hbd", "Kings.Hbd", "KINGS/TXT00001.DAT", "kings/new.pgn",
                                   "./KINGS.GAM", "KINGS", "linked.pgn"}) {
    SCOPED_TRACE(target);
    const RunResult refused = Pgn({"KINGS", "-o", target});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("will not write over the game's own files"), std::string::npos);
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(PgnProgram, ASaveThatWasCutOffIsSettledFirstAsTheProgramLoadsIt) {
  Recorder old;
  old.Move("d2", "d4");
  const Recorder now = Session();  // a variation and a note: both files and the notes differ
  // The save's parts beside the old game, as a kill at some point of it leaves them.
  auto cut = [&](bool gameFileInPlace) {
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    old.Save(dir_, "KEEP");
    fs::create_directory(dir_ / "new");
    // Saved in a folder of its own, because saving into dir_ would overwrite the old game. Once
    // the three parts are moved out the folder is empty and can be removed.
    now.Save(dir_ / "new", "KEEP");
    fs::rename(dir_ / "new" / "KEEP.GAM", dir_ / (gameFileInPlace ? "KEEP.GAM" : "KEEP.GAM.new~"));
    fs::rename(dir_ / "new" / "KEEP.HBD", dir_ / "KEEP.HBD.new~");
    fs::rename(dir_ / "new" / "KEEP", dir_ / ".KEEP.new~");
    fs::remove(dir_ / "new");
    // The mark lists the parts under their final names with the path where each lies at this
    // moment, so it comes after the renames, and the node file's path depends on the flag.
    test::MarkPair(dir_, "KEEP",
                   {{"KEEP.GAM", dir_ / (gameFileInPlace ? "KEEP.GAM" : "KEEP.GAM.new~")},
                    {"KEEP.HBD", dir_ / "KEEP.HBD.new~"},
                    {"KEEP", dir_ / ".KEEP.new~"}});
  };
  const struct {
    const char* name;
    bool inPlace;
    // The game the run must show. Once the node file is in place the save is carried through;
    // before that the staged parts are dropped.
    const Recorder& game;
  } cases[] = {{"cut before anything was put in place: the old game", false, old},
               {"cut after the game file was put in place: the new game", true, now}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cut(c.inPlace);
    const RunResult run = Pgn({"keep"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Export(c.game).pgn);
    for (const auto& e : fs::directory_iterator(dir_))
      EXPECT_FALSE(e.path().filename().string().ends_with(".new~")) << "left: " << e.path();
  }

  // A staged part that is a link is never followed nor put in place: the link goes, the file it
  // names stays as it was, and the rest of that save is not joined to the game in place.
  cut(true);
  // A link takes the place of the staged line file, while the mark was made for the file that was
  // there before.
  fs::remove(dir_ / "KEEP.HBD.new~");
  std::ofstream(dir_ / "outside.hbd") << "not a line file";
  fs::create_symlink(dir_ / "outside.hbd", dir_ / "KEEP.HBD.new~");
  // The status is not checked; what counts is which files are left and that the link's target is
  // unchanged.
  Pgn({"keep", "-o", "keep.pgn"});
  EXPECT_EQ(ReadText(dir_ / "outside.hbd"), "not a line file");
  for (const auto& e : fs::directory_iterator(dir_)) {
    const std::string n = e.path().filename().string();
    EXPECT_FALSE(n.ends_with(".new~") || n.ends_with(".pair~")) << "left: " << n;
  }
}

TEST_F(PgnProgram, AMissingLineFileAndABadNotesDirectoryAreWarnings) {
  Recorder r = Session();
  r.Save(dir_, "KINGS");
  fs::remove(dir_ / "KINGS.HBD");
  // Save left a notes directory under this name, which must go before a plain file can take its
  // place.
  fs::remove_all(dir_ / "KINGS");
  Recorder::Write(dir_ / "KINGS", {});  // a file where the notes directory belongs
  const RunResult run = Pgn({"KINGS"});
  EXPECT_EQ(run.status, 0);
  // The whole error output is compared, so both warnings must come, in this order, and nothing
  // else.
  EXPECT_EQ(run.err,
            "chessrec-pgn: warning: no line file KINGS.HBD: every line starts from the initial "
            "position\n"
            "chessrec-pgn: warning: notes directory KINGS is not a directory\n");
  // Line 1 then starts from the initial position, not after 1... e5.
  EXPECT_NE(run.out.find("1. e4 e5 2. Nf3 *"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("start board is not the position after 1... e5 of line 0"), std::string::npos) << run.out;
}

// A game of 100 lines saved with its table of starts: the line file, longer than the cells of
// 100 lines, is read whole, so line 0 keeps its own move number.
TEST_F(PgnProgram, ALineFileOfAHundredLinesAndTheirTableIsReadWhole) {
  Recorder r;
  r.Move("e2", "e4");
  // The move number is kept apart from the board's cells, so it has to come from the table behind
  // them. A read that stopped after the cells would lose the 12.
  r.prog().lineInfo[0].fullmove = 12;
  while (r.prog().highestLine < kLineCount - 1) r.LineUp();
  const GameFileBytes files = EncodeGame(r.prog());
  // The test proves something only if the file is longer than the cells of its 100 lines;
  // otherwise a read that stops too early would go unnoticed.
  ASSERT_GT(files.hbd.size(), static_cast<std::size_t>(kLineCount) * kLineCells * kLineFileRecordBytes);
  Recorder::Write(dir_ / "MANY.GAM", files.gam);
  Recorder::Write(dir_ / "MANY.HBD", files.hbd);
  const RunResult run = Pgn({"MANY"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("12. e4"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace chessrec::pgntest
