/*
 * Drives the notes editor through queued keys and checks the 16-column text area, the cursor and
 * the bytes of the notes file against each other. A changed row goes to the file as one 16-byte
 * record at its line's place, so line n starts at byte 16 * (n - 1). Asterisks stand for records
 * that were never written. Keys and snapshots must be queued before Edit, which runs until Ctrl+Q
 * or until it finds that the notes cannot be opened.
 */
#include <gtest/gtest.h>

#include <random>

#include "files/notes.h"
#include "files_test_rig.h"
#include "platform/keyboard.h"

namespace chessrec {
namespace {

using test::FilesRig;
using test::Snapshot;

const std::string kStars(16, '*');
const std::string kCtrlD = "\x04", kCtrlU = "\x15", kCtrlQ = "\x11";
const std::string kUp = ExtendedKey(kScanUp), kDown = ExtendedKey(kScanDown);

// The 16 text columns of a notes row as shown.
std::string NoteRow(const Snapshot& s, int row) { return s.rows[static_cast<std::size_t>(row)].substr(61, 16); }

struct NotesRig : FilesRig {
  NotesRig() { prog().gameName = "KINGS.HBD"; }
  std::string File() const { return Read("KINGS/TXT00000.DAT"); }
  void Edit() { test::NotesCommand(prog()); }
};

TEST(Notes, NewFileShowsAsterisksAndTypingOneLetterWritesOneRecord) {
  NotesRig rig;
  rig.ShotAtKey();
  rig.Type("A");
  rig.ShotAtKey();
  rig.Key(kCtrlQ);
  rig.Edit();
  const Snapshot& fresh = rig.shot(0);
  for (int r = 1; r <= 24; ++r) {
    EXPECT_EQ(NoteRow(fresh, r), kStars) << r;
    EXPECT_EQ(fresh.Text(r, 78, 80), "") << r;
  }
  EXPECT_EQ(fresh.cursorRow * 100 + fresh.cursorCol, 162);
  EXPECT_TRUE(fresh.cursorShown);
  EXPECT_EQ(NoteRow(rig.shot(1), 1), "A" + kStars.substr(1));
  EXPECT_EQ(rig.File(), "A***************");
  // Left with Ctrl+Q: the command list is back, the pointer still hidden.
  EXPECT_EQ(rig.Screen().Panel(13), "Save Game:      S");
  EXPECT_FALSE(rig.machine.mouse().visible());
  EXPECT_FALSE(rig.Screen().cursorShown);
}

// The 17th letter opens a second record, and the cursor ends behind it at 263, which is row 2,
// column 63.
TEST(Notes, SeventeenthCharacterContinuesOnTheNextRow) {
  NotesRig rig;
  rig.Type("ABCDEFGHIJKLMNOPQ");
  rig.ShotAtKey();
  rig.Key(kCtrlQ);
  rig.Edit();
  EXPECT_EQ(NoteRow(rig.shot(0), 1), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(NoteRow(rig.shot(0), 2), "Q***************");
  EXPECT_EQ(rig.shot(0).cursorRow * 100 + rig.shot(0).cursorCol, 263);
  EXPECT_EQ(rig.File(), "ABCDEFGHIJKLMNOPQ***************");
}

TEST(Notes, TypingPastRowTwentyFourScrollsAndGapsShowAsAsterisks) {
  NotesRig rig;
  for (int i = 0; i < 23; ++i) rig.Key(kDown);
  rig.Type("ABCDEFGHIJKLMNOPQ");
  rig.ShotAtKey();
  rig.Key(kCtrlQ);
  rig.Edit();
  const Snapshot& s = rig.shot(0);
  EXPECT_EQ(NoteRow(s, 1), kStars);               // line 2
  EXPECT_EQ(NoteRow(s, 23), "ABCDEFGHIJKLMNOP");  // line 24
  EXPECT_EQ(NoteRow(s, 24), "Q               ");  // line 25, blank before
  EXPECT_EQ(s.cursorRow * 100 + s.cursorCol, 2463);
  const std::string file = rig.File();
  // Records 24 and 25 are written at their own places, which makes the file 25 * 16 = 400 bytes
  // long; the 23 records before them read as zero bytes.
  ASSERT_EQ(file.size(), 25u * 16);
  EXPECT_EQ(file.substr(23 * 16), "ABCDEFGHIJKLMNOPQ               ");
  EXPECT_EQ(file.substr(0, 23 * 16), std::string(23 * 16, '\0'));  // never written

  // Opened again: the gap shows asterisks, the written lines as stored, then blank lines.
  NotesRig again;
  again.Write("KINGS/TXT00000.DAT", file);
  again.ShotAtKey();
  again.Key(kCtrlD);
  again.Key(kCtrlD);
  again.ShotAtKey();
  again.Key(kCtrlQ);
  again.Edit();
  EXPECT_EQ(NoteRow(again.shot(0), 1), kStars);
  EXPECT_EQ(NoteRow(again.shot(0), 24), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(NoteRow(again.shot(1), 23), "Q               ");
  EXPECT_EQ(again.shot(1).Text(24, 62, 80), "");  // line 26: the first blank one
  EXPECT_EQ(again.File(), file);
}

TEST(Notes, FileOfThirtyRecordsOffersOneHundredThirtyLines) {
  NotesRig rig;
  std::string file;
  for (int i = 1; i <= 30; ++i) {
    std::string line = "LINE" + std::to_string(i);
    file += line + std::string(16 - line.size(), ' ');
  }
  rig.Write("KINGS/TXT00000.DAT", file);
  for (int i = 0; i < 6; ++i) rig.Key(kCtrlD);
  rig.ShotAtKey();
  for (int i = 0; i < 100; ++i) rig.Key(kCtrlD);  // line 130 on row 24
  for (int i = 0; i < 23; ++i) rig.Key(kDown);
  rig.Type("Z");
  rig.Key(kCtrlD);  // line 131 is not held
  rig.Type("Y");
  rig.ShotAtKey();
  rig.Key(kCtrlQ);
  rig.Edit();
  EXPECT_EQ(NoteRow(rig.shot(0), 1), "LINE7           ");
  EXPECT_EQ(NoteRow(rig.shot(0), 24), "LINE30          ");
  EXPECT_EQ(NoteRow(rig.shot(1), 23), "Z               ");
  EXPECT_EQ(rig.shot(1).Text(24, 62, 80), " Y");  // shown, not stored
  const std::string after = rig.File();
  ASSERT_EQ(after.size(), 130u * 16);
  EXPECT_EQ(after.substr(0, 30 * 16), file);
  EXPECT_EQ(after.substr(129 * 16), "Z               ");
  EXPECT_EQ(after.substr(30 * 16, 99 * 16), std::string(99 * 16, '\0'));
}

TEST(Notes, ScrollingBackStopsAtTheTop) {
  NotesRig rig;
  rig.Write("KINGS/TXT00000.DAT", "first line      ");
  rig.ShotAtKey();
  rig.Key(kCtrlU);
  rig.ShotAtKey();
  rig.Key(kCtrlD);
  rig.Key(kCtrlU);
  rig.ShotAtKey();
  rig.Key(kCtrlQ);
  rig.Edit();
  for (std::size_t i : {1u, 2u}) {
    for (int r = 1; r <= 24; ++r) EXPECT_EQ(NoteRow(rig.shot(i), r), NoteRow(rig.shot(0), r)) << i << " " << r;
    EXPECT_EQ(rig.shot(i).cursorRow * 100 + rig.shot(i).cursorCol, 162);
  }
  EXPECT_EQ(NoteRow(rig.shot(0), 1), "first line      ");
  EXPECT_EQ(rig.File(), "first line      ");  // nothing typed, nothing written
}

// Backspace leaves a blank, not an asterisk, and the blank is stored. The up and down keys return
// the cursor to column 62: it leaves row 1 at column 63, yet C starts row 2, and D later replaces
// the A.
TEST(Notes, BackspaceAndArrows) {
  NotesRig rig;
  rig.Key("\b");  // at column 62: nothing
  rig.Type("AB");
  rig.Key("\b");
  rig.ShotAtKey();
  rig.Key(kDown);
  rig.Key(kDown);
  rig.Key(kUp);
  rig.Type("C");
  rig.ShotAtKey();
  for (int i = 0; i < 30; ++i) rig.Key(kUp);  // stops at row 1
  rig.Type("D");
  rig.Key(kCtrlQ);
  rig.Edit();
  EXPECT_EQ(NoteRow(rig.shot(0), 1), "A " + kStars.substr(2));
  EXPECT_EQ(rig.shot(0).cursorRow * 100 + rig.shot(0).cursorCol, 163);
  EXPECT_EQ(NoteRow(rig.shot(1), 2), "C" + kStars.substr(1));
  EXPECT_EQ(rig.File(), "D " + kStars.substr(2) + "C" + kStars.substr(1));
}

TEST(Notes, NameOfTheFileFollowsLineAndNodeNumber) {
  EXPECT_EQ(NotesFileName("KINGS.HBD", 5, 7), "KINGS\\TXT05007.DAT");
  EXPECT_EQ(NotesFileName("KINGS", 0, 0), "KINGS\\TXT00000.DAT");
  EXPECT_EQ(NotesFileName("AB.HBD", 12, 345), "AB\\TXT12345.DAT");
  EXPECT_EQ(NotesFileName("AB.HBD", 1, 1000), "AB\\TXT011000.DAT");  // written in full

  NotesRig rig;
  Program& p = rig.prog();
  p.currentLine = 5;
  p.nodeCache.nodeNum = 7;
  rig.Type("x");
  rig.Key(kCtrlQ);
  rig.Edit();
  EXPECT_EQ(rig.Read("KINGS/TXT05007.DAT"), "x" + kStars.substr(1));
}

TEST(Notes, WithoutAGameNameTheUserIsAskedForOne) {
  NotesRig rig;
  Program& p = rig.prog();
  p.gameName.clear();
  rig.ShotAtKey();
  // A path and an empty answer are both refused and the question stays open; the third answer is
  // kept without its blanks. The editor then opens by itself, so the n that follows is already
  // note text.
  rig.Type("../X\r");
  rig.Shot();  // during the pause
  rig.Type("\r");
  rig.Shot();
  rig.Type("  kings  \r");
  rig.Type("n");
  rig.Key(kCtrlQ);
  rig.Edit();
  const Snapshot& ask = rig.shot(0);
  EXPECT_EQ(ask.Text(1, 62, 80), "There is no");
  EXPECT_EQ(ask.Text(2, 62, 80), "current game name");
  EXPECT_EQ(ask.Text(3, 62, 80), "Please set one");
  EXPECT_EQ(ask.Text(4, 62, 66), "now.");
  EXPECT_EQ(ask.cursorRow * 100 + ask.cursorCol, 467);
  EXPECT_EQ(rig.shot(1).Text(5, 62, 80), "bad name");
  EXPECT_EQ(rig.shot(2).Text(5, 62, 80), "bad name");
  EXPECT_EQ(p.gameName, "kings");
  EXPECT_EQ(rig.Read("KINGS/TXT00000.DAT"), "n" + kStars.substr(1));
  EXPECT_EQ(rig.Listing().size(), 2u);  // the folder and its one file
}

// The folder cannot be made because a file has its name. Error 75 ends the attempt there, the
// message takes the A as its key, and Edit returns without a Ctrl+Q.
TEST(Notes, FolderThatIsAFileIsReportedAndNothingIsWritten) {
  NotesRig rig;
  rig.Write("KINGS", "not a folder");
  rig.ShotAtKey();
  rig.Type("A");  // returns
  rig.Edit();
  EXPECT_EQ(rig.Count("error 75 continue"), 1);
  EXPECT_EQ(rig.Count("error 76 continue"), 0) << "no file is looked for in a folder that is not there";
  EXPECT_EQ(rig.shot(0).Panel(1) + " " + rig.shot(0).Panel(2) + " " + rig.shot(0).Panel(3),
            "No notes: the notes file cannot be opened.");
  EXPECT_EQ(rig.shot(0).Panel(5), "Any key returns");
  EXPECT_TRUE(rig.KeysTaken());
  EXPECT_EQ(rig.Read("KINGS"), "not a folder");
  EXPECT_EQ(rig.Listing().size(), 1u);
  EXPECT_EQ(rig.Screen().Panel(13), "Save Game:      S");
}

TEST(Notes, RandomBytesShowAndStayUntilALineChanges) {
  std::mt19937 rnd(3);
  // 5 bytes hold no whole record, 391 hold 24 with 7 bytes over, and 640 hold 40, more than the
  // screen shows. An unfinished record is not shown as text, but its bytes stay in the file
  // because nothing is typed. The fixed seed gives the same bytes on every run.
  for (std::size_t size : {std::size_t{5}, std::size_t{16 * 24 + 7}, std::size_t{16 * 40}}) {
    NotesRig rig;
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(rnd() % 256);
    rig.Write("KINGS/TXT00000.DAT", bytes);
    rig.ShotAtKey();
    rig.Key(kCtrlQ);
    rig.Edit();
    const std::size_t whole = size / 16;
    for (int r = 1; r <= 24; ++r) {
      const std::string want = static_cast<std::size_t>(r) <= whole ? bytes.substr(16 * (r - 1), 16) : kStars;
      EXPECT_EQ(NoteRow(rig.shot(0), r), want) << size << " " << r;
    }
    EXPECT_EQ(rig.File(), bytes) << size;
  }
}

TEST(Notes, WriteFailureGoesToTheHandler) {
  NotesRig rig;
  // There is one fault, so the write for A fails and the one for B succeeds. A record is written
  // from the whole row, so the A is not lost.
  rig.host.faults[FaultOp::Write] = {75};
  rig.Type("AB");
  rig.Key(kCtrlQ);
  rig.Edit();
  EXPECT_EQ(rig.Count("error 75 continue"), 1);
  EXPECT_EQ(rig.File(), "AB" + kStars.substr(2));  // the next change writes the row again
}

}  // namespace
}  // namespace chessrec
