#pragma once
// A saved game as one zip archive: its node file, its line file and its notes folder, stored
// as they are on disk (no compression), so it unpacks into a folder the program loads from.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace chessrec {

struct ArchiveEntry {
  std::string name;  // "/" separates folders
  std::vector<uint8_t> bytes;
};

// The zip file of the entries, in their order.
std::vector<uint8_t> ZipArchive(const std::vector<ArchiveEntry>& entries);

// The files of the game called name (a DOS name; its extension is ignored) in folder: an
// empty result with why set when there is no such game.
std::vector<ArchiveEntry> GameFiles(const std::filesystem::path& folder, const std::string& name, std::string& why);

}  // namespace chessrec
