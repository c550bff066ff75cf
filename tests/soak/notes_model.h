#pragma once
// The soak's own picture of the position notes: the folders of notes files by line and
// half-move number, and a visit of the notes screen key by key, so that the rows the screen
// opens with are known before it opens.
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace chessrec::soak {

constexpr int kNoteRows = 24;
constexpr int kNoteWidth = 16;

// The records of one notes file from 1; "" is a record never written.
struct NoteFile {
  std::vector<std::string> records{""};
};

// Notes files of one folder, by (line, half-move number).
using NoteFolder = std::map<std::pair<int, int>, NoteFile>;

// One visit of the notes screen: the rows it shows and the keys typed into it.
class NotesVisit {
 public:
  explicit NotesVisit(NoteFile& file);
  // The 24 rows the screen opens with, 16 characters each.
  const std::array<std::string, kNoteRows + 1>& opened() const { return opened_; }
  // One key as the script names it ("A", "space", "backspace", "up", "down", "ctrl-D", "ctrl-U").
  void Key(const std::string& key);
  // A line was written to the file.
  bool stored() const { return stored_; }

 private:
  bool Held(int line) const { return line >= 1 && line <= noteCount_ + 100; }
  void ShowLine(int row, int line);
  void ScrollForward();
  void StoreRow(int row);

  NoteFile& file_;
  std::vector<std::string> lines_;
  int noteCount_ = 0;
  int bottomLine_ = kNoteRows;
  int row_ = 1, col_ = 0;  // col_ counts from 0 at the panel's first column
  bool stored_ = false;
  std::array<std::string, kNoteRows + 1> rows_, opened_;
};

// Every notes folder the session has written, by name.
struct NotesModel {
  std::map<std::string, NoteFolder> folders;

  // A save or a recovery game: the folder `to` becomes the files of the folders `from`, a later
  // one's file of a position winning, or goes when they hold none.
  void Gather(const std::vector<std::string>& from, const std::string& to);
};

}  // namespace chessrec::soak
