// chessrec-pgn NAME [-o FILE]: a saved game with its lines and notes as PGN.
// Reads the game's files only; the PGN goes to FILE or to standard output.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "files/game_image.h"
#include "pgn/exporter.h"
#include "pgn/game_files.h"

namespace fs = std::filesystem;
using namespace chessrec;

namespace {

constexpr const char* kUsage =
    "usage: chessrec-pgn NAME [-o FILE]\n"
    "Writes the chessrec game NAME (NAME.GAM, NAME.HBD and the notes directory\n"
    "NAME in the current directory) as PGN to FILE or to standard output.\n";

int Fail(const std::string& message) {
  std::cerr << "chessrec-pgn: " << message << "\n";
  return 1;
}

// The output must never land on the game's own files.
bool IsGameFile(const fs::path& out, const std::string& base) {
  std::error_code ec;
  const fs::path full = fs::weakly_canonical(fs::absolute(out, ec), ec);
  if (ec) return false;
  const fs::path here = fs::weakly_canonical(fs::current_path(ec), ec);
  if (ec) return false;
  std::string name = full.filename().string();
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string upperBase = base;
  for (char& c : upperBase) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (full.parent_path() == here &&
      (name == upperBase + ".GAM" || name == upperBase + ".HBD" || name == upperBase)) {
    return true;
  }
  // Anything inside the notes directory.
  for (fs::path p = full.parent_path(); !p.empty() && p != here; p = p.parent_path()) {
    if (p.parent_path() == here) {
      std::string dir = p.filename().string();
      for (char& c : dir) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return dir == upperBase;
    }
    if (p == p.parent_path()) break;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::string name;
  std::string output;
  bool haveName = false;
  bool haveOutput = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "-o") {
      if (i + 1 >= argc || haveOutput) {
        std::cerr << kUsage;
        return 2;
      }
      output = argv[++i];
      haveOutput = true;
    } else if (!haveName && !(arg.size() > 1 && arg[0] == '-')) {
      name = arg;
      haveName = true;
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  if (!haveName || (haveOutput && output.empty())) {
    std::cerr << kUsage;
    return 2;
  }
  if (auto why = pgn::CheckGameName(name)) return Fail("bad game name \"" + name + "\": " + *why);

  const std::string base = pgn::GameBase(name);
  const auto gamFile = pgn::FindNoCase(".", base + ".GAM");
  if (!gamFile || !fs::is_regular_file(*gamFile)) return Fail("no game " + base + ".GAM here");
  // One byte more than a game file holds tells a longer file from a good one.
  const auto gam = pgn::ReadBytes(*gamFile, kGameFileBytes + 1);
  if (!gam) return Fail(gamFile->filename().string() + " cannot be read");

  std::vector<std::string> warnings;
  std::vector<uint8_t> hbd;
  const auto hbdFile = pgn::FindNoCase(".", base + ".HBD");
  const bool hbdPresent = hbdFile && fs::is_regular_file(*hbdFile);
  if (hbdPresent) {
    auto bytes = pgn::ReadBytes(*hbdFile, static_cast<size_t>(kLineCount) * kLineCells * kLineFileRecordBytes);
    if (!bytes) return Fail(hbdFile->filename().string() + " cannot be read");
    hbd = std::move(*bytes);
  } else {
    warnings.push_back("no line file " + base + ".HBD: every line starts from the initial position");
  }

  auto game = std::make_unique<GameImage>();
  if (auto err = ParseGame(*gam, hbd, hbdPresent, *game)) {
    return Fail(gamFile->filename().string() + " is not a good game: " + *err);
  }

  pgn::NotesMap notes;
  if (const auto dir = pgn::FindNoCase(".", base)) {
    if (fs::is_directory(*dir)) {
      notes = pgn::ReadNotes(*dir, warnings);
    } else {
      warnings.push_back("notes directory " + dir->filename().string() + " is not a directory");
    }
  }

  const pgn::ExportResult result = pgn::ExportPgn(*game, notes);
  warnings.insert(warnings.end(), result.warnings.begin(), result.warnings.end());

  if (haveOutput) {
    std::error_code ec;
    const bool sameFile = fs::exists(output, ec) &&
                          (fs::equivalent(output, *gamFile, ec) ||
                           (hbdPresent && fs::equivalent(output, *hbdFile, ec)));
    if (sameFile || IsGameFile(output, base)) {
      return Fail("will not write over the game's own files: " + output);
    }
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << result.pgn;
    out.close();
    if (!out) return Fail("cannot write " + output);
  } else {
    std::cout << result.pgn;
    std::cout.flush();
    if (!std::cout) return Fail("cannot write the PGN");
  }
  for (const std::string& w : warnings) std::cerr << "chessrec-pgn: warning: " << w << "\n";
  return 0;
}
