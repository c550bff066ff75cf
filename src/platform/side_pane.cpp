/*
 * Holds the pane's rows with a version number, and turns rows into plain text or a click position
 * into a target. Columns count UTF-8 characters, not bytes.
 */
#include "platform/side_pane.h"

namespace chessrec {

void SidePane::Set(std::vector<PaneRow> rows) {
  // The first call counts even with no rows, so version 0 means never filled.
  if (rows == rows_ && version_ != 0) return;
  rows_ = std::move(rows);
  ++version_;
}

std::string PaneText(const std::vector<PaneRow>& rows) {
  std::string out;
  for (const PaneRow& r : rows) {
    for (const PaneSpan& s : r.spans) out += s.current ? "[" + s.text + "]" : s.text;
    out += '\n';
  }
  return out;
}

std::size_t PaneCharacters(std::string_view text) {
  // A UTF-8 continuation byte starts no character.
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

int PaneTargetAt(const std::vector<PaneRow>& rows, int row, int column) {
  if (row < 1 || row > static_cast<int>(rows.size()) || column < 1) return kNoPaneTarget;
  int start = 1;
  for (const PaneSpan& s : rows[static_cast<std::size_t>(row - 1)].spans) {
    const int end = start + static_cast<int>(PaneCharacters(s.text));
    // Spans "1. " and "e4" cover columns 1 to 3 and 4 to 5; column 6 hits nothing.
    if (column >= start && column < end) return s.target;
    start = end;
  }
  return kNoPaneTarget;
}

}  // namespace chessrec
