#include "input/mouse_poll.h"

#include "chess/board.h"
#include "chess/move_gen.h"
#include "display/panel.h"
#include "display/pictures.h"
#include "display/piece_move.h"
#include "display/waits.h"
#include "record/make_move.h"
#include "record/stepping.h"
#include "shell/program.h"

namespace chessrec {

namespace {

// One step of a drag: the picture moves from the previous square to the pointer's, and a piece
// of the same code whose picture the moving one cancelled is shown again.
void DragStep(Program& p, int fromX, int fromY, int toX, int toY, PieceCode code, int pressSquare) {
  const int from = SquareAt(fromX, fromY), to = SquareAt(toX, toY);
  MovePieceImage(p, fromX, fromY, toX, toY, code, false);
  if (p.board[to] == code && to != pressSquare) MovePieceImage(p, kNoPosition, kNoPosition, toX, toY, code, false);
  if (p.board[from] == code && pressSquare != from) {
    MovePieceImage(p, kNoPosition, kNoPosition, fromX, fromY, code, false);
  }
}

// A drag that makes no move: the picture goes back to the square it was lifted from, and the
// screen, `board` and `shadowBoard` are as before the drag.
void CancelDrag(Program& p, PieceCode code, int pressSquare) {
  DragStep(p, p.lastMouseX, p.lastMouseY, SquareX(pressSquare), SquareY(pressSquare), code, pressSquare);
}

// The picture of a lifted piece stands away from its square: its own square shows empty, or the
// square under the picture shows it.
bool DragInProgress(const Program& p, int pressSquare) {
  const int previousSquare = SquareAt(p.lastMouseX, p.lastMouseY);
  return IsPlayingSquare(pressSquare) && (p.board[pressSquare] != p.shadowBoard[pressSquare] ||
                                          p.board[previousSquare] != p.shadowBoard[previousSquare]);
}

// The reading's effect: notes, a panel command, or a step of a drag or its drop.
PollResult TakeReading(Program& p, const MouseReading& mouse) {
  if (mouse.right) return PollResult::Notes;
  if (mouse.x > 480) {
    // Let go over the panel (or outside the window): the drag makes no move.
    if (!mouse.left) {
      int pressX = 0, pressY = 0;
      p.m.MouseLastPress(pressX, pressY);
      const int pressSquare = SquareAt(pressX, pressY);
      if (pressX < 480 && DragInProgress(p, pressSquare)) {
        CancelDrag(p, p.shadowBoard[SquareAt(p.lastMouseX, p.lastMouseY)], pressSquare);
      }
    }
    return PollResult::Command;
  }
  const int x = mouse.x, y = mouse.y;
  int pressX = 0, pressY = 0;
  p.m.MouseLastPress(pressX, pressY);
  const int pressSquare = SquareAt(pressX, pressY);
  // A press read before the pointer was seen on its square: the drag starts at the press, so
  // the piece lifted is the one pressed, not the picture where the pointer was seen last.
  if (mouse.left && pressX < 480 && !DragInProgress(p, pressSquare)) {
    p.lastMouseX = static_cast<int16_t>(pressX);
    p.lastMouseY = static_cast<int16_t>(pressY);
  }
  const int previousSquare = SquareAt(p.lastMouseX, p.lastMouseY);
  const PieceCode draggedCode = p.shadowBoard[previousSquare];
  const int pointerSquare = SquareAt(x, y);
  const char draggedColour = draggedCode.colour();

  // Let go in the same reading that reaches a new square: the picture first follows to that
  // square, then it is the drop there, so the piece never stays behind to be dropped later.
  const bool releasedElsewhere =
      !mouse.left && pointerSquare != previousSquare && pressX < 480 && DragInProgress(p, pressSquare);
  if (releasedElsewhere) {
    DragStep(p, p.lastMouseX, p.lastMouseY, x, y, draggedCode, pressSquare);
    p.lastMouseX = static_cast<int16_t>(x);
    p.lastMouseY = static_cast<int16_t>(y);
  }

  if (pointerSquare == previousSquare || releasedElsewhere) {
    // Put down on a piece of the same code the boards agree there, but the square it was lifted
    // from still shows empty: that is a drop too, on a piece of its own colour.
    const bool lifted =
        pressX < 480 && pointerSquare != pressSquare && p.board[pressSquare] != p.shadowBoard[pressSquare];
    if (!mouse.left && (p.board[pointerSquare] != p.shadowBoard[pointerSquare] || lifted)) {
      // Judged before anything is recorded, so a refused drop changes nothing but the picture,
      // which goes back; the marks are those of the origin with its piece on it.
      if (!MoveAllowed(p, pressSquare, pointerSquare, draggedColour)) {
        CancelDrag(p, draggedCode, pressSquare);
        ShowTargets(p, pressSquare);
      } else if (const char* why = MoveRefusal(p, pressSquare, pointerSquare)) {
        CancelDrag(p, draggedCode, pressSquare);
        ShowRefusal(p, why);
      } else {
        MovePieceImage(p, p.lastMouseX, p.lastMouseY, x, y, draggedCode, true);
        p.board[pressSquare] = p.shadowBoard[pressSquare];
        p.board[pointerSquare] = p.shadowBoard[pointerSquare];
        if (RecordMove(p, pressSquare, pointerSquare)) p.whiteToMove = static_cast<int16_t>(~p.whiteToMove);
      }
    }
  } else if (mouse.left && pressX < 480) {
    // Only a press on a square of the board lifts a piece: one on the panel or the border column
    // names no origin, and its drop would write into the wrong cells.
    DragStep(p, p.lastMouseX, p.lastMouseY, x, y, draggedCode, pressSquare);
    if (pointerSquare == pressSquare) ShowTargets(p, pressSquare);
  }

  p.lastMouseX = static_cast<int16_t>(x);
  p.lastMouseY = static_cast<int16_t>(y);
  p.m.MouseShow();
  WriteStatusRows(p.m, p, p);
  return PollResult::Done;
}

}  // namespace

PollResult PollMouse(Program& p, MouseReading& reading) {
  reading = p.m.MouseRead(Reader::MainLoop);
  return TakeReading(p, reading);
}

void ShowTargets(Program& p, int square) {
  auto marks = [&] {
    // A press beside the board has no row in the table and so no targets.
    if (square < 11 || square > 89) return;
    for (int i = 1; i <= kMoveSlots; ++i) {
      const int t = p.moveTable[square][i];
      if (t == 0) break;
      if (p.board[square].colour() != p.board[t].colour()) DrawTargetMark(p.m, p, p, t);
    }
  };
  marks();
  WaitSeconds(p.m, 3);
  marks();
}

}  // namespace chessrec
