#include "pgn/game_place.h"

#include <array>
#include <system_error>
#include <vector>

#include "pgn/game_files.h"
#include "platform/dos_files.h"

namespace chessrec::pgn {
namespace fs = std::filesystem;
namespace {

std::array<std::string, 3> Parts(const std::string& name) { return {name + ".GAM", name + ".HBD", name}; }

constexpr std::size_t kPartLimit = 1 << 20;  // far more than a node or line file holds

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && UpperAscii(a) == UpperAscii(b);
}

// Every other spelling of a part the import replaces: the one found first takes the part's own
// name (the bytes stay until the save replaces them), any further one goes, so the game is one
// whatever the case.
std::optional<std::string> OneSpelling(const fs::path& dir, const std::string& part) {
  std::error_code ec;
  std::vector<fs::path> others;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (n != part && SameIgnoringCase(n, part)) others.push_back(it->path());
  }
  for (const fs::path& other : others) {
    if (!fs::exists(fs::symlink_status(dir / part, ec))) {
      fs::rename(other, dir / part, ec);
    } else {
      fs::remove_all(other, ec);
    }
    if (ec) return "cannot replace " + other.filename().string() + ": " + ec.message();
  }
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> ExistingPart(const fs::path& dir, const std::string& name) {
  for (const std::string& part : Parts(name)) {
    if (auto found = FindNoCase(dir, part)) return found;
  }
  return std::nullopt;
}

std::optional<std::string> PlaceGame(const fs::path& staging, const fs::path& dir, const std::string& name) {
  const DosFolder folder(dir);
  const auto parts = Parts(name);
  for (const std::string& part : parts)
    if (auto why = OneSpelling(dir, part)) return why;
  SaveRequest request;
  for (int k = 0; k < 2; ++k) {
    StagedFile f;
    const auto bytes = ReadBytes(staging / parts[static_cast<std::size_t>(k)], kPartLimit);
    if (!bytes) return "cannot read the recorded " + parts[static_cast<std::size_t>(k)];
    if (folder.Resolve(parts[static_cast<std::size_t>(k)], f.target) != 0) return "bad game name " + name;
    f.bytes = *bytes;
    request.files.push_back(std::move(f));
  }
  if (folder.Resolve(name, request.notesFolder) != 0) return "bad game name " + name;
  std::error_code ec;
  const fs::path notes = staging / name;
  const bool haveNotes = fs::is_directory(fs::symlink_status(notes, ec));
  // The new game's notes, or none: the old game's notes go with it.
  if (haveNotes || fs::is_directory(fs::symlink_status(request.notesFolder, ec))) {
    StagedFolder staged;
    if (haveNotes) staged.sources.push_back(notes);
    staged.target = request.notesFolder;
    request.notes = staged;
  }
  request.lockHeld = true;
  request.importing = true;
  const SaveResult r = SaveFiles(dir, request);
  if (r.code) return "cannot put " + name + " in place: " + (r.reason.empty() ? "error" : r.reason);
  return std::nullopt;
}

}  // namespace chessrec::pgn
