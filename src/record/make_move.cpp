#include "record/make_move.h"

#include "chess/board.h"
#include "chess/position.h"
#include "record/game.h"
#include "record/game_record.h"
#include "record/lines.h"
#include "record/stepping.h"

namespace chessrec {

namespace {

// The pawn standing on `square` becomes `piece`, on the board and in the picture.
void Promote(Board& board, BoardEdits& e, int square, PieceCode piece) {
  e.Toggle(board[square], square);
  e.Toggle(piece, square);
  e.Set(board, square, piece);
}

// A free node taken for a new record: a move whose predecessor was taken back may still name
// its index; it names none from now on, or it would seem to follow whatever is stored there.
int16_t TakeNodeClearingLinks(GameRecord& r, int16_t index) {
  if (!r.linksClean) {
    for (int i = 0; i < kNodeCount; ++i) {
      NodeRecord& n = r.nodes[i];
      if (n.lineNum != -1 && n.prevIndex == index) n.prevIndex = kNoPrev;
    }
  }
  // The lowest free node is taken: all below the next one are in use.
  if (index >= r.freeFrom) r.freeFrom = static_cast<int16_t>(index + 1);
  return index;
}

int16_t TakeFreeNode(GameRecord& r) { return TakeNodeClearingLinks(r, FindFreeNode(r)); }

// Takes the node a line's first move goes into: line 0's is node 0, as the game's first move,
// taken as any other node; another line's is the lowest free node.
int16_t TakeFirstMoveNode(GameRecord& r, const Lines& lines) {
  const NodeRecord& n0 = r.nodes[0];
  if (lines.currentLine == 0 && (n0.lineNum == -1 || (n0.lineNum == 0 && n0.nodeNum == 0)))
    return TakeNodeClearingLinks(r, 0);
  return TakeFreeNode(r);
}

// A free node for one more move: line 0's empty start goes into node 0's placeholder.
bool NodeRoom(const GameRecord& r, const Lines& lines) {
  const bool intoPlaceholder =
      !HasCurrentMove(r) && lines.currentLine == 0 && r.nodes[0].nodeNum == 0 && r.nodes[0].lineNum == 0;
  return intoPlaceholder || HasFreeNode(r);
}

bool IsPromotion(PieceCode special) { return special.colour() == 'P'; }

// The board as it was before the move just made on it from `from` to `to`.
LineCells BoardBefore(const Board& board, int from, int to, PieceCode captured) {
  LineCells cells = CellsOf(board);
  cells[from] = board[to];
  cells[to] = captured;
  return cells;
}

// The move just made is the one the shown line goes on with: the line steps onto it, as F
// would, and its extra effect follows.
void StepOnto(Game& g, int16_t next, BoardEdits& e) {
  const NodeRecord n = g.nodes[next];
  g.currentNode = next;
  CopyNodeToCache(g, next);
  if (!IsPromotion(n.special)) ReplaySpecialMove(g, n, g.board[n.toSquare], e);
}

void SetSpecial(Game& g, NodeRecord& n, PieceCode s) {
  g.nodeCache.special = s;
  n.special = s;
}

// The extra effect of the move just stored, told from the board it was made on: an en passant
// capture, a promotion (asked for unless `chosen` is its piece already), a castling.
void ApplySpecialMove(Game& g, PieceCode chosen, BoardEdits& e) {
  NodeRecord& n = g.nodes[g.currentNode];
  const int T = n.toSquare, F = n.fromSquare;
  const PieceCode code = g.board[T];
  if (code.kind() == 'P') {
    bool enPassant = false;
    if (n.prevIndex != -1) {
      const NodeRecord& prev = g.nodes[n.prevIndex];
      if (IsEnPassant(g.board, F, T, {prev.fromSquare, prev.toSquare})) {
        enPassant = true;
        const int victim = prev.toSquare;
        const PieceCode taken = g.board[victim];
        e.Set(g.board, victim, kEmpty);
        e.Toggle(taken, victim);
        SetSpecial(g, n, PieceCode("EP"));
        g.nodeCache.material = taken;
        n.material = taken;
      }
    }
    if (!enPassant && ((code == PieceCode("BP") && Rank(T) == 1) || (code == PieceCode("WP") && Rank(T) == 8))) {
      if (!IsPiece(chosen)) {
        e.promotionAskedFor = code;
        e.promotionSquare = static_cast<Square>(T);
        e.promotionStored = true;
        return;
      }
      SetSpecial(g, n, PieceCode('P', chosen.kind()));
      Promote(g.board, e, T, chosen);
    }
  } else if (code.kind() == 'K') {
    const int home = code.colour() == 'W' ? 15 : 85;
    if (F == home && (T == home + 2 || T == home - 2)) {
      SetSpecial(g, n, T == home + 2 ? PieceCode("CK") : PieceCode("CQ"));
      CastlingRook rook{};
      CastlingRookFor(F, n.special, rook);
      e.Toggle(rook.code, rook.from);
      e.Toggle(rook.code, rook.to);
      e.Set(g.board, rook.from, kEmpty);
      e.Set(g.board, rook.to, rook.code);
    }
  }
  e.wholeBoard = n.special != PieceCode("RM");
  g.noMoveBehind = false;
}

void StoreNodeAfter(Game& g, bool afterMove, PieceCode chosen, BoardEdits& e) {
  // Without a move behind the position (the game's start, or a line whose branch move is
  // gone) the move names no predecessor; after another line's move it starts this line.
  const int16_t prev = afterMove ? g.currentNode : kNoPrev;
  if (!afterMove || g.nodes[prev].lineNum != g.currentLine) {
    g.currentNode = TakeFirstMoveNode(g, g);
  } else {
    g.currentNode = TakeFreeNode(g);
    g.nodes[prev].nextIndex = g.currentNode;
  }
  NodeRecord& n = g.nodes[g.currentNode];
  n.prevIndex = prev;
  n.nodeNum = g.nodeCache.nodeNum;
  n.lineNum = g.nodeCache.lineNum;
  n.fromSquare = g.nodeCache.fromSquare;
  n.toSquare = g.nodeCache.toSquare;
  n.material = g.nodeCache.material;
  g.nodeCache.special = PieceCode("RM");
  n.special = PieceCode("RM");
  // Whole before a promotion asks for its piece: a game saved or kept meanwhile loads again.
  n.nextIndex = kNoNext;
  ApplySpecialMove(g, chosen, e);
}

}  // namespace

Refusal MoveRefusal(const GameRecord& record, const Lines& lines, int from, int to) {
  const int16_t next = MoveAfterShown(record, lines);
  if (next != kNoNode) {
    const NodeRecord& n = record.nodes[next];
    // The line's own next move only steps onto it (a promotion to another piece is judged
    // once the piece is chosen).
    if (n.fromSquare == from && n.toSquare == to) return Refusal::kNone;
    if (!LineRoom(lines)) return Refusal::kLinesFull;
  }
  return NodeRoom(record, lines) ? Refusal::kNone : Refusal::kRecordFull;
}

BoardEdits RecordMove(Game& g, int fromSquare, int toSquare, PieceCode captured, PieceCode chosen) {
  BoardEdits e;
  if (fromSquare == 0) return e;
  e.refusal = MoveRefusal(g, g, fromSquare, toSquare);
  if (e.refusal != Refusal::kNone) return e;
  const int16_t next = MoveAfterShown(g, g);
  if (next != kNoNode) {
    const NodeRecord& n = g.nodes[next];
    if (n.fromSquare == fromSquare && n.toSquare == toSquare) {
      if (!IsPromotion(n.special)) {
        StepOnto(g, next, e);
        return e;
      }
      if (!IsPiece(chosen)) {
        e.promotionAskedFor = g.board[toSquare];
        e.promotionSquare = static_cast<Square>(toSquare);
        return e;
      }
      if (chosen.kind() == n.special.kind()) {
        Promote(g.board, e, toSquare, chosen);
        StepOnto(g, next, e);
        return e;
      }
      e.refusal = !LineRoom(g) ? Refusal::kLinesFull : !NodeRoom(g, g) ? Refusal::kRecordFull : Refusal::kNone;
      if (e.refusal != Refusal::kNone) return e;
    }
    // A move other than the line's next starts a variation from the position it was made in,
    // so the line's continuation stays as it is.
    const int line = g.highestLine + 1;
    RecordLineStart(g, g, line, BoardBefore(g.board, fromSquare, toSquare, captured));
    g.currentLine = static_cast<int16_t>(line);
  }
  const bool afterMove = HasCurrentMove(g);
  g.nodeCache.nodeNum = static_cast<int16_t>(g.nodeCache.nodeNum + 1);
  g.nodeCache.lineNum = g.currentLine;
  g.nodeCache.fromSquare = static_cast<int16_t>(fromSquare);
  g.nodeCache.toSquare = static_cast<int16_t>(toSquare);
  g.nodeCache.material = captured;
  StoreNodeAfter(g, afterMove, chosen, e);
  return e;
}

BoardEdits CompletePromotion(Game& g, PieceCode piece) {
  BoardEdits e;
  NodeRecord& n = g.nodes[g.currentNode];
  const int T = n.toSquare;
  SetSpecial(g, n, PieceCode('P', piece.kind()));
  Promote(g.board, e, T, piece);
  e.wholeBoard = true;
  g.noMoveBehind = false;
  return e;
}

}  // namespace chessrec
