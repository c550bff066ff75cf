/*
 * Reads text typed in the panel and spreads longer text over panel rows. The readers share one
 * loop: wait for a key, stop at Enter, otherwise change the text and its echo. They differ at the
 * row's end: ReadFileName keeps characters it no longer shows, ReadLineEntry takes no more, and
 * ReadMoveEntry scrolls to show the end.
 */
#include "display/text_entry.h"

#include <algorithm>
#include <string>
#include <vector>

#include "display/panel.h"
#include "display/waits.h"
#include "platform/machine.h"

namespace chessrec {

namespace {

constexpr int kPanelWidth = 18;  // what a blanked panel row covers

}  // namespace

// Runs of blanks count as one, and rows that would fall after lastRow are dropped. Empty text
// still writes one empty row.
void WritePanelLines(Machine& m, int firstRow, int lastRow, const std::string& text) {
  std::vector<std::string> rows(1);
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t end = text.find(' ', i);
    std::string word = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
    i = end == std::string::npos ? text.size() : end;
    // Only blanks were left at the end of the text.
    if (word.empty()) break;
    // With 18 columns, "Illegal move" takes 12; adding "entered" would need 12 + 1 + 7 = 20, so
    // that word starts a new row.
    std::string& row = rows.back();
    if (row.empty()) {
      row = word;
    } else if (row.size() + 1 + word.size() <= static_cast<std::size_t>(kPanelWidth)) {
      row += " " + word;
    } else {
      rows.push_back(word);
    }
  }
  int r = firstRow;
  for (std::string& row : rows) {
    if (r > lastRow) break;
    // Only a single word can be too long here; it is cut, not carried to the next row.
    if (row.size() > static_cast<std::size_t>(kPanelWidth)) row.resize(kPanelWidth);
    WriteAt(m, r++, kPanelCol, row);
  }
}

std::string ReadFileName(Machine& m, int row, int col) {
  Surface& s = m.screen();
  s.MoveTextCursor(row, col);
  std::string name;
  // The column of the next character. Blanks take a column but stay out of the name, so it
  // is never left of the field while the name has characters. Past the row's end nothing
  // more is shown, so the board is never written over.
  int at = col;
  for (;;) {
    const std::string k = WaitForKey(m);
    if (k == "\r") break;
    if (k == "\b") {
      if (!name.empty()) {
        name.pop_back();
        --at;
        s.MoveTextCursor(row, std::min(at, kTextCols));
      }
      continue;
    }
    // A key may arrive as several characters; each takes a column.
    for (char c : k) {
      if (at <= kTextCols) {
        s.MoveTextCursor(row, at);
        s.PrintText(std::string(1, c), false);
      }
      ++at;
    }
    s.MoveTextCursor(row, std::min(at, kTextCols));
    if (k != " ") name += k;
  }
  return name;
}

std::string ReadLineEntry(Machine& m, int row, int col) {
  Surface& s = m.screen();
  s.MoveTextCursor(row, col);
  s.SetCursorVisible(true);
  std::string text;
  for (;;) {
    const std::string k = WaitForKey(m);
    if (k == "\r") break;
    if (k == "\b") {
      if (!text.empty()) {
        text.pop_back();
        // The shortened length gives the deleted character's column: from column 62, "abc" becomes
        // "ab" and the blank goes to 64.
        const int at = col + static_cast<int>(text.size());
        s.MoveTextCursor(row, at);
        s.PrintText(" ", false);
        s.MoveTextCursor(row, at);
      }
      continue;
    }
    // Keys that are not one printable ASCII character are ignored, Escape included.
    if (k.size() != 1 || k[0] < 32 || k[0] > 126) continue;
    // On a full row further characters are ignored until Backspace makes room.
    if (col + static_cast<int>(text.size()) > kTextCols) continue;
    s.PrintText(k, false);
    text += k;
  }
  s.SetCursorVisible(false);
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::optional<std::string> ReadMoveEntry(Machine& m, int row, int col) {
  Surface& s = m.screen();
  // One column less than the row offers, so the cursor still has a place after a full field. col
  // must not exceed kTextCols, or the unsigned width becomes huge.
  const std::size_t width = static_cast<std::size_t>(kTextCols - col);
  std::string text;
  s.MoveTextCursor(row, col);
  s.SetCursorVisible(true);
  // The destructor turns pasting and the cursor off however the function is left, by Enter, Escape
  // or an exception.
  struct Open {
    Machine& m;
    ~Open() {
      m.SetTakesPastedText(false);
      m.screen().SetCursorVisible(false);
    }
  } open{m};
  m.SetTakesPastedText(true);
  for (;;) {
    const std::string k = WaitForKey(m);
    if (k == "\r") break;
    if (k == "\x1b") return std::nullopt;
    if (k == "\b") {
      if (text.empty()) continue;
      text.pop_back();
    } else if (k.size() == 1 && k[0] >= 32 && k[0] <= 126) {
      text += k;
    } else {
      continue;
    }
    // With a width of 18, a text of 20 characters shows its last 18. Shorter text is padded with
    // blanks, which wipes a deleted character.
    const std::string shown = text.size() > width ? text.substr(text.size() - width) : text;
    s.MoveTextCursor(row, col);
    s.PrintText(shown + std::string(width - shown.size(), ' '), false);
    s.MoveTextCursor(row, col + static_cast<int>(shown.size()));
  }
  return text;
}

}  // namespace chessrec
