/*
 * Puts a game written whole in a staging folder into its directory by renames. PlaceGame first
 * moves old parts of that name into a subfolder of staging, then renames the new ones in, and Undo
 * reverses the recorded moves on failure. After success the old parts still lie in staging, so the
 * caller must remove it.
 */
#include "pgn/game_place.h"

#include <array>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/dos_files.h"

namespace chessrec::pgn {
namespace fs = std::filesystem;
namespace {

std::array<std::string, 3> Parts(const std::string& name) { return {name + ".GAM", name + ".HBD", name}; }

struct Moved {
  fs::path from, to;
};

// Undone in the opposite order; what cannot be undone is left where it is.
void Undo(std::vector<Moved>& moved) {
  std::error_code ec;
  for (auto it = moved.rbegin(); it != moved.rend(); ++it) fs::rename(it->to, it->from, ec);
  moved.clear();
}

}  // namespace

std::optional<fs::path> ExistingPart(const fs::path& dir, const std::string& name) {
  for (const std::string& part : Parts(name)) {
    if (auto found = FindNoCase(dir, part)) return found;
  }
  return std::nullopt;
}

std::optional<std::string> PlaceGame(const fs::path& staging, const fs::path& dir, const std::string& name) {
  std::error_code ec;
  const fs::path aside = staging / ".old";
  fs::create_directory(aside, ec);
  if (ec) return "cannot make a folder for the old game: " + ec.message();
  std::vector<Moved> old, placed;
  int count = 0;
  for (const std::string& part : Parts(name)) {
    // Every spelling of the name: the game is one whatever the case.
    while (auto found = FindNoCase(dir, part)) {
      // A running number keeps GAME.GAM and game.gam from landing on one name; each rename takes a
      // spelling out of dir, so the loop ends.
      const fs::path to = aside / std::to_string(count++);
      fs::rename(*found, to, ec);
      if (ec) {
        Undo(old);
        return "cannot move the old " + found->filename().string() + " aside: " + ec.message();
      }
      old.push_back({*found, to});
    }
  }
  for (const std::string& part : Parts(name)) {
    const fs::path from = staging / part;
    // A part that staging does not hold is skipped, not an error.
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, dir / part, ec);
    if (ec) {
      // New parts leave first, which frees their names for the old ones.
      Undo(placed);
      Undo(old);
      return "cannot put " + part + " in place: " + ec.message();
    }
    placed.push_back({from, dir / part});
  }
  return std::nullopt;
}

}  // namespace chessrec::pgn
