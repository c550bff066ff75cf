#pragma once
// A PGN file brought in as a whole (the page's "Open game"): the game name its file
// name gives, which of its games, and whether that name is taken, answered one step at
// a time so the one asking can ask the user in between.
#include <filesystem>
#include <string>
#include <string_view>

namespace chessrec::pgn {

// The characters of the file's base name the game names allow, upper case, at most
// eight; "GAME" when none are left. "My game.pgn" gives "MYGAME".
std::string GameNameForFile(std::string_view fileName);

struct FileImport {
  enum class Answer {
    Opened,  // the game is in dir under name
    Choose,  // the file holds several games and none was chosen: text lists them
    Taken,   // a game of that name is there and replacing it was not asked for
    Refused  // text says why; nothing was written
  };
  Answer answer = Answer::Refused;
  std::string name;  // the game name
  std::string text;
  int games = 0;  // how many games the file holds, once read
};

// game: its place in the file from 1; 0 asks for a choice when there are several.
FileImport ImportPgnFile(std::string_view fileName, std::string_view text, int game, bool replace,
                         const std::filesystem::path& dir);

}  // namespace chessrec::pgn
