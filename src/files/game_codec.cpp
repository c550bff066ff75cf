#include "files/game_codec.h"

#include <algorithm>
#include <memory>

#include "files/game_checks.h"
#include "record/game.h"
#include "record/game_record.h"

namespace chessrec {

namespace {

std::vector<uint8_t> NodeFileBytes(const GameRecord& record) {
  std::vector<uint8_t> out(static_cast<std::size_t>(kGameFileBytes));
  for (int k = 0; k < kNodeCount; ++k)
    EncodeNode(record.nodes[k], out.data() + static_cast<std::size_t>(k) * kNodeRecordBytes);
  return out;
}

std::vector<uint8_t> LineCellBytes(const Lines& lines) {
  std::vector<uint8_t> out;
  for (int line = 0; line <= lines.highestLine; ++line) {
    for (int cell = kFirstLineCell; cell <= kLastLineCell; ++cell) {
      const PieceCode code = lines.lineStarts[line][cell];
      out.push_back(static_cast<uint8_t>(code.first()));
      out.push_back(static_cast<uint8_t>(code.second()));
    }
  }
  return out;
}

// The lines as a file without a table of starts gives them back: the load derives each line's
// start from its first move, and knows nothing of a line without one.
bool DerivedAlike(const Game& game, const std::vector<uint8_t>& gam, const std::vector<uint8_t>& cells) {
  if (game.lineInfo[0].fullmove != 1 || game.lineInfo[0].halfmoveClock != 0 ||
      ReadLineNodeNumber(game.lineStarts[0]) != 0)
    return false;
  auto image = std::make_unique<GameImage>();
  if (DecodeGame(gam, cells, true, *image) || image->highestLine != game.highestLine) return false;
  for (int line = 1; line <= game.highestLine; ++line) {
    const LineDerived& d = image->lines[static_cast<std::size_t>(line)];
    if (d.branchNode != BranchNodeOf(game, game, line) ||
        d.branchNodeNumber != ReadLineNodeNumber(game.lineStarts[line]) ||
        d.parentLine != game.lineInfo[line].parentLine)
      return false;
  }
  return true;
}

// A game the older layout holds whole is written in it: nothing follows the cells.
std::vector<uint8_t> LineStartsBytes(const Game& game, const std::vector<uint8_t>& gam,
                                     const std::vector<uint8_t>& cells) {
  if (DerivedAlike(game, gam, cells)) return {};
  std::vector<LineStartEntry> lines;
  for (int line = 0; line <= game.highestLine; ++line) {
    const LineInfo& info = game.lineInfo[line];
    LineStartEntry e;
    if (line > 0) {
      e.branchNode = BranchNodeOf(game, game, line);
      e.branchNodeNumber = static_cast<int16_t>(ReadLineNodeNumber(game.lineStarts[line]));
      e.parentLine = info.parentLine;
    } else {
      // 1: the game starts with Black to move.
      e.branchNodeNumber = static_cast<int16_t>(ReadLineNodeNumber(game.lineStarts[0]));
      e.fullmove = info.fullmove;
      e.halfmoveClock = info.halfmoveClock;
    }
    e.whiteToMove = e.branchNodeNumber % 2 == 0 ? -1 : 0;
    lines.push_back(e);
  }
  return EncodeLineTable(lines);
}

// The lines of a line file, without the table of starts an earlier save put after them.
std::span<const uint8_t> LinesOfLineFile(std::span<const uint8_t> hbd) {
  std::string error;
  if (const auto table = FindLineTable(hbd, error)) hbd = hbd.first(hbd.size() - table->bytes);
  return hbd.first(std::min(hbd.size(), static_cast<std::size_t>(kLineFileCellRecords) * kLineFileRecordBytes));
}

std::string NodeError(int index, const char* what) { return "Node " + std::to_string(index) + ": bad " + what; }

// Only the fields of a node in use carry meaning; node 0's placeholder may hold
// any material and special (the reset leaves them as they were).
std::optional<std::string> CheckNode(const NodeArray& nodes, int i) {
  const NodeRecord& n = nodes[i];
  if (n.lineNum < -1 || n.lineNum >= kLineCount) return NodeError(i, "line");
  if (!NodeInUse(n)) return std::nullopt;
  if (n.fromSquare < 0 || n.fromSquare > 99) return NodeError(i, "from");
  if (n.toSquare < 0 || n.toSquare > 99) return NodeError(i, "to");
  if (n.nextIndex < 0 || n.nextIndex > kNoNext) return NodeError(i, "next");
  // Stepping forward reads the successor's squares, so it must be a move too.
  if (n.nextIndex != kNoNext && !NodeInUse(nodes[n.nextIndex])) return NodeError(i, "next");
  if (n.prevIndex < -1 || n.prevIndex > 999) return NodeError(i, "prev");
  if (IsPlaceholderNode(nodes, i)) return std::nullopt;
  if (!IsPiece(n.material) && n.material != kEmpty) return NodeError(i, "material");
  if (!IsSpecialCode(n.special)) return NodeError(i, "special");
  return std::nullopt;
}

// Following nextIndex from any node in use must end at 1000. Predecessor chains
// are not checked: after a take-back and reuse they may loop legitimately.
std::optional<std::string> CheckNextChains(const NodeArray& nodes) {
  enum : uint8_t { kUnseen, kOnPath, kEnds };
  std::array<uint8_t, kNodeCount> state{};
  std::array<int16_t, kNodeCount> path{};
  for (int start = 0; start < kNodeCount; ++start) {
    if (!NodeInUse(nodes[start]) || state[start] != kUnseen) continue;
    int length = 0;
    int i = start;
    while (i != kNoNext && state[i] == kUnseen) {
      state[i] = kOnPath;
      path[length++] = static_cast<int16_t>(i);
      i = nodes[i].nextIndex;
    }
    if (i != kNoNext && state[i] == kOnPath) {
      return "Node " + std::to_string(i) + ": next loop";
    }
    for (int k = 0; k < length; ++k) state[path[k]] = kEnds;
  }
  return std::nullopt;
}

// Each line's first move, -1 where it has none: by link after each line's branch; without the
// links known, the lowest index, as the record's own look-up of an older version's files.
std::array<int16_t, kLineCount> FirstNodesOf(const GameImage& g, const std::array<int16_t, kLineCount>* branches) {
  std::array<int16_t, kLineCount> first;
  FirstMovesIn(g.nodes.data(), branches, first);
  for (int16_t& f : first)
    if (f == kNoNode) f = -1;
  return first;
}

// Without a table of line starts (a file written before there was one): the branch of a line
// is what its first move names; a line without a move keeps none.
void DeriveLines(GameImage& g) {
  for (int line = 0; line < kLineCount; ++line) g.lines[line] = LineDerived{};
  for (int line = 0; line <= g.highestLine; ++line) g.lines[line].recorded = true;
  const std::array<int16_t, kLineCount> first = FirstNodesOf(g, nullptr);
  for (int line = 0; line <= g.highestLine; ++line) {
    LineDerived& info = g.lines[line];
    info.firstNode = first[line];
    if (line == 0 || info.firstNode == -1) continue;  // line 0 keeps 0 and 0
    const NodeRecord& n = g.nodes[info.firstNode];
    if (n.prevIndex != -1 && NodeInUse(g.nodes[n.prevIndex])) {
      const NodeRecord& branch = g.nodes[n.prevIndex];
      info.branchNode = n.prevIndex;
      info.branchNodeNumber = branch.nodeNum;
      info.parentLine = branch.lineNum;
    } else {
      // The move it followed was taken back: the numbering along a line still
      // tells after which move it starts; the parent reads as line 0, as a new
      // game leaves it.
      info.branchNodeNumber = static_cast<int16_t>(n.nodeNum > 0 ? n.nodeNum - 1 : 0);
      info.parentLine = 0;
    }
  }
}

// From the table of line starts: every line up to the highest, moves or none, as recorded.
std::optional<std::string> TakeLineTable(GameImage& g, const LineTable& table) {
  for (int line = 0; line < kLineCount; ++line) g.lines[line] = LineDerived{};
  std::array<int16_t, kLineCount> branches;
  branches.fill(kNoBranch);
  for (int line = 0; line <= g.highestLine; ++line)
    branches[line] = table.lines[static_cast<std::size_t>(line)].branchNode;
  const std::array<int16_t, kLineCount> first = FirstNodesOf(g, &branches);
  for (int line = 0; line <= g.highestLine; ++line) {
    const LineStartEntry& e = table.lines[static_cast<std::size_t>(line)];
    LineDerived& info = g.lines[line];
    info.recorded = true;
    int16_t branch = e.branchNode;
    if (branch != -1) {
      const NodeRecord& b = g.nodes[branch];
      if (line == 0 || !NodeInUse(b) || IsPlaceholderNode(g.nodes, branch) || b.lineNum == line ||
          b.nodeNum != e.branchNodeNumber || b.lineNum != e.parentLine)
        return "Line " + std::to_string(line) + ": bad start";
    }
    if ((e.branchNodeNumber % 2 == 0 ? -1 : 0) != e.whiteToMove || (line == 0 && e.branchNodeNumber > 1))
      return "Line " + std::to_string(line) + ": bad start";
    info.branchNode = branch;
    info.branchNodeNumber = e.branchNodeNumber;
    info.parentLine = e.parentLine;
    info.fullmove = e.fullmove;
    info.halfmoveClock = e.halfmoveClock;
    info.firstNode = first[line];
  }
  return std::nullopt;
}

}  // namespace

GameFileBytes EncodeGame(const Game& game, std::span<const uint8_t> replacedLineFile) {
  GameFileBytes out{NodeFileBytes(game), LineCellBytes(game)};
  const std::vector<uint8_t> table = LineStartsBytes(game, out.gam, out.hbd);
  const std::span<const uint8_t> before = LinesOfLineFile(replacedLineFile);
  if (before.size() > out.hbd.size())
    out.hbd.insert(out.hbd.end(), before.begin() + static_cast<long>(out.hbd.size()), before.end());
  out.hbd.insert(out.hbd.end(), table.begin(), table.end());
  return out;
}

std::optional<std::string> DecodeGame(std::span<const uint8_t> gam, std::span<const uint8_t> hbd, bool hbdPresent,
                                      GameImage& out) {
  if (gam.size() != static_cast<size_t>(kGameFileBytes)) return "Bad GAM file size";
  auto g = std::make_unique<GameImage>();
  for (int i = 0; i < kNodeCount; ++i) {
    g->nodes[i] = DecodeNode(gam.data() + static_cast<size_t>(i) * kNodeRecordBytes);
  }
  for (int i = 0; i < kNodeCount; ++i) {
    if (auto err = CheckNode(g->nodes, i)) return err;
  }
  if (auto err = CheckNextChains(g->nodes)) return err;
  if (auto err = CheckAsWritten(g->nodes)) return err;

  g->highestLine = 0;
  for (const NodeRecord& n : g->nodes) {
    if (n.lineNum > g->highestLine) g->highestLine = n.lineNum;
  }
  std::string tableError;
  const std::optional<LineTable> table = hbdPresent ? FindLineTable(hbd, tableError) : std::nullopt;
  if (!tableError.empty()) return tableError;
  if (table) {
    // Lines recorded after the highest with a move are in the table too.
    if (static_cast<int>(table->lines.size()) - 1 < g->highestLine) return "Line file does not fit";
    g->highestLine = static_cast<int16_t>(table->lines.size() - 1);
    hbd = hbd.first(hbd.size() - table->bytes);
  }

  // A save writes every recorded line whole: a line file that lacks some (the old file of an
  // interrupted save) does not belong to this node file.
  if (hbdPresent && (hbd.size() % kLineFileRecordBytes != 0 ||
                     hbd.size() < static_cast<size_t>(g->highestLine + 1) * kLineCells * kLineFileRecordBytes))
    return "Line file does not fit";
  // No line file at all: the lines start from the initial position.
  const size_t records = hbdPresent ? hbd.size() / kLineFileRecordBytes : 0;
  static const std::array<bool, kLineCells> border = [] {
    std::array<bool, kLineCells> b{};
    for (int k = 0; k < kLineCells; ++k) b[k] = IsBorderCell(kFirstLineCell + k);
    return b;
  }();
  for (int line = 0; line < kLineCount; ++line) {
    StoredLineCells& cells = g->lineCells[line];
    cells = InitialLineCells();
    if (line > g->highestLine) continue;  // no meaning beyond the recorded lines
    for (int k = 0; k < kLineCells; ++k) {
      const size_t record = static_cast<size_t>(line) * kLineCells + static_cast<size_t>(k);
      if (record >= records) break;
      const uint8_t* p = hbd.data() + record * kLineFileRecordBytes;
      const PieceCode code(static_cast<char>(p[0]), static_cast<char>(p[1]));
      const int sq = kFirstLineCell + k;
      const bool ok = border[k] ? code == kOffBoard : (IsPiece(code) || code == kEmpty);
      if (!ok) return "Line " + std::to_string(line) + ": bad cell " + std::to_string(sq);
      cells[k] = code;
    }
  }

  if (table) {
    if (auto err = TakeLineTable(*g, *table)) return err;
  } else {
    DeriveLines(*g);
  }
  out = *g;
  return std::nullopt;
}

void CopyImageIntoGame(const GameImage& image, Game& game) {
  for (int k = 0; k < kNodeCount; ++k) game.nodes[k] = image.nodes[static_cast<std::size_t>(k)];
  ForgetStoreHints(game);
  game.highestLine = image.highestLine;
  for (int line = 0; line < kLineCount; ++line) {
    LineCells& cells = game.lineStarts[line];
    for (int cell = kFirstLineCell; cell <= kLastLineCell; ++cell) cells[cell] = image.Cell(line, cell);
    const LineDerived& d = image.lines[static_cast<std::size_t>(line)];
    LineInfo& info = game.lineInfo[line];
    info.recorded = d.recorded ? -1 : 0;
    info.branchNodeNumber = d.branchNodeNumber;
    info.parentLine = d.parentLine;
    info.branchNode = line == 0 ? kNoBranch : d.branchNode;
    info.fullmove = d.fullmove;
    info.halfmoveClock = d.halfmoveClock;
    if (line == 0 && d.branchNodeNumber == 0) {  // as a new game leaves it
      cells[89] = PieceCode("00");
      cells[90] = PieceCode("00");
    } else {
      WriteLineNodeNumber(cells, d.branchNodeNumber);
      if (!d.recorded) cells[11] = kNotInUse;
    }
  }
}

}  // namespace chessrec
