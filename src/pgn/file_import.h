#pragma once
// A PGN file brought in as a whole (the page's "Open game"): the game name its file name
// gives, which of its games, and whether that name is taken, answered one step at a time so
// the one asking can ask the user in between. And every game of a file at once, as
// `chessrec-pgn --import FILE --all` and the page's "all" bring them in.
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pgn/pgn_reader.h"

namespace chessrec::pgn {

// The characters of the file's base name the game names allow, upper case, at most
// eight; "GAME" when none are left. "My game.pgn" gives "MYGAME".
std::string GameNameForFile(std::string_view fileName);

// The name of game number of count in a file whose games are named from base: base cut to
// leave room for the number, which has as many digits as count needs, four at least
// ("CLUB", 2 of 5: "CLUB0002").
std::string CollectionName(std::string_view base, int number, int count);

// A reason that does not name its game gets "game N: " in front.
std::string NumberedReason(int number, const std::string& why);

struct CollectionImport {
  int games = 0;             // in the file
  std::vector<int> refused;  // the numbers of those that did not come in
  std::string first, last;   // the names of the first and the last that did
};

// Asked before a game is tried under name: a reason refuses it, nothing written.
using CollectionCheck = std::function<std::optional<std::string>(const std::string& name)>;
// Told how game number went: why it did not come in (none: it did) and its warnings.
using CollectionReport =
    std::function<void(int number, const std::optional<std::string>& why, const std::vector<std::string>& warnings)>;

// Every game of file into dir, game N as CollectionName(base, N, games); a game that cannot
// come in does not stop the others. replace: a game already there under a name that check
// lets through is replaced.
CollectionImport ImportCollection(const PgnFile& file, std::string_view base, const std::filesystem::path& dir,
                                  bool replace, const CollectionCheck& check, const CollectionReport& report);

// "club.pgn: 3 of 5 games imported as CLUB0001 to CLUB0005; not imported: 2, 4"
std::string CollectionSummary(std::string_view file, const CollectionImport& done);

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

// Every game of the file, named from the file's name by CollectionName. With ask, names already
// in dir are answered Taken first (text: those names, one a line) and nothing is written;
// otherwise the games of the names in replacing replace those there, and a game whose name is
// taken and not among them is not imported. Opened when at least one came in, Refused when none
// did; text: the summary, then the reason of each game not imported, a line each.
FileImport ImportPgnFileAll(std::string_view fileName, std::string_view text, bool ask,
                            const std::set<std::string>& replacing, const std::filesystem::path& dir);

}  // namespace chessrec::pgn
