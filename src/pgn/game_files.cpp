#include "pgn/game_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "files/game_file.h"
#include "platform/dos_files.h"
#include "platform/dos_names.h"

namespace chessrec::pgn {
namespace fs = std::filesystem;
namespace {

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
    if (!DosNameChar(c)) {
      return std::string("the character '") + c + "' is not allowed in a game name";
    }
  }
  if (IsDosDevice(base)) return "\"" + base + "\" is the name of a device";
  return "the recorder does not take it as a game name";
}

std::string GameBase(const std::string& name) { return name.substr(0, name.find('.')); }

std::optional<std::vector<uint8_t>> ReadBytes(const fs::path& file, size_t limit) {
  // The program's own open rules: a plain file, not through a link, never waited on. No folder
  // lies between the file and its own folder, so none is looked at for a link.
  int fd = -1;
  struct stat st {};
  if (OpenPlainFile({}, file, O_RDONLY, fd, &st) != 0) {
    if (errno == 0) errno = EINVAL;
    return std::nullopt;
  }
  const bool regular = S_ISREG(st.st_mode);
  // A regular file is read in one go up to its size; a short read of one is its end.
  std::vector<uint8_t> bytes(std::min(limit, regular ? static_cast<size_t>(st.st_size) + 1 : size_t{4096}));
  size_t got = 0;
  bool failed = false;
  while (got < limit) {
    if (got == bytes.size()) bytes.resize(std::min(limit, 2 * bytes.size()));
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    const bool whole = static_cast<size_t>(n) == bytes.size() - got;
    got += static_cast<size_t>(n);
    if (regular && !whole) break;
  }
  const int err = errno;
  ::close(fd);
  if (failed) {
    errno = err;  // the reason the read failed, for the caller to name
    return std::nullopt;
  }
  bytes.resize(got);
  return bytes;
}

NotesMap ReadNotes(const fs::path& dir, std::vector<std::string>& warnings,
                   std::optional<std::vector<std::string>>* listed) {
  NotesMap notes;
  std::error_code ec;
  std::vector<fs::directory_entry> files;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) files.push_back(*it);
  if (ec) {
    warnings.push_back("notes directory " + dir.string() + " cannot be read: " + ec.message());
    return notes;
  }
  // Upper-case names first, as the recorder creates them: they win a tie.
  std::vector<std::string> names;
  names.reserve(files.size());
  for (const fs::directory_entry& e : files) names.push_back(e.path().filename().string());
  std::vector<size_t> byName(files.size());
  for (size_t i = 0; i < byName.size(); ++i) byName[i] = i;
  std::sort(byName.begin(), byName.end(), [&](size_t a, size_t b) { return TakenFirst(names[a], names[b]); });
  if (listed) *listed = names;
  for (const size_t i : byName) {
    const fs::directory_entry& entry = files[i];
    const fs::path& file = entry.path();
    const std::string& name = names[i];
    const auto key = ParseNotesFileName(name);
    if (!key || notes.contains(*key)) continue;
    // The kind the listing gave: no further look at the file unless it is a link.
    if (!entry.is_regular_file(ec)) continue;
    errno = 0;
    const auto bytes = ReadBytes(file, kNotesLimit);
    if (!bytes) {
      warnings.push_back("notes file " + file.string() +
                         " cannot be read: " + (errno ? std::strerror(errno) : "read error"));
      continue;
    }
    if (auto text = NotesText(*bytes)) notes[*key] = NoteFile{name, *text};
  }
  return notes;
}

}  // namespace chessrec::pgn
