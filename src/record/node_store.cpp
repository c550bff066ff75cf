/*
 * Moves live in a fixed array where lineNum -1 marks a free record, and links between moves are
 * array indices. Look-ups scan upward, so the lowest match wins. The cache and currentNode
 * together describe the current move, and HasCurrentMove trusts them only while they agree.
 */
#include "record/node_store.h"

#include "shell/program.h"

namespace chessrec {

void ResetNodeStore(Program& p) {
  // Only the line number is cleared; other fields keep old values, so readers must test lineNum
  // first.
  for (int i = 1; i < kNodeCount; ++i) p.nodes[i].lineNum = -1;
  NodeRecord& n0 = p.nodes[0];
  n0.nodeNum = 0;
  n0.lineNum = 0;
  n0.fromSquare = 0;
  n0.toSquare = 0;
  n0.nextIndex = kNoNext;
  n0.prevIndex = kNoPrev;
  ClearCurrentMove(p);
}

void ClearCurrentMove(Program& p) {
  NodeRecord& c = p.nodeCache;
  c.nodeNum = 0;
  c.lineNum = 0;
  c.fromSquare = 0;
  c.toSquare = 0;
  c.nextIndex = kNoNext;
  c.prevIndex = kNoPrev;
  p.currentNode = 0;
}

bool HasCurrentMove(const Program& p) {
  const NodeRecord& n = p.nodes[p.currentNode];
  // A zero number in the cache means no move, even though currentNode then points at node 0.
  return p.nodeCache.nodeNum != 0 && n.lineNum != -1 && n.nodeNum == p.nodeCache.nodeNum &&
         n.lineNum == p.nodeCache.lineNum;
}

int16_t FirstMoveOfLine(const Program& p, int line) {
  const int16_t first = FindNode(p, -1, line);
  if (first == kNoNode || p.nodes[first].nodeNum == 0) return kNoNode;
  return first;
}

int16_t FindFreeNode(const Program& p) {
  const NodeRecord* nodes = p.nodes.begin();
  // Index 1000 is never handed out, because as a nextIndex it means the end of a line.
  for (int i = 0; i < kNodeCount - 1; ++i)
    if (nodes[i].lineNum == -1) return static_cast<int16_t>(i);
  return kStoreFull;
}

int16_t FindNode(const Program& p, int number, int line) {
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

void CopyNodeToCache(Program& p, int index) {
  const NodeRecord& n = p.nodes[index];
  p.nodeCache.nodeNum = n.nodeNum;
  p.nodeCache.lineNum = n.lineNum;
  p.nodeCache.fromSquare = n.fromSquare;
  p.nodeCache.toSquare = n.toSquare;
  p.nodeCache.nextIndex = n.nextIndex;
  p.nodeCache.prevIndex = n.prevIndex;
}

}  // namespace chessrec
