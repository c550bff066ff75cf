/*
 * Edits the notes of the current position in the panel, kept as fixed-size records in one file per
 * line and node number. EditPositionNotes gets a game name, makes the folder and file, loads the
 * records with ReadNotes and leaves the keys to NotesEditor until Ctrl-Q. The screen is the
 * working copy: a typed or erased character is drawn first, then its whole row is read back, kept
 * in memory and written as one record. The file is synced and closed before the panel is drawn
 * again.
 */
#include "files/notes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "display/error_flags.h"
#include "display/error_handler.h"
#include "display/panel.h"
#include "display/panel_state.h"
#include "display/text_entry.h"
#include "display/waits.h"
#include "files/game_file.h"
#include "files/session.h"
#include "platform/dos_files.h"
#include "platform/machine.h"
#include "record/game.h"

namespace chessrec {

namespace {

constexpr int kLastTextCol = 77;
constexpr int kFullCol = 78;  // the cursor here: the row is full
constexpr int kRows = 24;
constexpr int kExtraLines = 100;

constexpr char kCtrlD = 4;
constexpr char kCtrlU = 21;
constexpr char kCtrlQ = 17;
constexpr char kBackspace = 8;

std::string Padded(int value, std::size_t width) {
  // Pads but never cuts: 7 at width 3 gives "007", while 1234 stays "1234".
  std::string s = std::to_string(value);
  if (value >= 0 && s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

// A record that was never written (a gap below the highest one) reads as zero bytes.
bool NeverWritten(const uint8_t* record) {
  return std::all_of(record, record + kNoteBytes, [](uint8_t b) { return b == 0; });
}

struct NotesEditor {
  Machine& m;
  Session& session;
  ErrorFlags& errors;
  PanelState& panel;
  RandomFile& file;
  NoteLines lines;
  int noteCount = 0;
  int bottomLine = kRows;

  Surface& screen() { return m.screen(); }
  // Lines count from 1, as the file's records do; ReadNotes sizes `lines` with one extra entry so
  // that the last held line has its index.
  bool Held(int line) const { return line >= 1 && line <= noteCount + kExtraLines; }
  const std::string& Line(int line) const { return lines[static_cast<std::size_t>(line)]; }

  void ShowLine(int row, int line) {
    if (Held(line) && !Line(line).empty()) WriteAt(m, row, kPanelCol, Line(line));
  }

  void ScrollForward() {
    SaveRestoreCursor(m, errors, panel, false);
    screen().ScrollWindow(6, 1, 7, 0, 61, 23, 79);
    ++bottomLine;
    ShowLine(kRows, bottomLine);
    SaveRestoreCursor(m, errors, panel, true);
  }

  void ScrollBack() {
    if (bottomLine <= kRows) return;
    SaveRestoreCursor(m, errors, panel, false);
    --bottomLine;
    screen().ScrollWindow(7, 1, 7, 0, 61, 23, 79);
    ShowLine(1, bottomLine - (kRows - 1));
    SaveRestoreCursor(m, errors, panel, true);
  }

  // The row as displayed becomes its notes line and goes to disk at once.
  void StoreRow(int row) {
    // Each column is stored at its distance from kPanelCol, so kNoteBytes must cover
    // kPanelCol..77; any rest of the record stays blank.
    std::string text(kNoteBytes, ' ');
    for (int c = kPanelCol; c <= kLastTextCol; ++c)
      text[static_cast<std::size_t>(c - kPanelCol)] = static_cast<char>(screen().ReadCharacter(row, c));
    const int line = bottomLine - kRows + row;
    if (!Held(line)) return;
    // Memory takes the text before the write is tried, so scrolling away and back shows it even
    // when the disk refused it.
    lines[static_cast<std::size_t>(line)] = text;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    // A message about the write leaves the cursor elsewhere; typing goes on where it was.
    const auto cursor = screen().GetTextCursor();
    bool written = false;
    {
      WritingScope writing(errors, "note");
      written = Attempt(m, errors, [&] { return m.WriteRecord(file, line, bytes); });
      if (written) Attempt(m, errors, [&] { return m.FilesChanged(); });
    }
    screen().MoveTextCursor(cursor.first, cursor.second);
    screen().SetCursorVisible(true);
    if (written) NoteTyped();
  }

  // Called after a successful write only. Upper case makes "Game1" and "GAME1" one folder, which
  // is listed once.
  void NoteTyped() {
    session.notesChanged = true;
    const std::string folder = UpperAscii(NotesDirectory(session.gameName));
    if (std::find(session.notesFolders.begin(), session.notesFolders.end(), folder) == session.notesFolders.end())
      session.notesFolders.push_back(folder);
  }

  void Type(char ch) {
    auto [row, col] = screen().GetTextCursor();
    // After the last text column the cursor rests at column 78, and the wrap waits for the next
    // character. That one goes to the start of the next row, or on row 24 scrolls the notes up by
    // one line first.
    if (col >= kFullCol) {
      if (row < kRows) {
        ++row;
      } else {
        ScrollForward();
      }
      col = kPanelCol;
      screen().MoveTextCursor(row, col);
    }
    screen().PrintText(std::string(1, ch), false);
    StoreRow(row);
  }

  void Backspace() {
    auto [row, col] = screen().GetTextCursor();
    if (col <= kPanelCol) return;
    screen().MoveTextCursor(row, col - 1);
    // Printing the blank moves the cursor right again, hence the second move back.
    screen().PrintText(" ", false);
    screen().MoveTextCursor(row, col - 1);
    StoreRow(row);
  }

  void Edit() {
    const std::string up = ExtendedKey(kScanUp), down = ExtendedKey(kScanDown);
    for (;;) {
      const std::string k = WaitForKey(m);
      auto [row, col] = screen().GetTextCursor();
      if (k == up) {
        // The arrow keys go to the start of the neighbouring row and stop at rows 1 and 24;
        // scrolling is left to Ctrl-U and Ctrl-D.
        if (row > 1) screen().MoveTextCursor(row - 1, kPanelCol);
      } else if (k == down) {
        if (row < kRows) screen().MoveTextCursor(row + 1, kPanelCol);
      } else if (k.size() == 1) {
        const char c = k[0];
        if (c == kCtrlQ) return;
        if (c == kCtrlD) {
          ScrollForward();
        } else if (c == kCtrlU) {
          ScrollBack();
        } else if (c == kBackspace) {
          Backspace();
        } else if (c >= 32 && c <= 126) {
          Type(c);
        }
      }
    }
  }
};

// Returns at once when the session has a name; otherwise it asks until CheckFileName accepts one.
void AskForGameName(Machine& m, Session& session) {
  while (session.gameName.empty()) {
    WriteAt(m, 1, kPanelCol, "There is no      ");
    WriteAt(m, 2, kPanelCol, "current game name");
    WriteAt(m, 3, kPanelCol, "Please set one   ");
    WriteAt(m, 4, kPanelCol, "now. ");
    BlankPanelRow(m, 5, 17);
    const std::string name = ReadLineEntry(m, 4, 67);
    if (name.empty() || !CheckFileName(name)) {
      WriteAt(m, 5, kPanelCol, "bad name");
      WaitSeconds(m, 3);
      BlankPanelRow(m, 5, 18);
      continue;
    }
    session.gameName = name;
  }
}

// The notes file could not be opened (the handler has said why): the panel says so, and
// nothing is written.
void ShowNotOpened(Machine& m) {
  m.screen().ScrollWindow(6, kRows, 7, 0, 61, 23, 79);
  WriteAt(m, 1, kPanelCol, "No notes: the");
  WriteAt(m, 2, kPanelCol, "notes file cannot");
  WriteAt(m, 3, kPanelCol, "be opened.");
  WriteAt(m, 5, kPanelCol, "Any key returns");
  WaitForKey(m);
}

}  // namespace

// Cuts at the first dot: "GAME1.GAM" gives "GAME1", and a name without a dot is kept whole.
std::string NotesDirectory(const std::string& gameName) { return gameName.substr(0, gameName.find('.')); }

// Does not remove duplicates, so a folder can appear twice in the result.
std::vector<std::string> NotesOfTheGame(const Session& session, const std::string& target, bool targetKept) {
  std::vector<std::string> folders;
  if (!session.filesBase.empty()) folders.push_back(NotesDirectory(session.filesBase));
  folders.insert(folders.end(), session.notesFolders.begin(), session.notesFolders.end());
  if (targetKept) folders.push_back(target);
  return folders;
}

std::string NotesFileName(const std::string& gameName, int line, int nodeNum) {
  return NotesDirectory(gameName) + "\\TXT" + Padded(line, 2) + Padded(nodeNum, 3) + ".DAT";
}

void ReadNotes(Machine& m, ErrorFlags& errors, RandomFile& file, NoteLines& lines, int& noteCount) {
  const long records = std::min<long>(file.RecordCount(), kMaxNoteRecords);
  // At least one screenful is held: a file of 5 records gives noteCount 24 and 125 entries in
  // `lines`, index 0 unused.
  noteCount = static_cast<int>(std::max<long>(records, kRows));
  lines.assign(static_cast<std::size_t>(noteCount + kExtraLines + 1), std::string());
  const std::string asterisks(kNoteBytes, '*');
  for (int line = 1; line <= noteCount; ++line) {
    uint8_t record[kNoteBytes];
    int got = 0;
    std::string& text = lines[static_cast<std::size_t>(line)];
    // The asterisks stay for a line past the end of the file, a failed or short read and a record
    // of zeros; only a full record replaces them.
    text = asterisks;
    if (line > records) continue;
    if (!Attempt(m, errors, [&] { return m.ReadRecord(file, line, record, &got); })) continue;
    if (got == kNoteBytes && !NeverWritten(record)) text.assign(reinterpret_cast<const char*>(record), kNoteBytes);
  }
}

void EditPositionNotes(Machine& m, Session& session, ErrorFlags& errors, PanelState& panel, const Game& game) {
  Surface& s = m.screen();
  m.MouseHide();
  AskForGameName(m, session);
  const std::string dir = NotesDirectory(session.gameName);
  // No folder (read-only, a file or a link of that name): no file in it to open either. Making
  // either is a write: a full disk there says so and keeps the game.
  RandomFile file;
  bool opened = false;
  // Asked before MakeDirectory, since afterwards the answer could not tell a new folder from an
  // old one; SyncNotes is given it at the end.
  const bool folderMade = !m.Exists(dir);
  {
    WritingScope writing(errors, "note");
    const bool folder = Attempt(m, errors, [&] { return m.MakeDirectory(dir); });
    const std::string name = NotesFileName(session.gameName, game.currentLine, game.currentNodeNumber());
    opened = folder && Attempt(m, errors, [&] { return m.OpenRandom(file, name, kNoteBytes, OpenMode::Create); });
  }
  if (!opened) {
    ShowNotOpened(m);
  } else {
    NotesEditor editor{m, session, errors, panel, file, {}, 0, kRows};
    // Must come before the rows are shown, because ShowLine relies on noteCount and `lines`, both
    // still empty here.
    ReadNotes(m, errors, file, editor.lines, editor.noteCount);
    m.screen().ScrollWindow(6, kRows, 7, 0, 61, 23, 79);
    for (int row = 1; row <= kRows; ++row) editor.ShowLine(row, row);
    s.MoveTextCursor(1, kPanelCol);
    s.SetCursorVisible(true);
    editor.Edit();
    {
      // What was typed is on the disk before the board comes back.
      WritingScope writing(errors, "note");
      Attempt(m, errors, [&] { return m.SyncNotes(file, dir, folderMade); });
    }
    file.Close();
  }
  s.SetCursorVisible(false);
  BlankPanel(m);
  DrawPanel(m, panel, game);
}

}  // namespace chessrec
