#pragma once
// Position notes as PGN comments: the notes editor's files read back as text.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace chessrec::pgn {

constexpr int kNotesRecordBytes = 16;

// The comment made of one notes file; nullopt when it holds only filler.
std::optional<std::string> NotesText(std::span<const uint8_t> dat);

// "TXTllnnn.DAT" in any case: the line and the node number it belongs to.
std::optional<std::pair<int, int>> ParseNotesFileName(std::string_view name);

struct NoteFile {
  std::string file;  // the name on disk, for messages
  std::string text;
};
using NotesMap = std::map<std::pair<int, int>, NoteFile>;  // (line, node number)

}  // namespace chessrec::pgn
