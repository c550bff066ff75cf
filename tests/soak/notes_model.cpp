/*
 * Plays one visit to a notes file in memory, key by key. The constructor lays the file's records
 * out as rows and keeps a copy of them as first shown; each key then edits the rows, and a typed
 * or erased character writes its whole row back to the caller's file. A later visit to that file
 * therefore opens with those edits. Gathering merges whole files between folders, by position.
 */
#include "notes_model.h"

#include <algorithm>

namespace chessrec::soak {

namespace {
const std::string kBlankRow(kNoteWidth, ' ');
const std::string kUnwritten(kNoteWidth, '*');
constexpr int kFullCol = kNoteWidth;
}  // namespace

NotesVisit::NotesVisit(NoteFile& file) : file_(file) {
  const int records = static_cast<int>(file.records.size()) - 1;
  noteCount_ = std::max(records, kNoteRows);
  lines_.assign(static_cast<std::size_t>(noteCount_ + 101), std::string());
  for (int l = 1; l <= noteCount_; ++l) {
    const std::string& r = l <= records ? file.records[static_cast<std::size_t>(l)] : std::string();
    lines_[static_cast<std::size_t>(l)] = r.empty() ? kUnwritten : r;
  }
  for (int row = 1; row <= kNoteRows; ++row) {
    rows_[static_cast<std::size_t>(row)] = kBlankRow;
    ShowLine(row, row);
  }
  opened_ = rows_;
}

void NotesVisit::ShowLine(int row, int line) {
  // An empty or out-of-range line leaves the row as it is, so callers blank the row first.
  if (Held(line) && !lines_[static_cast<std::size_t>(line)].empty())
    rows_[static_cast<std::size_t>(row)] = lines_[static_cast<std::size_t>(line)];
}

void NotesVisit::ScrollForward() {
  for (int r = 1; r < kNoteRows; ++r) rows_[static_cast<std::size_t>(r)] = rows_[static_cast<std::size_t>(r + 1)];
  rows_[kNoteRows] = kBlankRow;
  ++bottomLine_;
  ShowLine(kNoteRows, bottomLine_);
}

void NotesVisit::StoreRow(int row) {
  const int line = bottomLine_ - kNoteRows + row;
  if (!Held(line)) return;
  const std::string& text = rows_[static_cast<std::size_t>(row)];
  lines_[static_cast<std::size_t>(line)] = text;
  // Records skipped by the resize stay "" and open as asterisks on the next visit.
  if (static_cast<int>(file_.records.size()) <= line) file_.records.resize(static_cast<std::size_t>(line + 1));
  file_.records[static_cast<std::size_t>(line)] = text;
  stored_ = true;
}

void NotesVisit::Key(const std::string& key) {
  if (key == "up" || key == "down") {
    const int to = row_ + (key == "up" ? -1 : 1);
    if (to < 1 || to > kNoteRows) return;
    row_ = to;
    col_ = 0;
  } else if (key == "ctrl-D") {
    ScrollForward();
  } else if (key == "ctrl-U") {
    if (bottomLine_ <= kNoteRows) return;
    --bottomLine_;
    // Runs from the bottom up, so that no row is overwritten before it is copied.
    for (int r = kNoteRows; r > 1; --r) rows_[static_cast<std::size_t>(r)] = rows_[static_cast<std::size_t>(r - 1)];
    rows_[1] = kBlankRow;
    ShowLine(1, bottomLine_ - (kNoteRows - 1));
  } else if (key == "backspace") {
    if (col_ == 0) return;
    --col_;
    rows_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(col_)] = ' ';
    StoreRow(row_);
  } else {
    const char c = key == "space" ? ' ' : key[0];
    // The wrap waits for the 17th character: after 16 the cursor stays on the full row, where
    // backspace still erases column 15.
    if (col_ >= kFullCol) {
      if (row_ < kNoteRows) {
        ++row_;
      } else {
        ScrollForward();
      }
      col_ = 0;
    }
    rows_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(col_)] = c;
    ++col_;
    StoreRow(row_);
  }
}

void NotesModel::Gather(const std::vector<std::string>& from, const std::string& to) {
  // Built apart because `to` may also be one of the folders in `from`.
  NoteFolder notes;
  for (const std::string& f : from) {
    const auto found = folders.find(f);
    if (found == folders.end()) continue;
    for (const auto& [at, file] : found->second) {
      // A file opened and never typed into takes the place of none that holds notes.
      if (file.records.size() <= 1 && notes.contains(at)) continue;
      notes[at] = file;
    }
  }
  if (notes.empty()) {
    folders.erase(to);
  } else {
    folders[to] = notes;
  }
}

}  // namespace chessrec::soak
