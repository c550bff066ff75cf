#include "input/mouse_poll.h"

#include "chess/board.h"
#include "chess/move_gen.h"
#include "display/panel.h"
#include "display/piece_move.h"
#include "display/pictures.h"
#include "files/notes.h"
#include "input/dispatcher.h"
#include "record/make_move.h"
#include "record/stepping.h"
#include "shell/program.h"
#include "shell/startup.h"

namespace chessrec {

void PollMouse(Program& p) {
  const MouseReading mouse = p.m.MouseRead();
  if (mouse.right) {
    EditPositionNotes(p);
    return;
  }
  if (mouse.x > 480) {
    DispatchCommand(p);
    return;
  }
  const int x = mouse.x, y = mouse.y;
  const int previousSquare = SquareAt(p.lastMouseX, p.lastMouseY);
  const PieceCode draggedCode = p.shadowBoard[previousSquare];
  const int pointerSquare = SquareAt(x, y);
  const char draggedColour = draggedCode.colour();
  const char targetColour = p.board[pointerSquare].colour();
  int pressX = 0, pressY = 0;
  p.m.MouseLastPress(pressX, pressY);
  const int pressSquare = SquareAt(pressX, pressY);

  if (pointerSquare == previousSquare) {
    if (!mouse.left && p.board[pointerSquare] != p.shadowBoard[pointerSquare]) {
      MovePieceImage(p, p.lastMouseX, p.lastMouseY, x, y, draggedCode, true);
      p.board[pressSquare] = p.shadowBoard[pressSquare];
      p.board[pointerSquare] = p.shadowBoard[pointerSquare];
      if (RecordMove(p, pressSquare, pointerSquare)) {
        p.whiteToMove = static_cast<int16_t>(~p.whiteToMove);
        if (targetColour == draggedColour || TargetNotListed(p, pressSquare, pointerSquare)) {
          TakeBack(p);
          RestoreReplacedLink(p);
          ShowTargets(p, pressSquare);
        }
      }
    }
  } else if (mouse.left && pressX < 480) {
    // Only a press on a square of the board lifts a piece: one on the panel or the border column
    // names no origin, and its drop would write into the wrong cells.
    MovePieceImage(p, p.lastMouseX, p.lastMouseY, x, y, draggedCode, false);
    if (p.board[pointerSquare] == draggedCode && pointerSquare != pressSquare) {
      MovePieceImage(p, kNoPosition, kNoPosition, x, y, draggedCode, false);
    }
    if (p.board[previousSquare] == draggedCode && pressSquare != previousSquare) {
      MovePieceImage(p, kNoPosition, kNoPosition, p.lastMouseX, p.lastMouseY, draggedCode, false);
    }
    if (pointerSquare == pressSquare) ShowTargets(p, pressSquare);
  }

  p.lastMouseX = static_cast<int16_t>(x);
  p.lastMouseY = static_cast<int16_t>(y);
  p.m.MouseShow();
  WriteStatusRows(p);
}

void ShowTargets(Program& p, int square) {
  auto marks = [&] {
    // A press beside the board has no row in the table and so no targets.
    if (square < 11 || square > 89) return;
    for (int i = 1; i <= kMoveSlots; ++i) {
      const int t = p.moveTable[square][i];
      if (t == 0) break;
      if (p.board[square].colour() != p.board[t].colour()) DrawTargetMark(p, t);
    }
  };
  marks();
  WaitSeconds(p, 3);
  marks();
}

}  // namespace chessrec
