// chessrec-pgn [FOLDER/]NAME [-o FILE]: a saved game with its lines and notes as PGN.
// Reads the game's files only; the PGN goes to FILE or to standard output.
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "pgn/saved_game.h"

namespace fs = std::filesystem;
using namespace chessrec;

namespace {

#ifndef CHESSREC_VERSION
#define CHESSREC_VERSION "0"
#endif

constexpr const char* kUsage =
    "usage: chessrec-pgn [FOLDER/]NAME [-o FILE]\n"
    "Writes the chessrec game NAME (NAME.GAM, NAME.HBD and the notes directory\n"
    "NAME, in FOLDER or the current directory) as PGN to FILE or to standard output.\n"
    "  -o FILE     write the PGN to FILE\n"
    "  --help      show this text\n"
    "  --version   show the version\n";

int Fail(const std::string& message) {
  std::cerr << "chessrec-pgn: " << message << "\n";
  return 1;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The output must never land on the game's own files in folder.
bool IsGameFile(const fs::path& out, const fs::path& folder, const std::string& base) {
  std::error_code ec;
  const fs::path full = fs::weakly_canonical(fs::absolute(out, ec), ec);
  if (ec) return false;
  const fs::path here = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  if (ec) return false;
  const std::string name = Upper(full.filename().string());
  const std::string upperBase = Upper(base);
  if (full.parent_path() == here &&
      (name == upperBase + ".GAM" || name == upperBase + ".HBD" || name == upperBase)) {
    return true;
  }
  // Anything inside the notes directory.
  for (fs::path p = full.parent_path(); !p.empty() && p != here; p = p.parent_path()) {
    if (p.parent_path() == here) return Upper(p.filename().string()) == upperBase;
    if (p == p.parent_path()) break;
  }
  return false;
}

// Why a file could not be read, from the failed call's errno.
std::string Reason(int err) { return err ? std::strerror(err) : "read error"; }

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
  pgn::SavedGame saved;
  if (auto why = pgn::ExportSavedGame(name, saved)) return Fail(*why);
  const pgn::ExportResult& result = saved.result;

  if (haveOutput) {
    std::error_code ec;
    const bool sameFile = fs::exists(output, ec) &&
                          (fs::equivalent(output, saved.gamFile, ec) ||
                           (saved.hbdFile && fs::equivalent(output, *saved.hbdFile, ec)));
    if (sameFile || IsGameFile(output, saved.folder, saved.base)) {
      return Fail("will not write over the game's own files: " + output);
    }
    errno = 0;
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << result.pgn;
    out.close();
    if (!out) return Fail(output + ": cannot write: " + Reason(errno));
  } else {
    std::cout << result.pgn;
    std::cout.flush();
    if (!std::cout) return Fail("standard output: cannot write: " + Reason(errno));
  }
  for (const std::string& w : result.warnings) std::cerr << "chessrec-pgn: warning: " << w << "\n";
  return 0;
}
