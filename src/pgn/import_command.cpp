/*
 * Turns the words of a command line into one of three runs: listing the games of a PGN file,
 * importing one game under a given name, or importing every game. The arguments are judged as a
 * whole first; then the text is read within a size bound, parsed, and handed on with the current
 * directory as the target. The list and the summary go to standard output, while errors, warnings
 * and progress go to standard error. A failure travels up as an empty optional with the error
 * string filled, until a run function turns it into exit status 1.
 */
#include "pgn/import_command.h"

#include <cctype>
#include <fstream>
#include <iostream>
#include <optional>

#include "pgn/file_import.h"
#include "pgn/game_files.h"
#include "pgn/importer.h"
#include "pgn/pgn_reader.h"
#include "platform/dos_names.h"

namespace chessrec::pgn {
namespace {

// Gives back 1 so a caller can return it directly; List also calls it for the printing alone.
int Fail(const std::string& message) {
  std::cerr << "chessrec-pgn: " << message << "\n";
  return 1;
}

// The whole text of a PGN file, or of standard input for "-".
std::optional<std::string> ReadPgnText(const std::string& file, std::string& error) {
  std::string text;
  // Stops as soon as the text passes the limit, so endless input costs at most one buffer more
  // than that.
  auto slurp = [&](std::istream& in) {
    char buffer[1 << 16];
    // A short last read puts the stream in a failed state though its bytes arrived, and gcount
    // saves them: 70000 bytes come as 65536 and then 4464.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
      text.append(buffer, static_cast<size_t>(in.gcount()));
      if (text.size() > kMaxPgnBytes) return false;
    }
    // The end of the input sets the end and fail flags but not bad, so only a real read error
    // counts here.
    return !in.bad();
  };
  bool ok = false;
  if (file == "-") {
    ok = slurp(std::cin);
  } else {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      error = "cannot read " + file;
      return std::nullopt;
    }
    ok = slurp(in);
  }
  // Tested before ok, because slurp answers false for too much text as well and that would be
  // reported as unreadable.
  if (text.size() > kMaxPgnBytes) {
    error = file + " is larger than " + std::to_string(kMaxPgnBytes >> 20) + " MB";
    return std::nullopt;
  }
  if (!ok) {
    error = "cannot read " + file;
    return std::nullopt;
  }
  return text;
}

std::string FileName(const std::string& file) { return file == "-" ? std::string("standard input") : file; }

std::optional<PgnFile> ReadGames(const std::string& file, std::string& error, const PgnReading& how = {}) {
  const auto text = ReadPgnText(file, error);
  if (!text) return std::nullopt;
  PgnFile games;
  if (auto why = ReadPgn(*text, games, how)) {
    error = FileName(file) + ": " + *why;
    return std::nullopt;
  }
  return games;
}

// Half-moves of the main line only; those inside variations are not counted.
int MainLineMoves(const PgnGame& g) { return static_cast<int>(g.main.moves.size()); }

int List(const std::string& file) {
  std::string error;
  // A damaged game keeps its line, so the numbers of the others stay those --game takes.
  const auto games = ReadGames(file, error, {.keepDamaged = true});
  if (!games) return Fail(error);
  int number = 0;
  std::vector<std::string> damaged;
  for (const PgnGame& g : games->games) {
    std::cout << ++number << "\t" << g.Tag("White").value_or("?") << "\t" << g.Tag("Black").value_or("?") << "\t";
    if (g.damage) {
      std::cout << "cannot be read\n";
      damaged.push_back(FileName(file) + ": " + *g.damage);
      continue;
    }
    std::cout << g.Tag("Result").value_or(g.result) << "\t" << MainLineMoves(g)
              << (MainLineMoves(g) == 1 ? " move\t" : " moves\t") << g.VariationCount()
              << (g.VariationCount() == 1 ? " variation\n" : " variations\n");
  }
  // Text still in the buffer has not failed yet, so the stream is flushed before it is tested.
  std::cout.flush();
  if (!std::cout) return Fail("cannot write the list");
  for (const std::string& d : damaged) Fail(d);
  return damaged.empty() ? 0 : 1;
}

