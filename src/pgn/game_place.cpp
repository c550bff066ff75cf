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

std::optional<std::string> PlaceGame(const RecordedGame& game, const fs::path& dir, const std::string& name) {
  const DosFolder folder(dir);
  const auto parts = Parts(name);
  for (const std::string& part : parts)
    if (auto why = OneSpelling(dir, part)) return why;
  SaveRequest request;
  for (const std::vector<uint8_t>* bytes : {&game.gam, &game.hbd}) {
    StagedFile f;
    if (folder.Resolve(parts[request.files.size()], f.target) != 0) return "bad game name " + name;
    f.bytes = *bytes;
    request.files.push_back(std::move(f));
  }
  if (folder.Resolve(name, request.notesFolder) != 0) return "bad game name " + name;
  std::error_code ec;
  // The new game's notes, or none: the old game's notes go with it.
  if (!game.notes.empty() || fs::is_directory(fs::symlink_status(request.notesFolder, ec))) {
    StagedFolder staged;
    staged.given = game.notes;
    staged.target = request.notesFolder;
    request.notes = staged;
  }
  request.lockHeld = true;
  const SaveResult r = SaveFiles(dir, request);
  if (r.code) return "cannot put " + name + " in place: " + (r.reason.empty() ? "error" : r.reason);
  return std::nullopt;
}

}  // namespace chessrec::pgn
