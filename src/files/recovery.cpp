#include "files/recovery.h"

#include <filesystem>
#include <iostream>
#include <memory>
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
}

// Before the first game is set up there is nothing to keep.
bool Unsaved(const Program& p) { return !p.savedRecord.empty() && (p.notesChanged || Record(p) != p.savedRecord); }

std::string NewestRecoveryGame(Machine& m) {
  std::string newest;
  std::filesystem::file_time_type newestTime{};
  for (int k = 0; k < kRecoveryNames; ++k) {
    std::filesystem::path gam;
    std::error_code ec;
    if (m.games().Resolve(RecoveryName(k) + ".GAM", gam) != 0) continue;
    const auto t = std::filesystem::last_write_time(gam, ec);
    if (ec || (!newest.empty() && t < newestTime)) continue;
    newest = RecoveryName(k);
    newestTime = t;
  }
  return newest;
}

void KeepUnsavedGame(Program& p) {
  if (!Unsaved(p)) return;
  // A recovery game loaded and lost again is kept in its own place; any other takes a free one.
  std::string name;
  const std::string loadedAs = p.filesBase.substr(0, p.filesBase.find('.'));
  if (IsRecoveryName(loadedAs)) name = loadedAs;
  for (int k = 0; name.empty() && k < kRecoveryNames; ++k) {
    const std::string n = RecoveryName(k);
    if (!p.m.Exists(n + ".GAM") && !p.m.Exists(n + ".HBD")) name = n;
  }
  if (name.empty()) {
    std::cerr << "chessrec: the unsaved game could not be kept: " << RecoveryName(0) << " to "
              << RecoveryName(kRecoveryNames - 1) << " are all taken (load them with G and save them under names of"
              << " your own, or remove them)\n";
    return;
  }
  bool opening = false;
  const SaveResult r =
      p.m.SaveFiles({{name + ".GAM", NodeFileBytes(p)}, {name + ".HBD", LineFileBytes(p)}}, {}, {}, opening);
  if (r.code) {
    std::cerr << "chessrec: the unsaved game could not be kept as " << name << ": "
              << (r.reason.empty() ? "error " + std::to_string(r.code) : r.reason) << '\n';
    return;
  }
  // A host that keeps the folder elsewhere stores it too; this is the last word, so only said.
  if (p.m.FilesChanged() != 0) std::cerr << "chessrec: the folder with " << name << " could not be stored\n";
  std::cerr << "chessrec: the unsaved game is kept as " << name << " (load it with G)";
  if (p.notesChanged && !p.gameName.empty()) std::cerr << "; its notes are in " << NotesDirectory(p.gameName);
  std::cerr << '\n';
  MarkSaved(p);
}

}  // namespace chessrec
