#include "record/stepping.h"

#include <algorithm>

#include "chess/board.h"
#include "chess/position.h"
#include "record/game.h"
#include "record/game_record.h"

namespace chessrec {

namespace {

int EnPassantVictim(const NodeRecord& n) { return chessrec::EnPassantVictim(n.fromSquare, n.toSquare); }

// Undoes the current node's move, the captured piece put back, and makes its predecessor
// current; the node undone is returned. The shown line stays the undone move's line: over a
// line's first move the step stops at that line's start, so stepping forward again replays the
// same move.
NodeRecord UndoMove(Game& g, BoardEdits& e) {
  const NodeRecord n = g.nodes[g.currentNode];
  const PieceCode piece = g.board[n.toSquare];
  e.Slide(g.board, piece, n.toSquare, n.fromSquare);
  const bool ep = n.special == PieceCode("EP");
  if (n.material != kEmpty) {
    // The pawn taken en passant is shown back a rank behind the square its taker went to.
    int at = n.toSquare;
    if (ep) at += n.material.colour() == 'B' ? -10 : 10;
    e.Toggle(n.material, at);
  }
  e.Set(g.board, n.fromSquare, piece);
  if (!ep) {
    e.Set(g.board, n.toSquare, n.material);
  } else {
    e.Set(g.board, n.toSquare, kEmpty);
    e.Set(g.board, EnPassantVictim(n), n.material);
  }
  const int prev = n.prevIndex;
  const bool firstOfLine = prev < 0 || prev >= kNodeCount || g.nodes[prev].lineNum != n.lineNum;
  // Over a line's first move the position is the line's start: the move it branches after,
  // found by the line's own link, or none.
  const int16_t before = firstOfLine ? BranchNodeOf(g, g, n.lineNum) : static_cast<int16_t>(prev);
  if (before == kNoBranch) {
    ClearCurrentMove(g, static_cast<int16_t>(n.nodeNum - 1), n.lineNum == 0 ? 0 : g.lineInfo[n.lineNum].parentLine);
  } else {
    g.currentNode = before;
    CopyNodeToCache(g, g.currentNode);
  }
  g.currentLine = n.lineNum;
  g.whiteToMove = static_cast<int16_t>(~g.whiteToMove);
  return n;
}

// Undoes the extra effect of a castling or a promotion.
void UndoSpecial(Game& g, const NodeRecord& n, BoardEdits& e) {
  CastlingRook rook{};
  if (CastlingRookFor(n.fromSquare, n.special, rook)) {
    e.Set(g.board, rook.from, rook.code);
    e.Set(g.board, rook.to, kEmpty);
    e.Toggle(rook.code, rook.from);
    e.Toggle(rook.code, rook.to);
  } else if (n.special.colour() == 'P') {
    const PieceCode promoted = g.board[n.fromSquare];
    const PieceCode pawn = Rank(n.toSquare) == 8 ? PieceCode("WP") : PieceCode("BP");
    e.Toggle(promoted, n.fromSquare);
    e.Toggle(pawn, n.fromSquare);
    e.Set(g.board, n.toSquare, n.material);
    e.Set(g.board, n.fromSquare, pawn);
  }
}

// Nothing to undo at a line's start with no move behind it; any move shown can be undone, as
// the position before it is its line's start or its predecessor's.
bool NothingBefore(const GameRecord& r) { return !HasCurrentMove(r); }

// Lines that started after a move taken back start from their stored board with no move
// behind it, and no move names the freed node as the one it follows.
void ForgetNode(Game& g, int16_t freed) {
  for (int l = 1; l < kLineCount; ++l)
    if (g.lineInfo[l].branchNode == freed) g.lineInfo[l].branchNode = kNoBranch;
  for (int i = 0; i < kNodeCount; ++i)
    if (g.nodes[i].lineNum != -1 && g.nodes[i].prevIndex == freed) g.nodes[i].prevIndex = kNoPrev;
}

}  // namespace

void ReplaySpecialMove(Game& g, const NodeRecord& n, PieceCode piece, BoardEdits& e) {
  CastlingRook rook{};
  if (CastlingRookFor(n.fromSquare, n.special, rook)) {
    e.Set(g.board, rook.from, kEmpty);
    e.Set(g.board, rook.to, rook.code);
    e.Toggle(rook.code, rook.from);
    e.Toggle(rook.code, rook.to);
  } else if (n.special.colour() == 'P') {
    const PieceCode promoted(g.board[n.toSquare].colour(), n.special.kind());
    e.Toggle(piece, n.toSquare);
    e.Toggle(promoted, n.toSquare);
    e.Set(g.board, n.toSquare, promoted);
  } else if (n.special == PieceCode("EP")) {
    const int taken = EnPassantVictim(n);
    e.Set(g.board, taken, kEmpty);
    e.Toggle(n.material, taken);
  }
}

bool CastlingRookFor(int kingFrom, PieceCode special, CastlingRook& rook) {
  if (kingFrom != 15 && kingFrom != 85) return false;
  const bool white = kingFrom == 15;
  const int back = white ? 10 : 80;
  if (special == PieceCode("CK")) {
    rook = {back + 8, back + 6, PieceCode(white ? 'W' : 'B', 'R')};
  } else if (special == PieceCode("CQ")) {
    rook = {back + 1, back + 4, PieceCode(white ? 'W' : 'B', 'R')};
  } else {
    return false;
  }
  return true;
}

BoardEdits StepForward(Game& g) {
  BoardEdits e;
  const int next = MoveAfterShown(g, g);
  if (next == kNoNode) return e;
  g.currentNode = static_cast<int16_t>(next);
  CopyNodeToCache(g, next);
  const NodeRecord n = g.nodes[next];
  const PieceCode piece = g.board[n.fromSquare];
  e.Slide(g.board, piece, n.fromSquare, n.toSquare);
  e.Set(g.board, n.fromSquare, kEmpty);
  e.Set(g.board, n.toSquare, piece);
  g.whiteToMove = static_cast<int16_t>(~g.whiteToMove);
  ReplaySpecialMove(g, n, piece, e);
  return e;
}

BoardEdits StepBack(Game& g) {
  BoardEdits e;
  if (NothingBefore(g)) return e;
  const NodeRecord n = UndoMove(g, e);
  UndoSpecial(g, n, e);
  return e;
}

BoardEdits TakeBack(Game& g) {
  BoardEdits e;
  if (NothingBefore(g)) return e;
  const int16_t undone = g.currentNode;
  // The moves after it were made from the position it leaves: taking it out would leave them
  // following a position that never arises.
  if (g.nodes[undone].nextIndex != kNoNext) {
    e.refusal = Refusal::kNotLastMove;
    return e;
  }
  const NodeRecord n = UndoMove(g, e);
  NodeRecord& freed = g.nodes[undone];
  freed.nodeNum = 0;
  freed.lineNum = -1;
  freed.nextIndex = kNoNext;
  freed.prevIndex = kNoPrev;
  ForgetNode(g, undone);
  g.freeFrom = std::min(g.freeFrom, undone);
  if (n.prevIndex == kNoPrev && undone == 0) {
    // Line 0 is empty again: node 0 is the placeholder a reset leaves.
    freed.lineNum = 0;
    freed.fromSquare = 0;
    freed.toSquare = 0;
  } else if (HasCurrentMove(g) && g.currentNode == n.prevIndex && g.nodes[g.currentNode].lineNum == n.lineNum) {
    g.nodes[g.currentNode].nextIndex = kNoNext;
  }
  UndoSpecial(g, n, e);
  return e;
}

std::vector<BoardEdits> RunToEnd(Game& g) {
  std::vector<BoardEdits> steps;
  bool replayed = false;
  for (;;) {
    const int16_t before = g.currentNode;
    const int16_t number = g.nodeCache.nodeNum;
    steps.push_back(StepForward(g));
    if (g.currentNode == before && g.nodeCache.nodeNum == number) break;
    replayed = true;
    if (g.nodes[g.currentNode].nextIndex == kNoNext) break;
  }
  if (replayed) g.movesStale = -1;
  return steps;
}

BoardEdits CarryOutFirstMove(Game& g) {
  BoardEdits e;
  const NodeRecord& n0 = g.nodes[0];
  // A move's squares are playing squares; the placeholder's are cell 0, and carrying that
  // out would only move the border code onto itself.
  if (IsPlayingSquare(n0.fromSquare) && IsPlayingSquare(n0.toSquare)) {
    const PieceCode c = g.board[n0.fromSquare];
    e.Slide(g.board, c, n0.fromSquare, n0.toSquare);
    e.Set(g.board, n0.fromSquare, kEmpty);
    e.Set(g.board, n0.toSquare, c);
    // From a set-up start the first move may castle or promote: the whole move is shown.
    ReplaySpecialMove(g, n0, c, e);
  }
  g.currentNode = 0;
  // A game without a move that starts with Black to move: the start keeps its own number.
  const int16_t start = static_cast<int16_t>(ReadLineNodeNumber(g.lineStarts[0]));
  if (g.nodes[0].nodeNum == 0 && start != 0) {
    ClearCurrentMove(g, start, 0);
  } else {
    CopyNodeToCache(g, 0);
  }
  return e;
}

}  // namespace chessrec
