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
  const std::string upper = UpperAscii(name);
  // Two digits of line, at least three of node number (more when it is larger).
  if (upper.size() < 12 || upper.substr(0, 3) != "TXT" || upper.substr(upper.size() - 4) != ".DAT") {
    return std::nullopt;
  }
  const std::string digits = upper.substr(3, upper.size() - 7);
  if (digits.size() > 6) return std::nullopt;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  return std::make_pair(std::stoi(digits.substr(0, 2)), std::stoi(digits.substr(2)));
}

}  // namespace chessrec::pgn
