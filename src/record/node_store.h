#pragma once
// The store of 1001 move records and its look-ups.
#include <cstdint>

namespace chessrec {

struct Program;

constexpr int16_t kStoreFull = -2;
constexpr int16_t kNoNode = -3;

void ResetNodeStore(Program& p);
// The lowest free index 0..999, or kStoreFull.
int16_t FindFreeNode(const Program& p);
// number -1: the first node of the line. The lowest matching index, or kNoNode.
int16_t FindNode(const Program& p, int number, int line);
// The current-node cache takes a node's numbers and links (its codes stay as they are).
void CopyNodeToCache(Program& p, int index);

}  // namespace chessrec
