#include "pgn/game_place.h"

#include <algorithm>
#include <array>
#include <system_error>
#include <vector>

#include "pgn/game_files.h"
#include "platform/dos_files.h"
#include "platform/dos_names.h"

namespace chessrec::pgn {
namespace fs = std::filesystem;
namespace {

using Parts = std::array<std::string, 3>;

Parts PartsOf(const std::string& name) { return {name + ".GAM", name + ".HBD", name}; }

// The entries of dir that are one of the parts in some case, with the part each is: one reading
// of the folder for all three.
std::vector<std::pair<std::size_t, std::string>> Spellings(const fs::path& dir, const Parts& parts) {
  std::vector<std::pair<std::size_t, std::string>> found;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    const std::string upper = UpperAscii(n);
    for (std::size_t k = 0; k < parts.size(); ++k) {
      if (upper == UpperAscii(parts[k])) found.emplace_back(k, n);
    }
  }
  // Part by part, each in the folder's order.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return found;
}

// Every other spelling of a part the import replaces: the one found first takes the part's own
// name (the bytes stay until the save replaces them), any further one goes, so the game is one
// whatever the case.
std::optional<std::string> OneSpelling(const fs::path& dir, const Parts& parts) {
  std::error_code ec;
  for (const auto& [k, n] : Spellings(dir, parts)) {
    const std::string& part = parts[k];
    if (n == part) continue;
    const fs::path other = dir / n;
    if (!fs::exists(fs::symlink_status(dir / part, ec))) {
      fs::rename(other, dir / part, ec);
    } else {
      fs::remove_all(other, ec);
    }
    if (ec) return "cannot replace " + n + ": " + ec.message();
  }
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> ExistingPart(const fs::path& dir, const std::string& name) {
  // Each part as a look-up by name would find it: its spelling taken first, in the order of the parts.
  const Parts parts = PartsOf(name);
  std::array<std::optional<std::string>, 3> taken;
  for (const auto& [k, n] : Spellings(dir, parts)) {
    if (!taken[k] || TakenFirst(n, *taken[k])) taken[k] = n;
  }
  for (const std::optional<std::string>& n : taken) {
    if (n) return dir / *n;
  }
  return std::nullopt;
}

std::optional<std::string> PlaceGame(const RecordedGame& game, const fs::path& dir, const std::string& name) {
  const Parts parts = PartsOf(name);
  for (const std::string& part : parts)
    if (!ValidDosComponent(part)) return "bad game name " + name;
  if (auto why = OneSpelling(dir, parts)) return why;
  // Each part is now there in its own spelling or not at all: where a look-up by name puts it,
  // with no reading of the folder again.
  std::error_code ec;
  auto target = [&](const std::string& part) {
    return fs::exists(fs::symlink_status(dir / part, ec)) ? dir / part : dir / UpperAscii(part);
  };
  SaveRequest request;
  for (const std::vector<uint8_t>* bytes : {&game.gam, &game.hbd}) {
    StagedFile f;
    f.target = target(parts[request.files.size()]);
    f.bytes = *bytes;
    request.files.push_back(std::move(f));
  }
  request.notesFolder = target(name);
  // The new game's notes, or none: the old game's notes go with it.
  if (!game.notes.empty() || fs::is_directory(fs::symlink_status(request.notesFolder, ec))) {
    StagedFolder staged;
    staged.given = game.notes;
    staged.target = request.notesFolder;
    request.notes = staged;
  }
  request.lockHeld = true;
  // The importer syncs the folder once it has let go of the name.
  request.callerSyncs = true;
  const SaveResult r = SaveFiles(dir, request);
  if (r.code) return "cannot put " + name + " in place: " + (r.reason.empty() ? "error" : r.reason);
  return std::nullopt;
}

}  // namespace chessrec::pgn
