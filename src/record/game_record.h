#pragma once
// The game record: the store of move records, the current one and its cache, with the look-ups
// and operations that keep the links in range and the current node in use.
#include <array>
#include <cstdint>

#include "chess/position.h"
#include "platform/checked_array.h"
#include "record/node_record.h"

namespace chessrec {

struct Lines;

using NodeStore = CheckedArray<NodeRecord, 0, kNodeCount - 1>;

struct GameRecord {
  NodeStore nodes;
  int16_t currentNode = 0;
  // The shown position is a line's start with no recorded move behind it (the game's start, or
  // a line whose branch move was taken back): node 0 only stands in as the current node.
  bool noMoveBehind = false;
  NodeRecord nodeCache{};
  // What the store's own operations know of it, so a move is stored without a scan of the store:
  // every node below freeFrom is in use, and while linksClean no node in use follows a free node
  // or node 0's placeholder. Whatever writes nodes otherwise calls ForgetStoreHints.
  int16_t freeFrom = 0;
  bool linksClean = false;
  int16_t currentNodeNumber() const { return nodeCache.nodeNum; }
  int16_t currentNodeLine() const { return nodeCache.lineNum; }

  // The same record whatever the hints know.
  bool operator==(const GameRecord& o) const {
    return nodes == o.nodes && currentNode == o.currentNode && noMoveBehind == o.noMoveBehind &&
           nodeCache == o.nodeCache;
  }
};

constexpr int16_t kStoreFull = -2;
constexpr int16_t kNoNode = -3;

void ResetNodeStore(GameRecord& r);
// The hints know nothing: the nodes were written from outside the store's operations.
void ForgetStoreHints(GameRecord& r);
// The lowest free index 0..999, or kStoreFull.
int16_t FindFreeNode(const GameRecord& r);
// Whether FindFreeNode finds one.
bool HasFreeNode(const GameRecord& r);
// number -1: the first node of the line. The lowest matching index, or kNoNode.
int16_t FindNode(const GameRecord& r, int number, int line);
// The current-node cache takes a node's numbers and links (its codes stay as they are).
void CopyNodeToCache(GameRecord& r, int index);

// The shown position has a recorded move behind it: the current node's, which the cache
// mirrors. At a line's start with nothing recorded before it (the game's start, or a line
// whose branch move is gone) there is none, and node 0 only stands in as the current node.
bool HasCurrentMove(const GameRecord& r);
// The squares of that move, or none.
PlayedMove LastMove(const GameRecord& r);
// A line's start with no move behind it: node 0 standing in, the cache as a reset leaves it
// but for the start's number and the line it branched from.
void ClearCurrentMove(GameRecord& r, int16_t number = 0, int16_t parentLine = 0);
// The first move of a line, or kNoNode when it has none (node 0's placeholder is no move): the
// one that follows the line's branch node, else the lowest.
int16_t FirstMoveOfLine(const GameRecord& r, const Lines& lines, int line);
// The same among nodes 0..1000 of a store: one of the line's moves that follows none of its
// own; by link the one after `branch` (kNoBranch: after none, or after a move taken back), else
// the lowest. kNoNode when the line has none.
int16_t FirstMoveIn(const NodeRecord* nodes, int line, int branch, bool byLink);
// FirstMoveIn of every line in one pass: by link after each line's branch, or without branches
// the first by index.
void FirstMovesIn(const NodeRecord* nodes, const std::array<int16_t, kLineCount>* branches,
                  std::array<int16_t, kLineCount>& first);
// The move that follows the shown position in the shown line: the current move's successor,
// or at a line's start the line's first move; kNoNode where the line ends.
int16_t MoveAfterShown(const GameRecord& r, const Lines& lines);
// A line's branch node while it holds a move, else kNoBranch.
int16_t BranchNodeOf(const GameRecord& r, const Lines& lines, int line);

}  // namespace chessrec
