#include "files/game_checks.h"

#include "files/game_image.h"

namespace chessrec {

namespace {

struct Rule {
  const char* what;
  bool (*holds)(const NodeArray& nodes, const NodeRecord& n);
};

// Each rule for one node in use that holds a move. Predecessors are not held to a rule: a
// line's first move keeps its link to a move taken back, and that node may since hold a later
// move of any line.
const Rule kRules[] = {
    {"square", [](const NodeArray&,
                  const NodeRecord& n) { return IsPlayingSquare(n.fromSquare) && IsPlayingSquare(n.toSquare); }},
    {"number", [](const NodeArray&, const NodeRecord& n) { return n.nodeNum >= 1 && n.nodeNum <= kNodeCount; }},
    // The next move is of the same line and the very next half-move: a move is taken back only
    // from the end of its line, so no line the program writes skips a number.
    {"next line",
     [](const NodeArray& nodes, const NodeRecord& n) {
       return n.nextIndex == kNoNext || nodes[n.nextIndex].lineNum == n.lineNum;
     }},
    {"next number",
     [](const NodeArray& nodes, const NodeRecord& n) {
       return n.nextIndex == kNoNext || nodes[n.nextIndex].nodeNum == n.nodeNum + 1;
     }},
};

}  // namespace

std::optional<std::string> CheckAsWritten(const NodeArray& nodes) {
  for (int i = 0; i < kNodeCount; ++i) {
    const NodeRecord& n = nodes[i];
    if (!NodeInUse(n) || IsPlaceholderNode(nodes, i)) continue;
    for (const Rule& r : kRules)
      if (!r.holds(nodes, n)) return "Node " + std::to_string(i) + ": bad " + r.what;
  }
  return std::nullopt;
}

}  // namespace chessrec
