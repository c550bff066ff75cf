#pragma once
// Putting the three parts of a game (NAME.GAM, NAME.HBD and the notes directory NAME) in
// place together, as the recorder made them, by the program's own save.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_files.h"

namespace chessrec::pgn {

// A part of the game name found in dir, in any case; nullopt when there is none.
std::optional<std::filesystem::path> ExistingPart(const std::filesystem::path& dir, const std::string& name);

// A game as the recorder leaves it: its two files and the files of its notes directory (by
// upper-case name).
struct RecordedGame {
  std::vector<uint8_t> gam, hbd;
  GivenFiles notes;
};

// Saves the game into dir as one step, as the program saves a game: each file written once, a
// cut at any point leaves the old game or the new one, whole, and the next save, import or load
// of the name settles what it left. The name's lock must be held. The message says why it failed.
std::optional<std::string> PlaceGame(const RecordedGame& game, const std::filesystem::path& dir,
                                     const std::string& name);

}  // namespace chessrec::pgn
