#include "files/recovery.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "files/game_image.h"
#include "files/line_table.h"
#include "files/notes.h"
#include "record/node_record.h"
#include "record/node_store.h"
#include "shell/program.h"

namespace chessrec {

namespace {
std::string Record(const Program& p) {
  std::vector<uint8_t> all = NodeFileBytes(p);
  const std::vector<uint8_t> lines = LineFileBytes(p);
  all.insert(all.end(), lines.begin(), lines.end());
  return std::string(all.begin(), all.end());
}
}  // namespace

std::vector<uint8_t> NodeFileBytes(const Program& p) {
  std::vector<uint8_t> out(static_cast<std::size_t>(kNodeCount) * kNodeRecordBytes);
  for (int k = 0; k < kNodeCount; ++k)
    EncodeNode(p.nodes[k], out.data() + static_cast<std::size_t>(k) * kNodeRecordBytes);
  return out;
}

std::vector<uint8_t> LineCellBytes(const Program& p) {
  std::vector<uint8_t> out;
  for (int line = 0; line <= p.highestLine; ++line) {
    for (int cell = 11; cell <= 88; ++cell) {
      const PieceCode code = p.lineStarts[line][cell];
      out.push_back(static_cast<uint8_t>(code.first()));
      out.push_back(static_cast<uint8_t>(code.second()));
    }
  }
  return out;
}

namespace {
// The lines as a file without a table of starts gives them back: the load derives each line's
// start from its first move, and knows nothing of a line without one.
bool DerivedAlike(const Program& p) {
  if (p.lineInfo[0].fullmove != 1 || p.lineInfo[0].halfmoveClock != 0) return false;
  auto image = std::make_unique<GameImage>();
  if (ParseGame(NodeFileBytes(p), LineCellBytes(p), true, *image) || image->highestLine != p.highestLine) return false;
  for (int line = 1; line <= p.highestLine; ++line) {
    const LineDerived& d = image->lines[static_cast<std::size_t>(line)];
    if (d.branchNode != BranchNodeOf(p, line) || d.branchNodeNumber != ReadLineNodeNumber(p.lineStarts[line]) ||
        d.parentLine != p.lineInfo[line].parentLine)
      return false;
  }
  return true;
}
}  // namespace

std::vector<uint8_t> LineTableBytes(const Program& p) {
  // A game the older layout holds whole is written in it.
  if (DerivedAlike(p)) return {};
  std::vector<LineStartEntry> lines;
  for (int line = 0; line <= p.highestLine; ++line) {
    const LineInfo& info = p.lineInfo[line];
    LineStartEntry e;
    if (line > 0) {
      e.branchNode = BranchNodeOf(p, line);
      e.branchNodeNumber = static_cast<int16_t>(ReadLineNodeNumber(p.lineStarts[line]));
      e.parentLine = info.parentLine;
    } else {
      e.fullmove = info.fullmove;
      e.halfmoveClock = info.halfmoveClock;
    }
    e.whiteToMove = e.branchNodeNumber % 2 == 0 ? -1 : 0;
    lines.push_back(e);
  }
  return EncodeLineTable(lines);
}

std::vector<uint8_t> LineFileBytes(const Program& p) {
  std::vector<uint8_t> out = LineCellBytes(p);
  const std::vector<uint8_t> table = LineTableBytes(p);
  out.insert(out.end(), table.begin(), table.end());
  return out;
}

void MarkSaved(Program& p) {
  p.savedRecord = Record(p);
  p.notesChanged = false;
  p.notesFolders.clear();
}

// Before the first game is set up there is nothing to keep.
bool Unsaved(const Program& p) { return !p.savedRecord.empty() && (p.notesChanged || Record(p) != p.savedRecord); }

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

void KeepUnsavedGame(Program& p) {
  if (!Unsaved(p)) return;
  // A recovery game loaded and lost again is kept in its own place; any other takes a free one,
  // or with every name taken the place of the one written longest ago.
  const std::string loadedAs = NotesDirectory(p.filesBase);
  std::string name = IsRecoveryName(loadedAs) ? loadedAs : std::string();
  for (int k = 0; name.empty() && k < kRecoveryNames; ++k) {
    const std::string n = RecoveryName(k);
    if (!p.m.Exists(n + ".GAM") && !p.m.Exists(n + ".HBD")) name = n;
  }
  const bool replacing = name.empty();
  if (replacing) name = FindRecoveryGames(p.m).oldest;
  bool opening = false;
  const SaveResult r = p.m.SaveFiles({{name + ".GAM", NodeFileBytes(p)}, {name + ".HBD", LineFileBytes(p)}},
                                     NotesOfTheGame(p, name, name == loadedAs), name, opening);
  if (r.code) {
    std::cerr << "chessrec: the unsaved game could not be kept as " << name << ": "
              << (r.reason.empty() ? "error " + std::to_string(r.code) : r.reason) << '\n';
    return;
  }
  // A host that keeps the folder elsewhere stores it too; this is the last word, so only said.
  if (p.m.FilesChanged() != 0) std::cerr << "chessrec: the folder with " << name << " could not be stored\n";
  std::cerr << "chessrec: the unsaved game is kept as " << name << " (load it with G) in "
            << ShownFolder(p.m.games().root()) << ": " << RecoveryFiles(p.m, name);
  if (replacing) std::cerr << "; all " << kRecoveryNames << " names were taken: it replaces the oldest";
  std::cerr << '\n';
  MarkSaved(p);
}

}  // namespace chessrec
