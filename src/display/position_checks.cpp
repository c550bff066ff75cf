/*
 * Tests the rules that tie the game record to the picture while the program waits, and words the
 * first one broken. PositionFault only reads, going from the squares to the nodes, the line starts
 * and the current node. CheckPositionAtRest hands a fault to the current handler, which
 * SetPositionFaultHandler can replace.
 */
#include "display/position_checks.h"

#include <cstdio>
#include <cstdlib>

#include "display/board_picture.h"
#include "record/game.h"

namespace chessrec {

namespace {
// A broken position is a fault of the program: going on would record from it.
void AbortWithFault(const std::string& fault) {
  std::fprintf(stderr, "chessrec: position fault: %s\n", fault.c_str());
  std::abort();
}
PositionFaultHandler faultHandler = &AbortWithFault;
}  // namespace

std::optional<std::string> PositionFault(const Game& p, const BoardPicture& picture) {
  // The range takes in border cells such as 19 and 20, so these must agree too.
  for (int s = 11; s <= 88; ++s)
    if (p.board[s] != picture.shadowBoard[s])
      return "board and shadowBoard differ at rest on square " + std::to_string(s) + ": " + p.board[s].str() + " / " +
             picture.shadowBoard[s].str();
  for (int i = 0; i < kNodeCount; ++i) {
    const NodeRecord& n = p.nodes[i];
    // A lineNum of -1 marks a node not in use, whose links may hold anything.
    if (n.lineNum == -1) continue;
    const std::string at = "node " + std::to_string(i);
    if (n.lineNum < 0 || n.lineNum >= kLineCount) return at + " has line " + std::to_string(n.lineNum);
    // The range tests must precede the lookups below, which use nextIndex as an array index.
    // kNoNext, the end mark, is also the highest value allowed.
    if (n.nextIndex < 0 || n.nextIndex > kNoNext) return at + " has next " + std::to_string(n.nextIndex);
    if (n.prevIndex < kNoPrev || n.prevIndex >= kNodeCount - 1) return at + " has prev " + std::to_string(n.prevIndex);
    if (n.nextIndex == i || n.prevIndex == i) return at + " links to itself";
    // This also catches a link to an unused node, since its -1 never equals a line number that
    // passed the range test.
    if (n.nextIndex != kNoNext && p.nodes[n.nextIndex].lineNum != n.lineNum)
      return at + " of line " + std::to_string(n.lineNum) + " is followed by node " + std::to_string(n.nextIndex) +
             " of line " + std::to_string(p.nodes[n.nextIndex].lineNum);
    if (n.nextIndex != kNoNext && p.nodes[n.nextIndex].nodeNum != n.nodeNum + 1)
      return at + " (move " + std::to_string(n.nodeNum) + ") is followed by move " +
             std::to_string(p.nodes[n.nextIndex].nodeNum);
  }
  // The second bound keeps the index inside lineInfo even when highestLine is too large.
  for (int l = 1; l <= p.highestLine && l < kLineCount; ++l) {
    const int b = p.lineInfo[l].branchNode;
    if (b == kNoBranch) continue;
    // A line must branch from a used node of another line; the range is tested first so that
    // nodes[b] is a valid read.
    if (b < 0 || b >= kNodeCount - 1 || p.nodes[b].lineNum == -1 || p.nodes[b].lineNum == l)
      return "line " + std::to_string(l) + " starts after node " + std::to_string(b) +
             ", which is no move of another line";
  }
  // Node 0 may be current even when it is not in use.
  if (p.currentNode < 0 || p.currentNode >= kNodeCount || (p.currentNode != 0 && p.nodes[p.currentNode].lineNum == -1))
    return "currentNode " + std::to_string(p.currentNode) + " is not in use";
  return std::nullopt;
}

PositionFaultHandler SetPositionFaultHandler(PositionFaultHandler handler) {
  const PositionFaultHandler before = faultHandler;
  // Null brings back the default, so faultHandler can always be called.
  faultHandler = handler ? handler : &AbortWithFault;
  return before;
}

#ifdef CHESSREC_POSITION_CHECKS
void CheckPositionAtRest(const Game& game, const BoardPicture& picture) {
  if (auto fault = PositionFault(game, picture)) faultHandler(*fault);
}
#endif

}  // namespace chessrec
