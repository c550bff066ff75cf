#include "record/stepping.h"

#include <initializer_list>

#include "chess/board.h"
#include "display/piece_move.h"
#include "record/make_move.h"
#include "record/node_store.h"
#include "shell/program.h"

namespace chessrec {

namespace {

// Only the squares the step changed; the others keep the record of what the screen shows.
void SyncShadow(Program& p, std::initializer_list<int> squares) {
  for (int s : squares) p.shadowBoard[s] = p.board[s];
}

// Moves a picture from one square to another and settles it there.
void MoveAndSettle(Program& p, PieceCode piece, int from, int to) {
  MovePieceImage(p, SquareX(from), SquareY(from), SquareX(to), SquareY(to), piece, false);
  MovePieceImage(p, SquareX(to), SquareY(to), SquareX(to), SquareY(to), piece, true);
}

// The square of the pawn an en passant capture takes: beside the capturing pawn's origin.
int EnPassantVictim(const NodeRecord& n) { return 10 * Rank(n.fromSquare) + File(n.toSquare); }

// Undoes the current node's move on board and screen, the captured piece put back, and makes
// its predecessor current; the node undone is returned. The shown line stays the undone move's
// line: over a line's first move the step stops at that line's start, so stepping forward
// again replays the same move.
NodeRecord UndoMove(Program& p) {
  const NodeRecord n = p.nodes[p.currentNode];
  const PieceCode piece = p.board[n.toSquare];
  MoveAndSettle(p, piece, n.toSquare, n.fromSquare);
  const bool ep = n.special == PieceCode("EP");
  if (n.material != kEmpty) {
    int y = SquareY(n.toSquare);
    if (ep) y += n.material.colour() == 'B' ? 25 : -25;
    MovePieceImage(p, kNoPosition, kNoPosition, SquareX(n.toSquare), y, n.material, false);
  }
  p.board[n.fromSquare] = piece;
  if (!ep) {
    p.board[n.toSquare] = n.material;
  } else {
    p.board[n.toSquare] = kEmpty;
    p.board[EnPassantVictim(n)] = n.material;
  }
  const int prev = n.prevIndex;
  const bool firstOfLine = prev < 0 || prev >= kNodeCount || p.nodes[prev].lineNum != n.lineNum;
  // Over a line's first move the position is the line's start: the move it branches after,
  // found by the line's own link, or none.
  const int16_t before = firstOfLine ? BranchNodeOf(p, n.lineNum) : static_cast<int16_t>(prev);
  if (before == kNoBranch) {
    ClearCurrentMove(p, static_cast<int16_t>(n.nodeNum - 1), n.lineNum == 0 ? 0 : p.lineInfo[n.lineNum].parentLine);
  } else {
    p.currentNode = before;
    CopyNodeToCache(p, p.currentNode);
  }
  p.currentLine = n.lineNum;
  p.whiteToMove = static_cast<int16_t>(~p.whiteToMove);
  return n;
}

// Undoes the extra effect of a castling or a promotion.
void UndoSpecial(Program& p, const NodeRecord& n) {
  CastlingRook rook{};
  if (CastlingRookFor(n.fromSquare, n.special, rook)) {
    p.board[rook.from] = rook.code;
    p.board[rook.to] = kEmpty;
    TogglePiece(p, rook.code, rook.from);
    TogglePiece(p, rook.code, rook.to);
    SyncShadow(p, {rook.from, rook.to});
  } else if (n.special.colour() == 'P') {
    const PieceCode promoted = p.board[n.fromSquare];
    const PieceCode pawn = Rank(n.toSquare) == 8 ? PieceCode("WP") : PieceCode("BP");
    TogglePiece(p, promoted, n.fromSquare);
    TogglePiece(p, pawn, n.fromSquare);
    p.board[n.toSquare] = n.material;
    p.board[n.fromSquare] = pawn;
  }
  SyncShadow(p, {n.fromSquare, n.toSquare});
  // The pawn an en passant capture took is back on the square of its double step.
  if (n.special == PieceCode("EP")) SyncShadow(p, {EnPassantVictim(n)});
}

}  // namespace

void ReplaySpecialMove(Program& p, const NodeRecord& n, PieceCode piece) {
  CastlingRook rook{};
  if (CastlingRookFor(n.fromSquare, n.special, rook)) {
    p.board[rook.from] = kEmpty;
    p.board[rook.to] = rook.code;
    TogglePiece(p, rook.code, rook.from);
    TogglePiece(p, rook.code, rook.to);
    SyncShadow(p, {rook.from, rook.to});
  } else if (n.special.colour() == 'P') {
    const PieceCode promoted(p.board[n.toSquare].colour(), n.special.kind());
    TogglePiece(p, piece, n.toSquare);
    TogglePiece(p, promoted, n.toSquare);
    p.board[n.toSquare] = promoted;
  } else if (n.special == PieceCode("EP")) {
    const int taken = EnPassantVictim(n);
    p.board[taken] = kEmpty;
    TogglePiece(p, n.material, taken);
    SyncShadow(p, {taken});
  }
  SyncShadow(p, {n.fromSquare, n.toSquare});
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

void StepForward(Program& p) {
  const int next = MoveAfterShown(p);
  if (next == kNoNode) return;
  p.currentNode = static_cast<int16_t>(next);
  CopyNodeToCache(p, next);
  const NodeRecord n = p.nodes[next];
  const PieceCode piece = p.board[n.fromSquare];
  MoveAndSettle(p, piece, n.fromSquare, n.toSquare);
  p.board[n.fromSquare] = kEmpty;
  p.board[n.toSquare] = piece;
  p.whiteToMove = static_cast<int16_t>(~p.whiteToMove);
  ReplaySpecialMove(p, n, piece);
}

namespace {
// Nothing to undo at a line's start with no move behind it; any move shown can be undone, as
// the position before it is its line's start or its predecessor's.
bool NothingBefore(const Program& p) { return !HasCurrentMove(p); }

// Lines that started after a move taken back start from their stored board with no move
// behind it, and no move names the freed node as the one it follows.
void ForgetNode(Program& p, int16_t freed) {
  for (int l = 1; l < kLineCount; ++l)
    if (p.lineInfo[l].branchNode == freed) p.lineInfo[l].branchNode = kNoBranch;
  for (int i = 0; i < kNodeCount; ++i)
    if (p.nodes[i].lineNum != -1 && p.nodes[i].prevIndex == freed) p.nodes[i].prevIndex = kNoPrev;
}
}  // namespace

void StepBack(Program& p) {
  if (NothingBefore(p)) return;
  NodeRecord n = UndoMove(p);
  UndoSpecial(p, n);
}

const char* const kNotLastMove = "Not the last move";

void TakeBack(Program& p) {
  if (NothingBefore(p)) return;
  const int16_t undone = p.currentNode;
  const int16_t s = p.nodes[undone].nextIndex;
  // The moves after it were made from the position it leaves: taking it out would leave them
  // following a position that never arises.
  if (s != kNoNext) return ShowRefusal(p, kNotLastMove);
  const NodeRecord n = UndoMove(p);
  NodeRecord& freed = p.nodes[undone];
  freed.nodeNum = 0;
  freed.lineNum = -1;
  freed.nextIndex = kNoNext;
  freed.prevIndex = kNoPrev;
  ForgetNode(p, undone);
  if (n.prevIndex == kNoPrev && undone == 0) {
    // Line 0 is empty again: node 0 is the placeholder a reset leaves.
    freed.lineNum = 0;
    freed.fromSquare = 0;
    freed.toSquare = 0;
  } else if (HasCurrentMove(p) && p.currentNode == n.prevIndex && p.nodes[p.currentNode].lineNum == n.lineNum) {
    p.nodes[p.currentNode].nextIndex = kNoNext;
  }
  UndoSpecial(p, n);
}

void RunToEnd(Program& p) {
  bool replayed = false;
  for (;;) {
    const int16_t before = p.currentNode;
    const int16_t number = p.nodeCache.nodeNum;
    StepForward(p);
    if (p.currentNode == before && p.nodeCache.nodeNum == number) break;
    replayed = true;
    if (p.nodes[p.currentNode].nextIndex == kNoNext) break;
  }
  if (replayed) p.movesStale = -1;
}

void CarryOutFirstMove(Program& p) {
  const NodeRecord& n0 = p.nodes[0];
  // A move's squares are playing squares; the placeholder's are cell 0, and carrying that
  // out would only move the border code onto itself.
  if (IsPlayingSquare(n0.fromSquare) && IsPlayingSquare(n0.toSquare)) {
    const PieceCode c = p.board[n0.fromSquare];
    MoveAndSettle(p, c, n0.fromSquare, n0.toSquare);
    p.board[n0.fromSquare] = p.shadowBoard[n0.fromSquare];
    p.board[n0.toSquare] = p.shadowBoard[n0.toSquare];
    // From a set-up start the first move may castle or promote: the whole move is shown.
    ReplaySpecialMove(p, n0, c);
  }
  p.currentNode = 0;
  CopyNodeToCache(p, 0);
}

}  // namespace chessrec
