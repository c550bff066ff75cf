#pragma once
// Putting the three parts of a game (NAME.GAM, NAME.HBD and the notes directory
// NAME) in place together, from a folder where they were written whole.
#include <filesystem>
#include <optional>
#include <string>

namespace chessrec::pgn {

// A part of the game name found in dir, in any case; nullopt when there is none.
std::optional<std::filesystem::path> ExistingPart(const std::filesystem::path& dir, const std::string& name);

// Moves the parts from staging into dir, the old ones there put aside first. When a
// step fails every part is put back as it was and the message says why.
std::optional<std::string> PlaceGame(const std::filesystem::path& staging, const std::filesystem::path& dir,
                                     const std::string& name);

}  // namespace chessrec::pgn