// number must be 1 or more, as the game is taken at index number - 1; ImportCommand sees to that.
int Import(const std::string& file, const std::string& name, int number, bool force) {
  if (auto why = CheckGameName(name)) return Fail("bad game name \"" + name + "\": " + *why);
  const std::string base = UpperAscii(GameBase(name));
  std::string error;
  // The games after the one asked for are not read; a damaged one before it keeps its place.
  const auto games = ReadGames(file, error, {.lastGame = number, .keepDamaged = true});
  if (!games) return Fail(error);
  const int count = static_cast<int>(games->games.size());
  // Reading stops at the game asked for, so count falls short only when the file ran out, and it
  // is then the file's true total.
  if (number > count) {
    return Fail("there is no game " + std::to_string(number) + " in " + FileName(file) + ": it holds " +
                std::to_string(count));
  }
  std::vector<std::string> warnings;
  const PgnGame& game = games->games[static_cast<size_t>(number - 1)];
  if (game.damage) return Fail(FileName(file) + ": " + *game.damage);
  if (auto err = ImportGame(game, number, ".", base, force, warnings)) return Fail(*err);
  for (const std::string& w : warnings) std::cerr << "chessrec-pgn: warning: " << w << "\n";
  return 0;
}

constexpr int kProgressEvery = 100;  // games between two progress lines of a long file

int ImportAll(const std::string& file, bool force) {
  std::string error;
  const auto games = ReadGames(file, error, {.keepDamaged = true});
  if (!games) return Fail(error);
  const int count = static_cast<int>(games->games.size());
  const std::string base = GameNameForFile(file == "-" ? std::string("GAME") : file);
  auto report = [&](int number, const std::optional<std::string>& why, const std::vector<std::string>& warnings) {
    for (const std::string& w : warnings) std::cerr << "chessrec-pgn: warning: " << w << "\n";
    if (why) std::cerr << "chessrec-pgn: " << NumberedReason(number, *why) << "\n";
    // With 250 games this prints at 100 and 200; with 200 only at 100, as the summary follows the
    // last game anyway.
    if (count > kProgressEvery && number % kProgressEvery == 0 && number < count) {
      std::cerr << "chessrec-pgn: " << number << " of " << count << " games done\n";
    }
  };
  const CollectionImport done = ImportCollection(*games, base, ".", force, nullptr, report);
  std::cout << CollectionSummary(FileName(file), done) << "\n";
  std::cout.flush();
  // One refused game is enough for status 1, even though the others are in place.
  return done.refused.empty() && std::cout ? 0 : 1;
}

}  // namespace

bool IsImportCommand(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--import" || a == "--list") return true;
  }
  return false;
}

// The loop only collects, and combinations are judged after it, so the options may come in any
// order.
int ImportCommand(const std::vector<std::string>& args, const char* usage) {
  auto wrong = [&] {
    std::cerr << usage;
    return 2;
  };
  std::string name, importFile, listFile;
  bool haveName = false, haveImport = false, haveList = false, force = false, all = false;
  int game = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool more = i + 1 < args.size();
    if (arg == "--import") {
      // The next word is taken as the file whatever it looks like, even with a leading dash.
      if (!more || haveImport) return wrong();
      importFile = args[++i];
      haveImport = true;
    } else if (arg == "--list") {
      if (!more || haveList) return wrong();
      listFile = args[++i];
      haveList = true;
    } else if (arg == "--game") {
      // game doubles as the mark that --game was given, which works because the number 0 is
      // refused below.
      if (!more || game) return wrong();
      const std::string& n = args[++i];
      // Six digits at most keep stoi within an int; a sign or a blank fails the digit test.
      if (n.empty() || n.size() > 6 || n.find_first_not_of("0123456789") != std::string::npos) return wrong();
      game = std::stoi(n);
      if (game < 1) return wrong();
    } else if (arg == "--force") {
      force = true;
    } else if (arg == "--all") {
      all = true;
    } else if (!haveName && !(arg.size() > 1 && arg[0] == '-')) {
      name = arg;
      haveName = true;
    } else {
      return wrong();
    }
  }
  if (haveList) {
    if (haveImport || haveName || game || force || all) return wrong();
    return List(listFile);
  }
  // From here an import file is taken for granted: IsImportCommand must have accepted these same
  // arguments, as haveImport is not looked at again.
  if (all) {
    if (haveName || game) return wrong();
    return ImportAll(importFile, force);
  }
  if (!haveName) return wrong();
  return Import(importFile, name, game ? game : 1, force);
}

}  // namespace chessrec::pgn
