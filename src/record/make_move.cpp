#include "record/make_move.h"

#include <cctype>

#include "chess/board.h"
#include "display/panel.h"
#include "display/piece_move.h"
#include "record/node_store.h"
#include "record/stepping.h"
#include "shell/program.h"
#include "shell/startup.h"

namespace chessrec {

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
  BlankPanelRow(p, 6, 17);
  WriteAt(p, 6, 62, text);
  WaitSeconds(p, 3);
  BlankPanelRow(p, 6, 17);
}

// The current node is node 0 as a reset leaves it: the game's first move goes there.
bool AtResetPlaceholder(const Program& p) {
  const NodeRecord& n0 = p.nodes[0];
  return p.currentNode == 0 && n0.nodeNum == 0 && n0.lineNum == 0;
}

}  // namespace

bool RecordMove(Program& p, int fromSquare, int toSquare) {
  if (fromSquare == 0) return true;
  const int number = p.nodeCache.nodeNum + 1;
  const NodeRecord& n0 = p.nodes[0];
  const bool placeholder = AtResetPlaceholder(p);
  // A first move of another line than node 0's has no predecessor: it goes into a free node
  // that names none. A second first move of node 0's own line has no place; a refused move
  // changes nothing, so the store never loses a recorded move.
  if (number == 1 && !placeholder && n0.lineNum == p.currentLine) {
    Refuse(p, fromSquare, toSquare, "Start a new line");
    return false;
  }
  if ((number != 1 || !placeholder) && FindFreeNode(p) == kStoreFull) {
    Refuse(p, fromSquare, toSquare, "Game record full");
    return false;
  }
  p.nodeCache.nodeNum = static_cast<int16_t>(number);
  p.nodeCache.lineNum = p.currentLine;
  p.nodeCache.fromSquare = static_cast<int16_t>(fromSquare);
  p.nodeCache.toSquare = static_cast<int16_t>(toSquare);
  p.nodeCache.material = p.capturedPiece;
  StoreNode(p);
  return true;
}

void StoreNode(Program& p) {
  p.replacedPrev = -1;
  if (p.nodeCache.nodeNum == 1 && !AtResetPlaceholder(p)) {
    p.currentNode = FindFreeNode(p);
    p.nodes[p.currentNode].prevIndex = kNoPrev;
  } else if (p.nodeCache.nodeNum != 1) {
    const int16_t prev = p.currentNode;
    p.currentNode = FindFreeNode(p);
    p.nodes[p.currentNode].prevIndex = prev;
    if (p.nodes[prev].lineNum == p.currentLine) {
      p.replacedPrev = prev;
      p.replacedNext = p.nodes[prev].nextIndex;
      p.nodes[prev].nextIndex = p.currentNode;
    }
  }
  NodeRecord& n = p.nodes[p.currentNode];
  n.nodeNum = p.nodeCache.nodeNum;
  n.lineNum = p.nodeCache.lineNum;
  n.fromSquare = p.nodeCache.fromSquare;
  n.toSquare = p.nodeCache.toSquare;
  n.material = p.nodeCache.material;
  p.nodeCache.special = PieceCode("RM");
  n.special = PieceCode("RM");
  ApplySpecialMove(p);
  p.nodes[p.currentNode].nextIndex = kNoNext;
}

void ApplySpecialMove(Program& p) {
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
                              p.board[pt] == PieceCode("BP") && pf / 10 - pt / 10 == 2;
      const bool blackTakes = !whiteTakes && Rank(F) == 4 && Rank(T) == 3 && File(pt) == File(T) &&
                              Rank(pt) == 4 && p.board[pt] == PieceCode("WP") && pf / 10 - pt / 10 == -2;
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
        const PieceCode chosen = ChoosePromotion(p, code);
        setSpecial(PieceCode('P', chosen.kind()));
        p.board[T] = chosen;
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
  Surface& s = p.m.screen();
  auto clearPanel = [&] {
    for (int r = 1; r <= 25; ++r) BlankPanelRow(p, r, 18);
  };
  clearPanel();
  WriteAt(p, 1, 62, "Promotion Pieces:");
  WriteAt(p, 6, 62, "Rook:   (Enter R)");
  WriteAt(p, 11, 62, "Knight: (Enter N)");
  WriteAt(p, 16, 62, "Bishop: (Enter B)");
  WriteAt(p, 21, 62, "Queen:  (Enter Q)");
  char choice = 0;
  while (!choice) {
    WriteAt(p, 24, 62, "Make A Choice: ");
    s.MoveTextCursor(24, 77);
    s.SetCursorVisible(true);
    std::string key;
    while (key.empty()) key = p.m.ReadKey();
    char c = key.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(key[0]))) : 0;
    if (c == 'R' || c == 'N' || c == 'B' || c == 'Q') choice = c;
  }
  s.SetCursorVisible(false);
  const int target = p.nodes[p.currentNode].toSquare;
  const PieceCode chosen(p.board[target].colour(), choice);
  TogglePiece(p, pawnCode, target);
  TogglePiece(p, chosen, target);
  clearPanel();
  DrawPanel(p);
  return chosen;
}

void RestoreReplacedLink(Program& p) {
  if (p.replacedPrev < 0) return;
  NodeRecord& prev = p.nodes[p.replacedPrev];
  if (prev.lineNum != -1 && prev.nextIndex == kNoNext) prev.nextIndex = p.replacedNext;
  p.replacedPrev = -1;
}

}  // namespace chessrec
