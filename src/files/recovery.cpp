#include "files/recovery.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>
#include <utility>

#include "files/game_codec.h"
#include "files/notes.h"
#include "files/session.h"
#include "platform/machine.h"

namespace chessrec {

RecoveryGames FindRecoveryGames(Machine& m) {
  RecoveryGames found;
  std::optional<std::filesystem::file_time_type> newestTime, oldestTime;
  for (int k = 0; k < kRecoveryNames; ++k) {
    const std::string name = RecoveryName(k);
    if (!m.Exists(name + ".GAM") && !m.Exists(name + ".HBD")) continue;
    ++found.count;
    std::filesystem::path gam;
    std::error_code ec;
    std::optional<std::filesystem::file_time_type> t;
    if (m.games().Resolve(name + ".GAM", gam) == 0) t = std::filesystem::last_write_time(gam, ec);
    if (ec) t.reset();
    // One without a node file cannot be loaded: it is the first to go.
    if (found.oldest.empty() || (oldestTime && (!t || *t < *oldestTime))) {
      found.oldest = name;
      oldestTime = t;
    }
    if (t && (!newestTime || *t >= *newestTime)) {
      found.newest = name;
      newestTime = t;
    }
  }
  return found;
}

std::string RecoveryFiles(Machine& m, const std::string& name) {
  return name + ".GAM, " + name + ".HBD" + (m.Exists(name) ? ", notes " + name + "/" : std::string());
}

void KeepUnsavedGame(Machine& m, Session& session, const Game& game) {
  if (!Unsaved(session, game)) return;
  // A recovery game loaded and lost again is kept in its own place; any other takes a free one,
  // or with every name taken the place of the one written longest ago.
  const std::string loadedAs = NotesDirectory(session.filesBase);
  std::string name = IsRecoveryName(loadedAs) ? loadedAs : std::string();
  for (int k = 0; name.empty() && k < kRecoveryNames; ++k) {
    const std::string n = RecoveryName(k);
    if (!m.Exists(n + ".GAM") && !m.Exists(n + ".HBD")) name = n;
  }
  const bool replacing = name.empty();
  if (replacing) name = FindRecoveryGames(m).oldest;
  bool opening = false;
  GameFileBytes files = EncodeGame(game);
  const SaveResult r = m.SaveFiles({{name + ".GAM", std::move(files.gam)}, {name + ".HBD", std::move(files.hbd)}},
                                   NotesOfTheGame(session, name, name == loadedAs), name, opening, TagsToSave(session));
  if (r.code) {
    std::cerr << "chessrec: the unsaved game could not be kept as " << name << ": "
              << (r.reason.empty() ? "error " + std::to_string(r.code) : r.reason) << '\n';
    return;
  }
  // A host that keeps the folder elsewhere stores it too; this is the last word, so only said.
  if (m.FilesChanged() != 0) std::cerr << "chessrec: the folder with " << name << " could not be stored\n";
  std::cerr << "chessrec: the unsaved game is kept as " << name << " (load it with G) in "
            << ShownFolder(m.games().root()) << ": " << RecoveryFiles(m, name);
  if (replacing) std::cerr << "; all " << kRecoveryNames << " names were taken: it replaces the oldest";
  std::cerr << '\n';
  MarkSaved(session, game);
}

}  // namespace chessrec
