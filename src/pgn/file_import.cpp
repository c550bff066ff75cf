/*
 * Turns the bytes of a PGN file into recorded games in a directory, either one chosen game or the
 * whole file. Both ways first read the text and derive a DOS-style name from the file name; the
 * whole-file way then numbers that name for each game and passes the games one by one to
 * ImportGame. Questions for the user come back as answers, Choose or Taken, before anything is
 * imported, and the caller is expected to call again with the choice made. Refusals come back as
 * text that starts with the file name.
 */
#include "pgn/file_import.h"

#include <algorithm>
#include <vector>

#include "pgn/game_files.h"
#include "pgn/game_place.h"
#include "pgn/importer.h"
#include "pgn/program_hand.h"
#include "platform/dos_names.h"

namespace chessrec::pgn {

namespace {

constexpr size_t kListedGames = 20;  // more would not fit a question

std::string Players(const PgnGame& g) { return g.Tag("White").value_or("?") + " - " + g.Tag("Black").value_or("?"); }

// The games of the file, or why it is refused as a whole. A damaged game keeps its place, so
// the numbers are those of the file.
std::optional<std::string> ReadFileGames(std::string_view text, PgnFile& games) {
  // The size is checked before parsing; the shift by 20 turns bytes into whole megabytes for the
  // message.
  if (text.size() > kMaxPgnBytes) return "larger than " + std::to_string(kMaxPgnBytes >> 20) + " MB";
  if (auto why = ReadPgn(text, games, {.keepDamaged = true})) return why;
  if (games.games.empty()) return "it holds no game";
  return std::nullopt;
}

}  // namespace

// Only the part after the last slash or backslash and before the last dot counts: "dir/a.b.pgn"
// leaves "a.b", whose inner dot is then dropped. At most eight accepted characters are kept, and a
// name with none becomes GAME.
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

// The number is zero-padded to at least four digits, or to as many as count has, and base is cut
// so that both fit in eight characters: "MYGAMES", 7 of 120 gives "MYGA0007". As the width depends
// on count, every call for one file must pass the same count.
std::string CollectionName(std::string_view base, int number, int count) {
  const size_t digits = std::max<size_t>(4, std::to_string(count).size());
  std::string n = std::to_string(number);
  n.insert(0, digits - std::min(digits, n.size()), '0');
  return std::string(base.substr(0, 8 - std::min<size_t>(8, digits))) + n;
}

std::string NumberedReason(int number, const std::string& why) {
  const std::string game = "game " + std::to_string(number);
  // The character after the number must end it, or a reason about game 12 would pass for one about
  // game 1. The size test keeps the index inside the string.
  const bool named = why.starts_with(game) && why.size() > game.size() &&
                     std::string_view(" ,:").find(why[game.size()]) != std::string_view::npos;
  return named ? why : game + ": " + why;
}

CollectionImport ImportCollection(const PgnFile& file, std::string_view base, const std::filesystem::path& dir,
                                  bool replace, const CollectionCheck& check, const CollectionReport& report) {
  CollectionImport done;
  done.games = static_cast<int>(file.games.size());
  RecorderRun run;
  for (int number = 1; number <= done.games; ++number) {
    const PgnGame& game = file.games[static_cast<size_t>(number - 1)];
    const std::string name = CollectionName(base, number, done.games);
    std::vector<std::string> warnings;
    // Damage comes first, then the caller's check, then the import, so a game refused early never
    // reaches ImportGame. A refusal doesn't stop the loop.
    std::optional<std::string> err = game.damage;
    if (!err && check) err = check(name);
    if (!err) err = ImportGame(game, number, dir, name, replace, warnings, &run);
    if (err) {
      done.refused.push_back(number);
    } else {
      // Only imported games set first and last, so first stays empty when every game was refused.
      if (done.first.empty()) done.first = name;
      done.last = name;
    }
    if (report) report(number, err, warnings);
  }
  return done;
}

// With game 2 of 3 refused, this reads "2 of 3 games imported as" the first and last names, then
// "; not imported: 2". The span of names can thus include refused numbers.
std::string CollectionSummary(std::string_view file, const CollectionImport& done) {
  const int imported = done.games - static_cast<int>(done.refused.size());
  std::string out = std::string(file) + ": " + std::to_string(imported) + " of " + std::to_string(done.games) +
                    (done.games == 1 ? " game" : " games") + " imported";
  if (imported > 0) out += imported == 1 ? " as " + done.first : " as " + done.first + " to " + done.last;
  if (!done.refused.empty()) {
    out += "; not imported:";
    for (size_t k = 0; k < done.refused.size(); ++k) out += (k ? ", " : " ") + std::to_string(done.refused[k]);
  }
  return out;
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
  PgnFile games;
  if (auto why = ReadFileGames(text, games)) return refuse(*why);
  out.games = static_cast<int>(games.games.size());
  // Game 0 means that none was chosen: several games lead to a question, a single one is taken as
  // game 1 below.
  if (game == 0 && out.games > 1) {
    out.answer = FileImport::Answer::Choose;
    for (size_t k = 0; k < games.games.size() && k < kListedGames; ++k) {
      const PgnGame& g = games.games[k];
      out.text += std::to_string(k + 1) + ". " + Players(g) + (g.damage ? " (cannot be read)" : "") + "\n";
    }
    if (games.games.size() > kListedGames) out.text += "...\n";
    out.text += "all: every game, as " + CollectionName(out.name, 1, out.games) + " to " +
                CollectionName(out.name, out.games, out.games) + "\n";
    return out;
  }
  if (game == 0) game = 1;
  if (game < 0 || game > out.games) {
    return refuse("there is no game " + std::to_string(game) + ": it holds " + std::to_string(out.games));
  }
  const PgnGame& chosen = games.games[static_cast<size_t>(game - 1)];
  if (chosen.damage) return refuse(*chosen.damage);
  // Without leave to replace, an existing game ends the call here with Taken, before ImportGame
  // runs.
  if (!replace && ExistingPart(dir, out.name)) {
    out.answer = FileImport::Answer::Taken;
    return out;
  }
  std::vector<std::string> warnings;
  if (auto why = ImportGame(chosen, game, dir, out.name, replace, warnings)) return refuse(*why);
  out.answer = FileImport::Answer::Opened;
  return out;
}

FileImport ImportPgnFileAll(std::string_view fileName, std::string_view text, bool ask,
                            const std::set<std::string>& replacing, const std::filesystem::path& dir) {
  FileImport out;
  out.name = GameNameForFile(fileName);
  const std::string file(fileName);
  PgnFile games;
  if (auto why = ReadFileGames(text, games)) {
    out.text = file + ": " + *why;
    return out;
  }
  out.games = static_cast<int>(games.games.size());
  // The asking pass lists the taken names of undamaged games only. If there are none, the import
  // goes ahead in the same call.
  if (ask) {
    for (int number = 1; number <= out.games; ++number) {
      const std::string name = CollectionName(out.name, number, out.games);
      if (!games.games[static_cast<size_t>(number - 1)].damage && ExistingPart(dir, name)) out.text += name + "\n";
    }
    if (!out.text.empty()) {
      out.answer = FileImport::Answer::Taken;
      return out;
    }
  }
  // A name taken since the user was asked is kept as well: only a yes replaces a game.
  auto keep = [&](const std::string& name) -> std::optional<std::string> {
    if (replacing.contains(name) || !ExistingPart(dir, name)) return std::nullopt;
    return "a game " + name + " is already here";
  };
  std::vector<std::string> reasons;
  auto report = [&](int number, const std::optional<std::string>& why, const std::vector<std::string>&) {
    if (why) reasons.push_back(NumberedReason(number, *why));
  };
  // Replace can be true for all games because keep has already turned away each existing name that
  // is not in replacing.
  const CollectionImport done = ImportCollection(games, out.name, dir, true, keep, report);
  // One imported game is enough for Opened; the refused ones are told in the text.
  out.answer = done.first.empty() ? FileImport::Answer::Refused : FileImport::Answer::Opened;
  out.text = CollectionSummary(file, done);
  for (size_t k = 0; k < reasons.size() && k < kListedGames; ++k) out.text += "\n" + reasons[k];
  if (reasons.size() > kListedGames) out.text += "\n...";
  return out;
}

}  // namespace chessrec::pgn
