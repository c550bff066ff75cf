/*
 * Turns the text of a PGN file into one stored game named after the file, or answers why it did
 * not. The checks run from name and size through parsing to the choice of game, and ImportGame is
 * reached only when all have passed. Choose and Taken return before that call; calling again with
 * a game number, or with replace set, gets past them.
 */
#include "pgn/file_import.h"

#include <vector>

#include "pgn/game_files.h"
#include "pgn/game_place.h"
#include "pgn/importer.h"
#include "pgn/pgn_reader.h"
#include "platform/dos_names.h"

namespace chessrec::pgn {

namespace {

constexpr size_t kListedGames = 20;  // more would not fit a question

std::string Players(const PgnGame& g) { return g.Tag("White").value_or("?") + " - " + g.Tag("Black").value_or("?"); }

}  // namespace

// Only the last extension is cut; earlier dots are skipped, so "my.openings.pgn" gives "MYOPENIN",
// cut at eight characters. A name with nothing usable, such as ".pgn", becomes "GAME".
std::string GameNameForFile(std::string_view fileName) {
  std::string_view base = fileName;
  if (const auto slash = base.find_last_of("/\\"); slash != std::string_view::npos) base.remove_prefix(slash + 1);
  if (const auto dot = base.rfind('.'); dot != std::string_view::npos) base = base.substr(0, dot);
  std::string name;
  for (const char c : base) {
    if (name.size() < 8 && c != '.' && DosNameChar(c)) name += UpperAscii(c);
  }
  return name.empty() ? "GAME" : name;
}

FileImport ImportPgnFile(std::string_view fileName, std::string_view text, int game, bool replace,
                         const std::filesystem::path& dir) {
  FileImport out;
  out.name = GameNameForFile(fileName);
  const std::string file(fileName);
  auto refuse = [&](const std::string& why) {
    out.answer = FileImport::Answer::Refused;
    out.text = file + ": " + why;
    return out;
  };
  if (auto why = CheckGameName(out.name)) return refuse("it would be the game " + out.name + ", and " + *why);
  // Tested before ReadPgn, so an oversized text is never parsed.
  if (text.size() > kMaxPgnBytes) return refuse("larger than " + std::to_string(kMaxPgnBytes >> 20) + " MB");
  PgnFile games;
  if (auto why = ReadPgn(text, games)) return refuse(*why);
  out.games = static_cast<int>(games.games.size());
  if (out.games == 0) return refuse("it holds no game");
  // Zero means no game was chosen; a file with a single game needs no question and goes on as game
  // 1.
  if (game == 0 && out.games > 1) {
    out.answer = FileImport::Answer::Choose;
    for (size_t k = 0; k < games.games.size() && k < kListedGames; ++k) {
      out.text += std::to_string(k + 1) + ". " + Players(games.games[k]) + "\n";
    }
    if (games.games.size() > kListedGames) out.text += "...\n";
    return out;
  }
  if (game == 0) game = 1;
  // Games count from 1, matching the numbers in the list; this range keeps the index game - 1
  // below valid.
  if (game < 0 || game > out.games) {
    return refuse("there is no game " + std::to_string(game) + ": it holds " + std::to_string(out.games));
  }
  if (!replace && ExistingPart(dir, out.name)) {
    out.answer = FileImport::Answer::Taken;
    return out;
  }
  std::vector<std::string> warnings;
  if (auto why = ImportGame(games.games[static_cast<size_t>(game - 1)], game, dir, out.name, replace, warnings)) {
    return refuse(*why);
  }
  out.answer = FileImport::Answer::Opened;
  return out;
}

}  // namespace chessrec::pgn
