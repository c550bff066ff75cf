#include "record/make_move.h"

#include <cctype>

#include "chess/board.h"
#include "chess/move_gen.h"
#include "display/panel.h"
#include "display/piece_move.h"
#include "display/text_entry.h"
#include "display/waits.h"
#include "record/lines.h"
#include "record/node_store.h"
#include "record/stepping.h"
#include "shell/program.h"

namespace chessrec {

const char* const kRecordFull = "Game record full";

void ShowRefusal(Program& p, const char* text) {
  BlankPanelRow(p.m, 6, 17);
  WriteAt(p.m, 6, 62, text);
  WaitSeconds(p.m, 3);
  BlankPanelRow(p.m, 6, 17);
}

namespace {

// Puts the dropped piece back and the captured one with it; the board and screen are as
// before the drop.
void UndoDrop(Program& p, int from, int to) {
  const PieceCode piece = p.board[to];
  const PieceCode taken = p.capturedPiece;
  MovePieceImage(p, SquareX(to), SquareY(to), SquareX(from), SquareY(from), piece, false);
  if (taken != kEmpty) TogglePiece(p, taken, to);
  p.board[from] = piece;
  p.board[to] = taken;
  p.shadowBoard[from] = p.board[from];
  p.shadowBoard[to] = p.board[to];
}

void Refuse(Program& p, int from, int to, const char* text) {
  UndoDrop(p, from, to);
  ShowRefusal(p, text);
}

// A free node taken for a new record: a move whose predecessor was taken back may still name
// its index; it names none from now on, or it would seem to follow whatever is stored there.
int16_t TakeNode(Program& p, int16_t index) {
  for (int i = 0; i < kNodeCount; ++i) {
    NodeRecord& n = p.nodes[i];
    if (n.lineNum != -1 && n.prevIndex == index) n.prevIndex = kNoPrev;
  }
  return index;
}

int16_t TakeFreeNode(Program& p) { return TakeNode(p, FindFreeNode(p)); }

// Where a line's first move goes: line 0's into node 0, as the game's first move, through the
// same taking as any other node; another line's into the lowest free node.
int16_t FirstMoveIndex(Program& p) {
  const NodeRecord& n0 = p.nodes[0];
  if (p.currentLine == 0 && (n0.lineNum == -1 || (n0.lineNum == 0 && n0.nodeNum == 0))) return TakeNode(p, 0);
  return TakeFreeNode(p);
}

// A free node for one more move: line 0's empty start goes into node 0's placeholder.
bool NodeRoom(const Program& p) {
  const bool intoPlaceholder =
      !HasCurrentMove(p) && p.currentLine == 0 && p.nodes[0].nodeNum == 0 && p.nodes[0].lineNum == 0;
  return intoPlaceholder || FindFreeNode(p) != kStoreFull;
}

bool IsPromotion(PieceCode special) { return special.colour() == 'P'; }

// The board as it was before the move just made on it from `from` to `to`.
LineCells BoardBefore(const Program& p, int from, int to) {
  LineCells cells;
  for (int i = 11; i <= 88; ++i) cells[i] = p.board[i];
  cells[from] = p.board[to];
  cells[to] = p.capturedPiece;
  return cells;
}

// The move just made is the one the shown line goes on with: the line steps onto it, as F
// would, and its extra effect follows on board and screen.
void StepOnto(Program& p, int16_t next) {
  const NodeRecord n = p.nodes[next];
  p.currentNode = next;
  CopyNodeToCache(p, next);
  if (!IsPromotion(n.special)) ReplaySpecialMove(p, n, p.board[n.toSquare]);
}

void StoreNodeAfter(Program& p, bool afterMove, PieceCode chosen = kEmpty);

}  // namespace

bool MoveAllowed(const Program& p, int from, int to, char moverColour) {
  return p.board[to].colour() != moverColour && !TargetNotListed(p, from, to);
}

bool PlayMove(Program& p, int from, int to) {
  GenerateMoves(p);
  if (!IsPlayingSquare(from) || !IsPlayingSquare(to)) return false;
  const PieceCode piece = p.board[from];
  if (!IsPiece(piece) || !MoveAllowed(p, from, to, piece.colour()) || MoveRefusal(p, from, to)) return false;
  MovePieceImage(p, SquareX(from), SquareY(from), SquareX(to), SquareY(to), piece, false);
  MovePieceImage(p, SquareX(to), SquareY(to), SquareX(to), SquareY(to), piece, true);
  p.board[from] = p.shadowBoard[from];
  p.board[to] = p.shadowBoard[to];
  if (!RecordMove(p, from, to)) return false;
  p.whiteToMove = static_cast<int16_t>(~p.whiteToMove);
  return true;
}

const char* MoveRefusal(const Program& p, int from, int to) {
  const int16_t next = MoveAfterShown(p);
  if (next != kNoNode) {
    const NodeRecord& n = p.nodes[next];
    // The line's own next move only steps onto it (a promotion to another piece is judged
    // once the piece is chosen).
    if (n.fromSquare == from && n.toSquare == to) return nullptr;
    if (!LineRoom(p)) return kLinesFull;
  }
  return NodeRoom(p) ? nullptr : kRecordFull;
}

bool RecordMove(Program& p, int fromSquare, int toSquare) {
  if (fromSquare == 0) return true;
  if (const char* why = MoveRefusal(p, fromSquare, toSquare)) {
    Refuse(p, fromSquare, toSquare, why);
    return false;
  }
  PieceCode chosen = kEmpty;
  const int16_t next = MoveAfterShown(p);
  if (next != kNoNode) {
    const NodeRecord& n = p.nodes[next];
    if (n.fromSquare == fromSquare && n.toSquare == toSquare) {
      if (!IsPromotion(n.special)) {
        StepOnto(p, next);
        return true;
      }
      const PieceCode pawn = p.board[toSquare];
      chosen = ChoosePromotionAt(p, pawn, toSquare);
      if (chosen.kind() == n.special.kind()) {
        p.board[toSquare] = chosen;
        p.shadowBoard[toSquare] = chosen;
        StepOnto(p, next);
        return true;
      }
      const char* why = !LineRoom(p) ? kLinesFull : !NodeRoom(p) ? kRecordFull : nullptr;
      if (why) {
        TogglePiece(p, chosen, toSquare);
        TogglePiece(p, pawn, toSquare);
        Refuse(p, fromSquare, toSquare, why);
        return false;
      }
    }
    // A move other than the line's next starts a variation from the position it was made in,
    // so the line's continuation stays as it is.
    const int line = p.highestLine + 1;
    RecordLineStart(p, line, BoardBefore(p, fromSquare, toSquare));
    p.currentLine = static_cast<int16_t>(line);
  }
  const bool afterMove = HasCurrentMove(p);
  p.nodeCache.nodeNum = static_cast<int16_t>(p.nodeCache.nodeNum + 1);
  p.nodeCache.lineNum = p.currentLine;
  p.nodeCache.fromSquare = static_cast<int16_t>(fromSquare);
  p.nodeCache.toSquare = static_cast<int16_t>(toSquare);
  p.nodeCache.material = p.capturedPiece;
  StoreNodeAfter(p, afterMove, chosen);
  return true;
}

void StoreNode(Program& p) {
  const NodeRecord& current = p.nodes[p.currentNode];
  StoreNodeAfter(p, p.nodeCache.nodeNum != 1 && current.lineNum != -1 && current.nodeNum == p.nodeCache.nodeNum - 1);
}

namespace {

void StoreNodeAfter(Program& p, bool afterMove, PieceCode chosen) {
  // Without a move behind the position (the game's start, or a line whose branch move is
  // gone) the move names no predecessor; after another line's move it starts this line.
  const int16_t prev = afterMove ? p.currentNode : kNoPrev;
  if (!afterMove || p.nodes[prev].lineNum != p.currentLine) {
    p.currentNode = FirstMoveIndex(p);
  } else {
    p.currentNode = TakeFreeNode(p);
    p.nodes[prev].nextIndex = p.currentNode;
  }
  NodeRecord& n = p.nodes[p.currentNode];
  n.prevIndex = prev;
  n.nodeNum = p.nodeCache.nodeNum;
  n.lineNum = p.nodeCache.lineNum;
  n.fromSquare = p.nodeCache.fromSquare;
  n.toSquare = p.nodeCache.toSquare;
  n.material = p.nodeCache.material;
  p.nodeCache.special = PieceCode("RM");
  n.special = PieceCode("RM");
  // Whole before a promotion asks for its piece: a game saved or kept meanwhile loads again.
  n.nextIndex = kNoNext;
  ApplySpecialMove(p, chosen);
  p.noMoveBehind = false;
}

}  // namespace

void ApplySpecialMove(Program& p, PieceCode chosen) {
  NodeRecord& n = p.nodes[p.currentNode];
  const int T = n.toSquare, F = n.fromSquare;
  const PieceCode code = p.board[T];
  auto setSpecial = [&](PieceCode s) {
    p.nodeCache.special = s;
    n.special = s;
  };
  if (code.kind() == 'P') {
    bool enPassant = false;
    if (n.prevIndex != -1) {
      const NodeRecord& prev = p.nodes[n.prevIndex];
      const int pf = prev.fromSquare, pt = prev.toSquare;
      // Told by the squares alone: the pawn's colour is not looked at. The pawn taken stands
      // beside the one taking it; a record whose last move ended elsewhere on that file is no
      // capture, or the picture and the board would part (the picture is toggled beside it).
      const bool whiteTakes = Rank(F) == 5 && Rank(T) == 6 && File(pt) == File(T) && Rank(pt) == 5 &&
                              p.board[pt] == PieceCode("BP") && Rank(pf) - Rank(pt) == 2;
      const bool blackTakes = !whiteTakes && Rank(F) == 4 && Rank(T) == 3 && File(pt) == File(T) && Rank(pt) == 4 &&
                              p.board[pt] == PieceCode("WP") && Rank(pf) - Rank(pt) == -2;
      if (whiteTakes || blackTakes) {
        enPassant = true;
        const PieceCode taken = whiteTakes ? PieceCode("BP") : PieceCode("WP");
        p.board[pt] = kEmpty;
        MovePieceImage(p, kNoPosition, kNoPosition, SquareX(T), whiteTakes ? 75 : 100, taken, false);
        setSpecial(PieceCode("EP"));
        p.nodeCache.material = taken;
        n.material = taken;
      }
    }
    if (!enPassant) {
      if ((code == PieceCode("BP") && Rank(T) == 1) || (code == PieceCode("WP") && Rank(T) == 8)) {
        // A piece chosen already stands on the square.
        const PieceCode piece = IsPiece(chosen) ? chosen : ChoosePromotion(p, code);
        setSpecial(PieceCode('P', piece.kind()));
        p.board[T] = piece;
      }
    }
  } else if (code.kind() == 'K') {
    const int home = code.colour() == 'W' ? 15 : 85;
    if (F == home && (T == home + 2 || T == home - 2)) {
      setSpecial(T == home + 2 ? PieceCode("CK") : PieceCode("CQ"));
      CastlingRook rook{};
      CastlingRookFor(F, n.special, rook);
      TogglePiece(p, rook.code, rook.from);
      TogglePiece(p, rook.code, rook.to);
      p.board[rook.from] = kEmpty;
      p.board[rook.to] = rook.code;
    }
  }
  if (n.special != PieceCode("RM")) {
    for (int i = 11; i <= 88; ++i) p.shadowBoard[i] = p.board[i];
  }
}

PieceCode ChoosePromotion(Program& p, PieceCode pawnCode) {
  return ChoosePromotionAt(p, pawnCode, p.nodes[p.currentNode].toSquare);
}

PieceCode ChoosePromotionAt(Program& p, PieceCode pawnCode, int target) {
  Surface& s = p.m.screen();
  auto clearPanel = [&] {
    for (int r = 1; r <= 25; ++r) BlankPanelRow(p.m, r, 18);
  };
  clearPanel();
  WriteAt(p.m, 1, 62, "Promotion Pieces:");
  WriteAt(p.m, 6, 62, "Rook:   (Enter R)");
  WriteAt(p.m, 11, 62, "Knight: (Enter N)");
  WriteAt(p.m, 16, 62, "Bishop: (Enter B)");
  WriteAt(p.m, 21, 62, "Queen:  (Enter Q)");
  char choice = 0;
  while (!choice) {
    WriteAt(p.m, 24, 62, "Make A Choice: ");
    s.MoveTextCursor(24, 77);
    s.SetCursorVisible(true);
    const std::string key = WaitForKey(p.m);
    char c = key.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(key[0]))) : 0;
    if (c == 'R' || c == 'N' || c == 'B' || c == 'Q') choice = c;
  }
  s.SetCursorVisible(false);
  const PieceCode chosen(p.board[target].colour(), choice);
  TogglePiece(p, pawnCode, target);
  TogglePiece(p, chosen, target);
  clearPanel();
  DrawPanel(p.m, p, p);
  return chosen;
}

}  // namespace chessrec
