#pragma once
// The game record: the store of move records, the current one and its cache.
#include <cstdint>

#include "platform/checked_array.h"
#include "record/node_record.h"

namespace chessrec {

using NodeStore = CheckedArray<NodeRecord, 0, kNodeCount - 1>;

struct GameRecord {
  NodeStore nodes;
  int16_t currentNode = 0;
  // The shown position is a line's start with no recorded move behind it (the game's start, or
  // a line whose branch move was taken back): node 0 only stands in as the current node.
  bool noMoveBehind = false;
  NodeRecord nodeCache{};
  int16_t currentNodeNumber() const { return nodeCache.nodeNum; }
  int16_t currentNodeLine() const { return nodeCache.lineNum; }

  bool operator==(const GameRecord&) const = default;
};

}  // namespace chessrec
