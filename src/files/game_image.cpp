#include "files/game_image.h"

#include <memory>

#include "files/game_checks.h"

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

void DeriveLines(GameImage& g) {
  for (int line = 0; line < kLineCount; ++line) g.lines[line] = LineDerived{};
  for (int line = 0; line <= g.highestLine; ++line) g.lines[line].recorded = true;
  // The lowest index wins, as in the record's own look-up of a line's first node.
  for (int i = 0; i < kNodeCount; ++i) {
    const NodeRecord& n = g.nodes[i];
    if (!NodeInUse(n)) continue;
    LineDerived& info = g.lines[n.lineNum];
    if (info.firstNode != -1) continue;
    const bool first =
        i == 0 || n.prevIndex == -1 || !NodeInUse(g.nodes[n.prevIndex]) || g.nodes[n.prevIndex].lineNum != n.lineNum;
    if (!first) continue;
    info.firstNode = static_cast<int16_t>(i);
    if (n.lineNum == 0) continue;  // line 0 keeps 0 and 0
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

  DeriveLines(*g);
  out = *g;
  return std::nullopt;
}

}  // namespace chessrec
