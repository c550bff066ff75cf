#include "pgn/game_files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "files/game_file.h"

namespace chessrec::pgn {
namespace fs = std::filesystem;
namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Letters, digits and the marks the original file system allowed in a name.
bool NameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (std::isalnum(u)) return u < 128;
  static const std::string marks = "!#$%&'()-@^_`{}~";
  return marks.find(c) != std::string::npos;
}

bool DeviceName(const std::string& base) {
  static const std::array<const char*, 5> plain = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
  const std::string b = Upper(base);
  for (const char* d : plain) {
    if (b == d) return true;
  }
  return b.size() == 4 && (b.starts_with("COM") || b.starts_with("LPT")) && b[3] >= '1' &&
         b[3] <= '9';
}

// A notes file needs at most 100 lines beyond what it holds per visit; far
// more than any editor session leaves is not read.
constexpr size_t kNotesLimit = 1 << 20;

}  // namespace

std::optional<std::string> CheckGameName(const std::string& name) {
  // The recorder's own rule decides; what follows only says why a name fails it.
  if (CheckFileName(name)) return std::nullopt;
  if (name.empty()) return "the game name is empty";
  const size_t dot = name.find('.');
  const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8) return "the name before the dot must have 1 to 8 characters";
  if (ext.size() > 3) return "the extension may have at most 3 characters";
  for (char c : base + ext) {
    if (!NameChar(c)) {
      return std::string("the character '") + c + "' is not allowed in a game name";
    }
  }
  if (DeviceName(base)) return "\"" + base + "\" is the name of a device";
  return "the recorder does not take it as a game name";
}

std::string GameBase(const std::string& name) { return name.substr(0, name.find('.')); }

std::optional<std::vector<uint8_t>> ReadBytes(const fs::path& file, size_t limit) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes(limit);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(limit));
  if (in.bad()) return std::nullopt;
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

NotesMap ReadNotes(const fs::path& dir, std::vector<std::string>& warnings) {
  NotesMap notes;
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    files.push_back(it->path());
  }
  if (ec) {
    warnings.push_back("notes directory " + dir.string() + " cannot be read: " + ec.message());
    return notes;
  }
  // Upper-case names first, as the recorder creates them: they win a tie.
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    const std::string fa = a.filename().string(), fb = b.filename().string();
    const bool ua = fa == Upper(fa), ub = fb == Upper(fb);
    return ua != ub ? ua : fa < fb;
  });
  for (const fs::path& file : files) {
    const std::string name = file.filename().string();
    const auto key = ParseNotesFileName(name);
    if (!key || notes.contains(*key)) continue;
    if (!fs::is_regular_file(file, ec)) continue;
    errno = 0;
    const auto bytes = ReadBytes(file, kNotesLimit);
    if (!bytes) {
      warnings.push_back("notes file " + file.string() + " cannot be read: " +
                         (errno ? std::strerror(errno) : "read error"));
      continue;
    }
    if (auto text = NotesText(*bytes)) notes[*key] = NoteFile{name, *text};
  }
  return notes;
}

}  // namespace chessrec::pgn
