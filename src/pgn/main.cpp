// chessrec-pgn [FOLDER/]NAME... [-o FILE] [--tag NAME=VALUE ...]: saved games with their lines
// and notes as PGN, in the order named. Reads the games' files only; the PGN goes to FILE or to
// standard output. With --import or --list it reads PGN instead (import_command.h); with
// --analyse an engine annotates every move (analyse_command.h).
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "pgn/analyse_command.h"
#include "pgn/import_command.h"
#include "pgn/pgn_reader.h"
#include "pgn/saved_game.h"
#include "platform/dos_names.h"

namespace fs = std::filesystem;
using namespace chessrec;

namespace {

#ifndef CHESSREC_VERSION
#define CHESSREC_VERSION "0"
#endif

constexpr const char* kUsage =
    "usage: chessrec-pgn [FOLDER/]NAME... [-o FILE] [--tag NAME=VALUE ...]\n"
    "       chessrec-pgn --import FILE NAME [--game N] [--force]\n"
    "       chessrec-pgn --import FILE --all [--force]\n"
    "       chessrec-pgn --list FILE\n"
    "       chessrec-pgn --analyse [--depth N | --nodes N | --movetime MS] [--engine PATH]\n"
    "                    [FOLDER/]NAME... [-o FILE] [--tag NAME=VALUE ...]\n"
    "Writes the chessrec game NAME (NAME.GAM, NAME.HBD and the notes directory\n"
    "NAME, in FOLDER or the current directory) as PGN to FILE or to standard output;\n"
    "several games one after another, in the order named.\n"
    "  -o FILE          write the PGN to FILE\n"
    "  --tag NAME=VALUE set a tag of the main game of each (repeatable)\n"
    "  --import FILE    make game N (from 1, --game N) of a PGN file into the game\n"
    "                   NAME in the current directory; --force replaces one there\n"
    "  --all            import every game of FILE, each named from FILE's name\n"
    "                   and its number (club.pgn: CLUB0001, CLUB0002 ...)\n"
    "  --list FILE      show the games of a PGN file\n"
    "                   FILE - is standard input\n"
    "  --analyse        let a chess engine annotate every move: its evaluation,\n"
    "                   $6/$2/$4 for an inaccuracy, mistake or blunder, and its\n"
    "                   better line after each mistake and blunder; it searches\n"
    "                   to --depth N (12 unless given), --nodes N or --movetime MS\n"
    "  --engine PATH    the engine (a UCI program); else CHESSREC_ENGINE, else\n"
    "                   stockfish on the PATH or in /usr/games\n"
    "  --help           show this text\n"
    "  --version        show the version\n";

int Fail(const std::string& message) {
  std::cerr << "chessrec-pgn: " << message << "\n";
  return 1;
}

// The output, full as weakly_canonical gives it, must never land on the game's own files in
// folder, whose full name is here.
bool IsGameFile(const fs::path& full, const fs::path& here, const std::string& base) {
  const std::string name = UpperAscii(full.filename().string());
  const std::string upperBase = UpperAscii(base);
  if (full.parent_path() == here && (name == upperBase + ".GAM" || name == upperBase + ".HBD" || name == upperBase)) {
    return true;
  }
  // Anything inside the notes directory.
  for (fs::path p = full.parent_path(); !p.empty() && p != here; p = p.parent_path()) {
    if (p.parent_path() == here) return UpperAscii(p.filename().string()) == upperBase;
    if (p == p.parent_path()) break;
  }
  return false;
}

// Why a file could not be read, from the failed call's errno.
std::string Reason(int err) { return err ? std::strerror(err) : "read error"; }

// A tag name as PGN writes one: letters, digits and underscores.
bool ValidTagName(const std::string& name) {
  if (name.empty() || name.size() > 255) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

// A value PGN can hold on its tag's line; a result is one of the four, as the movetext ends with it.
bool ValidTagValue(const std::string& name, const std::string& value) {
  if (name == "Result") return IsResult(value);
  for (char c : value) {
    if (std::iscntrl(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (pgn::IsImportCommand(args)) return pgn::ImportCommand(args, kUsage);
  std::vector<std::string> names;
  std::string output;
  bool haveOutput = false;
  TagList given;
  pgn::AnalyseOptions analyse;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    bool bad = false;
    if (pgn::TakeAnalyseOption(argc, argv, i, analyse, &bad)) {
      if (!bad) continue;
      std::cerr << kUsage;
      return 2;
    }
    if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--version") {
      std::cout << "chessrec-pgn " << CHESSREC_VERSION << "\n";
      return 0;
    }
    if (arg == "-o") {
      if (i + 1 >= argc || haveOutput) {
        std::cerr << kUsage;
        return 2;
      }
      output = argv[++i];
      haveOutput = true;
    } else if (arg == "--tag") {
      const std::string t = i + 1 < argc ? argv[++i] : "";
      const size_t eq = t.find('=');
      if (eq == 0 || eq == std::string::npos || !ValidTagName(t.substr(0, eq)) ||
          !ValidTagValue(t.substr(0, eq), t.substr(eq + 1))) {
        std::cerr << kUsage;
        return 2;
      }
      given.emplace_back(t.substr(0, eq), t.substr(eq + 1));
    } else if (!(arg.size() > 1 && arg[0] == '-')) {
      names.push_back(arg);
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  if (names.empty() || (haveOutput && output.empty()) || (analyse.optionGiven && !analyse.wanted)) {
    std::cerr << kUsage;
    return 2;
  }
  pgn::GameAnalysis analysis;
  if (analyse.wanted) {
    if (auto why = analysis.Start(analyse)) return Fail(*why);
    // A tag the user gives wins over the engine's name.
    const bool named = std::any_of(given.begin(), given.end(), [](const auto& t) { return t.first == "Annotator"; });
    if (!named) given.emplace_back("Annotator", analysis.EngineName());
  }
  // Every game is read and exported before anything is written: one that fails writes nothing.
  std::vector<pgn::SavedGame> games(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    pgn::MoveAnnotator* annotator = analyse.wanted ? &analysis.For(names[i], i + 1, names.size()) : nullptr;
    if (auto why = pgn::ExportSavedGame(names[i], games[i], given, annotator)) return Fail(*why);
    if (annotator) analysis.Done();
  }

  if (haveOutput) {
    std::error_code ec;
    const bool exists = fs::exists(output, ec);
    const fs::path full = fs::weakly_canonical(fs::absolute(output, ec), ec);
    const bool named = !ec;
    // Games mostly share their folder: its full name is found once.
    std::map<fs::path, std::optional<fs::path>> fullFolders;
    for (const pgn::SavedGame& g : games) {
      const bool sameFile =
          exists && (fs::equivalent(output, g.gamFile, ec) || (g.hbdFile && fs::equivalent(output, *g.hbdFile, ec)));
      auto [at, added] = fullFolders.try_emplace(g.folder);
      if (added) {
        std::error_code fe;
        fs::path here = fs::weakly_canonical(fs::absolute(g.folder, fe), fe);
        if (!fe) at->second = std::move(here);
      }
      if (sameFile || (named && at->second && IsGameFile(full, *at->second, g.base))) {
        return Fail("will not write over the game's own files: " + output);
      }
    }
    errno = 0;
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    for (const pgn::SavedGame& g : games) out << g.result.pgn;
    out.close();
    if (!out) return Fail(output + ": cannot write: " + Reason(errno));
  } else {
    for (const pgn::SavedGame& g : games) std::cout << g.result.pgn;
    std::cout.flush();
    if (!std::cout) return Fail("standard output: cannot write: " + Reason(errno));
  }
  // With several games each warning names its game.
  for (size_t i = 0; i < games.size(); ++i) {
    const std::string game = games.size() > 1 ? names[i] + ": " : "";
    for (const std::string& w : games[i].result.warnings) std::cerr << "chessrec-pgn: warning: " << game << w << "\n";
  }
  return 0;
}
