#include "pgn/notes.h"

#include <cctype>
#include <vector>

#include "platform/dos_names.h"

namespace chessrec::pgn {

std::optional<std::string> NotesText(std::span<const uint8_t> dat) {
  std::string text;
  bool glue = false;  // the previous row was full: the editor wrapped it mid-text
  const size_t records = dat.size() / kNotesRecordBytes;
  for (size_t r = 0; r < records; ++r) {
    std::string row(reinterpret_cast<const char*>(dat.data() + r * kNotesRecordBytes), kNotesRecordBytes);
    // Asterisks are the editor's filler; a gap the file system left reads as
    // zero bytes and counts as filler too.
    while (!row.empty() && (row.back() == ' ' || row.back() == '*' || row.back() == '\0')) {
      row.pop_back();
    }
    if (row.empty()) {
      glue = false;
      continue;
    }
    for (char& c : row) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 32 || u > 126) c = '?';  // the editor types plain ASCII only
      if (c == '}') c = ')';           // would end the comment
    }
    if (!text.empty() && !glue) text += ' ';
    text += row;
    glue = row.size() == kNotesRecordBytes;
  }
  // One blank between words, none at the ends.
  std::string out;
  for (char c : text) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  if (out.empty()) return std::nullopt;
  return out;
}

std::optional<std::pair<int, int>> ParseNotesFileName(std::string_view name) {
  // Two digits of line, at least three of node number (more when it is larger), at most six.
  if (name.size() < 12 || name.size() > 13) return std::nullopt;
  auto reads = [name](size_t at, std::string_view text) {
    for (size_t k = 0; k < text.size(); ++k) {
      if (UpperAscii(name[at + k]) != text[k]) return false;
    }
    return true;
  };
  if (!reads(0, "TXT") || !reads(name.size() - 4, ".DAT")) return std::nullopt;
  int line = 0, node = 0;
  for (size_t i = 3; i < name.size() - 4; ++i) {
    const char c = name[i];
    if (c < '0' || c > '9') return std::nullopt;
    int& part = i < 5 ? line : node;
    part = part * 10 + (c - '0');
  }
  return std::make_pair(line, node);
}

}  // namespace chessrec::pgn
