/*
 * Answers questions about a fixed array of move records linked by index: where a line begins, what
 * follows the shown position, which slot is free. A slot whose lineNum is -1 is free, and its
 * other fields mean nothing. The move behind the shown position is held jointly by currentNode,
 * nodeCache and noMoveBehind, so these must change together. Look-ups scan from the lowest index,
 * which decides between several matches.
 */
#include "record/game_record.h"

#include <algorithm>

#include "record/lines.h"

namespace chessrec {

void ResetNodeStore(GameRecord& p) {
  for (int i = 1; i < kNodeCount; ++i) p.nodes[i].lineNum = -1;
  NodeRecord& n0 = p.nodes[0];
  n0.nodeNum = 0;
  n0.lineNum = 0;
  n0.fromSquare = 0;
  n0.toSquare = 0;
  n0.nextIndex = kNoNext;
  n0.prevIndex = kNoPrev;
  p.freeFrom = 1;
  p.linksClean = true;
  ClearCurrentMove(p);
}

// Both values are the cautious ones: the free search starts at the bottom, and taking a node first
// scans for links still naming it.
void ForgetStoreHints(GameRecord& p) {
  p.freeFrom = 0;
  p.linksClean = false;
}

// The number survives without a move because the next one counts on from it: after 4, RecordMove
// stores 5. Index 0 only keeps currentNode in range; noMoveBehind carries the meaning.
void ClearCurrentMove(GameRecord& p, int16_t number, int16_t parentLine) {
  NodeRecord& c = p.nodeCache;
  c.nodeNum = number;
  c.lineNum = parentLine;
  c.fromSquare = 0;
  c.toSquare = 0;
  c.nextIndex = kNoNext;
  c.prevIndex = kNoPrev;
  p.currentNode = 0;
  p.noMoveBehind = true;
}

bool HasCurrentMove(const GameRecord& p) {
  const NodeRecord& n = p.nodes[p.currentNode];
  // Comparing number and line with the cache rejects a slot that was freed or reused for another
  // move.
  return !p.noMoveBehind && p.nodeCache.nodeNum != 0 && n.lineNum != -1 && n.nodeNum == p.nodeCache.nodeNum &&
         n.lineNum == p.nodeCache.lineNum;
}

PlayedMove LastMove(const GameRecord& r) {
  if (!HasCurrentMove(r)) return {};
  const NodeRecord& n = r.nodes[r.currentNode];
  return {n.fromSquare, n.toSquare};
}

int16_t BranchNodeOf(const GameRecord& p, const Lines& lines, int line) {
  if (line <= 0 || line >= kLineCount) return kNoBranch;
  const int16_t b = lines.lineInfo[line].branchNode;
  // Index 1000 is excluded because it is the end mark kNoNext, and a line cannot branch from its
  // own move.
  if (b < 0 || b >= kNodeCount - 1 || p.nodes[b].lineNum == -1 || p.nodes[b].lineNum == line) return kNoBranch;
  return b;
}

namespace {
// A move of its line that follows none of the line's own (node 0's placeholder is no move).
bool StartsItsLine(const NodeRecord* nodes, int i) {
  const NodeRecord& n = nodes[i];
  if (i == 0 && n.nodeNum == 0) return false;
  const int prev = n.prevIndex;
  // Node 0, once it holds a move, counts as a start whatever its link says.
  return !(prev >= 0 && prev < kNodeCount && i != 0 && nodes[prev].lineNum == n.lineNum);
}

// A first move from an earlier version may still name a move taken back since.
bool FollowsBranch(const NodeRecord* nodes, int prev, int branch) {
  return branch == kNoBranch ? prev < 0 || prev >= kNodeCount || nodes[prev].lineNum == -1 : prev == branch;
}
}  // namespace

// With byLink, a start whose predecessor fits the branch wins; failing that, the lowest start is
// returned.
int16_t FirstMoveIn(const NodeRecord* nodes, int line, int branch, bool byLink) {
  int16_t lowest = kNoNode;
  for (int i = 0; i < kNodeCount; ++i) {
    if (nodes[i].lineNum != line || !StartsItsLine(nodes, i)) continue;
    if (!byLink || FollowsBranch(nodes, nodes[i].prevIndex, branch)) return static_cast<int16_t>(i);
    if (lowest == kNoNode) lowest = static_cast<int16_t>(i);
  }
  return lowest;
}

// One pass gives each line the answer FirstMoveIn would; null branches drops the link test.
void FirstMovesIn(const NodeRecord* nodes, const std::array<int16_t, kLineCount>* branches,
                  std::array<int16_t, kLineCount>& first) {
  std::array<int16_t, kLineCount> lowest;
  first.fill(kNoNode);
  lowest.fill(kNoNode);
  for (int i = 0; i < kNodeCount; ++i) {
    const int line = nodes[i].lineNum;
    if (line < 0 || line >= kLineCount || first[line] != kNoNode || !StartsItsLine(nodes, i)) continue;
    if (!branches || FollowsBranch(nodes, nodes[i].prevIndex, (*branches)[line]))
      first[line] = static_cast<int16_t>(i);
    else if (lowest[line] == kNoNode)
      lowest[line] = static_cast<int16_t>(i);
  }
  for (int line = 0; line < kLineCount; ++line)
    if (first[line] == kNoNode) first[line] = lowest[line];
}

int16_t FirstMoveOfLine(const GameRecord& r, const Lines& lines, int line) {
  return FirstMoveIn(r.nodes.begin(), line, BranchNodeOf(r, lines, line), true);
}

int16_t MoveAfterShown(const GameRecord& r, const Lines& lines) {
  // When the current move is another line's, the shown position is this line's start, and
  // following nextIndex would continue the wrong line.
  if (HasCurrentMove(r) && r.nodes[r.currentNode].lineNum == lines.currentLine) {
    const int16_t next = r.nodes[r.currentNode].nextIndex;
    return next == kNoNext ? kNoNode : next;
  }
  return FirstMoveOfLine(r, lines, lines.currentLine);
}

int16_t FindFreeNode(const GameRecord& p) {
  const NodeRecord* nodes = p.nodes.begin();
  // freeFrom must never exceed the lowest free index, or that slot is missed; TakeBack lowers it
  // for this reason.
  for (int i = std::max<int>(p.freeFrom, 0); i < kNodeCount - 1; ++i)
    if (nodes[i].lineNum == -1) return static_cast<int16_t>(i);
  return kStoreFull;
}

bool HasFreeNode(const GameRecord& p) {
  // From the top: a game fills the store from its bottom, so the first look mostly finds one.
  const NodeRecord* nodes = p.nodes.begin();
  for (int i = kNodeCount - 2; i >= 0; --i)
    if (nodes[i].lineNum == -1) return true;
  return false;
}

int16_t FindNode(const GameRecord& p, int number, int line) {
  const NodeRecord* nodes = p.nodes.begin();
  for (int i = 0; i < kNodeCount; ++i) {
    const NodeRecord& n = nodes[i];
    if (n.lineNum == -1 || n.lineNum != line) continue;
    if (number == -1) {
      if (i == 0) return 0;
      int prev = n.prevIndex;
      // A predecessor outside the store counts as another line's.
      if (prev < 0 || prev >= kNodeCount || nodes[prev].lineNum != line) return static_cast<int16_t>(i);
    } else if (n.nodeNum == number) {
      return static_cast<int16_t>(i);
    }
  }
  return kNoNode;
}

// The caller sets currentNode to the same index, or HasCurrentMove finds a mismatch.
void CopyNodeToCache(GameRecord& p, int index) {
  const NodeRecord& n = p.nodes[index];
  p.nodeCache.nodeNum = n.nodeNum;
  p.nodeCache.lineNum = n.lineNum;
  p.nodeCache.fromSquare = n.fromSquare;
  p.nodeCache.toSquare = n.toSquare;
  p.nodeCache.nextIndex = n.nextIndex;
  p.nodeCache.prevIndex = n.prevIndex;
  p.noMoveBehind = false;
}

}  // namespace chessrec
