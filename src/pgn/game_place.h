#pragma once
// Putting the three parts of a game (NAME.GAM, NAME.HBD and the notes directory NAME) in
// place together, from a folder where the recorder wrote them whole, by the program's own save.
#include <filesystem>
#include <optional>
#include <string>

namespace chessrec::pgn {

// A part of the game name found in dir, in any case; nullopt when there is none.
std::optional<std::filesystem::path> ExistingPart(const std::filesystem::path& dir, const std::string& name);

// Saves the game written in staging into dir as one step, as the program saves a game: a cut at
// any point leaves the old game or the new one, whole, and the next save, import or load of the
// name settles what it left. The name's lock must be held. The message says why it failed.
std::optional<std::string> PlaceGame(const std::filesystem::path& staging, const std::filesystem::path& dir,
                                     const std::string& name);

}  // namespace chessrec::pgn
