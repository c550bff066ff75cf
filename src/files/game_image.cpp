#include "files/game_image.h"

#include <memory>

#include "files/game_checks.h"
#include "files/line_table.h"
#include "record/node_store.h"

namespace chessrec {
namespace {

StoredLineCells MakeInitialCells() {
  StoredLineCells cells{};
  for (int sq = kFirstLineCell; sq <= kLastLineCell; ++sq) cells[sq - kFirstLineCell] = InitialCode(sq);
  return cells;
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

// A line's first move, -1 when it has none; without a link known, the lowest index, as the
// record's own look-up of an older version's files.
int16_t FirstNodeOf(const GameImage& g, int line, int branch, bool byLink) {
  const int16_t first = FirstMoveIn(g.nodes.data(), line, branch, byLink);
  return first == kNoNode ? -1 : first;
}

// Without a table of line starts (a file written before there was one): the branch of a line
// is what its first move names; a line without a move keeps none.
void DeriveLines(GameImage& g) {
  for (int line = 0; line < kLineCount; ++line) g.lines[line] = LineDerived{};
  for (int line = 0; line <= g.highestLine; ++line) g.lines[line].recorded = true;
  for (int line = 0; line <= g.highestLine; ++line) {
    LineDerived& info = g.lines[line];
    info.firstNode = FirstNodeOf(g, line, -1, false);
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
    if ((e.branchNodeNumber % 2 == 0 ? -1 : 0) != e.whiteToMove || (line == 0 && e.branchNodeNumber != 0))
      return "Line " + std::to_string(line) + ": bad start";
    info.branchNode = branch;
    info.branchNodeNumber = e.branchNodeNumber;
    info.parentLine = e.parentLine;
    info.fullmove = e.fullmove;
    info.halfmoveClock = e.halfmoveClock;
    info.firstNode = FirstNodeOf(g, line, branch, true);
  }
  return std::nullopt;
}

}  // namespace

const StoredLineCells& InitialLineCells() {
  static const StoredLineCells cells = MakeInitialCells();
  return cells;
}

bool IsSpecialCode(PieceCode p) {
  if (p == PieceCode("RM") || p == PieceCode("EP") || p == PieceCode("CK") || p == PieceCode("CQ")) {
    return true;
  }
  return p.first() == 'P' && (p.second() == 'R' || p.second() == 'N' || p.second() == 'B' || p.second() == 'Q');
}

std::optional<std::string> ParseGame(std::span<const uint8_t> gam, std::span<const uint8_t> hbd, bool hbdPresent,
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
      const bool ok = IsBorderCell(sq) ? code == kOffBoard : (IsPiece(code) || code == kEmpty);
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

}  // namespace chessrec
