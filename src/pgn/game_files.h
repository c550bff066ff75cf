#pragma once
// Finding and reading a saved game in a directory, read-only.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pgn/notes.h"

namespace chessrec::pgn {

// The game name rule of the recorder: a base of 1 to 8 characters, an optional
// extension of up to 3, only characters the original file system allowed, so a
// name never reaches outside the current directory. nullopt when accepted.
std::optional<std::string> CheckGameName(const std::string& name);

// The part of an accepted name before its dot: the node file is base + ".GAM",
// the line file base + ".HBD", the notes directory base itself.
std::string GameBase(const std::string& name);

// Reads at most limit bytes; nullopt when the file cannot be read.
std::optional<std::vector<uint8_t>> ReadBytes(const std::filesystem::path& file, size_t limit);

// The notes of a game from its notes directory; problems go to warnings. names, when given,
// receives every name the directory lists, or nullopt when it could not be listed.
NotesMap ReadNotes(const std::filesystem::path& dir, std::vector<std::string>& warnings,
                   std::optional<std::vector<std::string>>* names = nullptr);

}  // namespace chessrec::pgn
