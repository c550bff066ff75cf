#include "input/mouse_poll.h"

#include "chess/board.h"
#include "chess/position.h"
#include "display/board_picture.h"
#include "display/move_shown.h"
#include "display/panel.h"
#include "display/pictures.h"
#include "display/position_checks.h"
#include "display/waits.h"
#include "input/pointer_state.h"
#include "platform/machine.h"
#include "record/game.h"
#include "record/make_move.h"

namespace chessrec {

namespace {

// One step of a drag: the picture moves from the previous square to the pointer's, and a piece
// of the same code whose picture the moving one cancelled is shown again.
void DragStep(Machine& m, ErrorFlags& errors, BoardPicture& picture, const Board& board, int fromX, int fromY, int toX,
              int toY, PieceCode code, int pressSquare) {
  const int from = SquareUnder(picture, fromX, fromY), to = SquareUnder(picture, toX, toY);
  MovePieceImage(m, errors, picture, board, fromX, fromY, toX, toY, code, false);
  if (board[to] == code && to != pressSquare)
    MovePieceImage(m, errors, picture, board, kNoPosition, kNoPosition, toX, toY, code, false);
  if (board[from] == code && pressSquare != from) {
    MovePieceImage(m, errors, picture, board, kNoPosition, kNoPosition, fromX, fromY, code, false);
  }
}

// A drag that makes no move: the picture goes back to the square it was lifted from, and the
// screen, `board` and `shadowBoard` are as before the drag.
void CancelDrag(Machine& m, ErrorFlags& errors, BoardPicture& picture, const PointerState& pointer, const Board& board,
                PieceCode code, int pressSquare) {
  DragStep(m, errors, picture, board, pointer.lastMouseX, pointer.lastMouseY, CellX(picture, pressSquare),
           CellY(picture, pressSquare), code, pressSquare);
}

// The picture of a lifted piece stands away from its square: its own square shows empty, or the
// square under the picture shows it.
bool DragInProgress(const BoardPicture& picture, const PointerState& pointer, const Board& board, int pressSquare) {
  const int previousSquare = SquareUnder(picture, pointer.lastMouseX, pointer.lastMouseY);
  return IsPlayingSquare(pressSquare) && (board[pressSquare] != picture.shadowBoard[pressSquare] ||
                                          board[previousSquare] != picture.shadowBoard[previousSquare]);
}

// Acts on one reading: a step of a drag or its drop on the board; notes and panel commands are
// handed up.
PollResult ActOnReading(Machine& m, ErrorFlags& errors, BoardPicture& picture, PanelState& panel, PointerState& pointer,
                        Game& game, const MouseReading& mouse) {
  Board& board = game.board;
  if (mouse.right) return PollResult::Notes;
  if (mouse.x > 480) {
    // Let go over the panel (or outside the window): the drag makes no move.
    if (!mouse.left) {
      int pressX = 0, pressY = 0;
      m.MouseLastPress(pressX, pressY);
      const int pressSquare = SquareUnder(picture, pressX, pressY);
      if (pressX < 480 && DragInProgress(picture, pointer, board, pressSquare)) {
        CancelDrag(m, errors, picture, pointer, board,
                   picture.shadowBoard[SquareUnder(picture, pointer.lastMouseX, pointer.lastMouseY)], pressSquare);
      }
    }
    return PollResult::Command;
  }
  const int x = mouse.x, y = mouse.y;
  int pressX = 0, pressY = 0;
  m.MouseLastPress(pressX, pressY);
  const int pressSquare = SquareUnder(picture, pressX, pressY);
  // A press read before the pointer was seen on its square: the drag starts at the press, so
  // the piece lifted is the one pressed, not the picture where the pointer was seen last.
  if (mouse.left && pressX < 480 && !DragInProgress(picture, pointer, board, pressSquare)) {
    pointer.lastMouseX = static_cast<int16_t>(pressX);
    pointer.lastMouseY = static_cast<int16_t>(pressY);
  }
  const int previousSquare = SquareUnder(picture, pointer.lastMouseX, pointer.lastMouseY);
  const PieceCode draggedCode = picture.shadowBoard[previousSquare];
  const int pointerSquare = SquareUnder(picture, x, y);
  const char draggedColour = draggedCode.colour();

  // Let go in the same reading that reaches a new square: the picture first follows to that
  // square, then it is the drop there, so the piece never stays behind to be dropped later.
  const bool releasedElsewhere = !mouse.left && pointerSquare != previousSquare && pressX < 480 &&
                                 DragInProgress(picture, pointer, board, pressSquare);
  if (releasedElsewhere) {
    DragStep(m, errors, picture, board, pointer.lastMouseX, pointer.lastMouseY, x, y, draggedCode, pressSquare);
    pointer.lastMouseX = static_cast<int16_t>(x);
    pointer.lastMouseY = static_cast<int16_t>(y);
  }

  if (pointerSquare == previousSquare || releasedElsewhere) {
    // Put down on a piece of the same code the boards agree there, but the square it was lifted
    // from still shows empty: that is a drop too, on a piece of its own colour.
    const bool lifted =
        pressX < 480 && pointerSquare != pressSquare && board[pressSquare] != picture.shadowBoard[pressSquare];
    if (!mouse.left && (board[pointerSquare] != picture.shadowBoard[pointerSquare] || lifted)) {
      // Judged before anything is recorded, so a refused drop changes nothing but the picture,
      // which goes back; the marks are those of the origin with its piece on it.
      if (!MoveAllowed(game, pressSquare, pointerSquare, draggedColour)) {
        CancelDrag(m, errors, picture, pointer, board, draggedCode, pressSquare);
        ShowTargets(m, errors, picture, game, pressSquare);
      } else if (const Refusal why = MoveRefusal(game, game, pressSquare, pointerSquare); why != Refusal::kNone) {
        CancelDrag(m, errors, picture, pointer, board, draggedCode, pressSquare);
        ShowRefusal(m, why);
      } else {
        MovePieceImage(m, errors, picture, board, pointer.lastMouseX, pointer.lastMouseY, x, y, draggedCode, true);
        board[pressSquare] = picture.shadowBoard[pressSquare];
        board[pointerSquare] = picture.shadowBoard[pointerSquare];
        if (RecordMove(m, errors, picture, panel, game, pressSquare, pointerSquare))
          game.whiteToMove = static_cast<int16_t>(~game.whiteToMove);
      }
    }
  } else if (mouse.left && pressX < 480) {
    // Only a press on a square of the board lifts a piece: one on the panel or the border column
    // names no origin, and its drop would write into the wrong cells.
    DragStep(m, errors, picture, board, pointer.lastMouseX, pointer.lastMouseY, x, y, draggedCode, pressSquare);
    if (pointerSquare == pressSquare) ShowTargets(m, errors, picture, game, pressSquare);
  }

  pointer.lastMouseX = static_cast<int16_t>(x);
  pointer.lastMouseY = static_cast<int16_t>(y);
  m.MouseShow();
  WriteStatusRows(m, panel, game);
  return PollResult::Done;
}

}  // namespace

PollResult PollMouse(Machine& m, ErrorFlags& errors, BoardPicture& picture, PanelState& panel, PointerState& pointer,
                     Game& game, MouseReading& reading) {
  reading = m.MouseRead(Reader::MainLoop);
  return ActOnReading(m, errors, picture, panel, pointer, game, reading);
}

std::array<MouseReading, 4> HandDrag(int from, int to, bool turned) {
  // On the turned board a square is drawn in the cell of its turned square.
  const int f = turned ? TurnedSquare(from) : from, t = turned ? TurnedSquare(to) : to;
  const int fx = SquareCentreX(f), fy = SquareCentreY(f), tx = SquareCentreX(t), ty = SquareCentreY(t);
  return {{{fx, fy, false, false}, {fx, fy, true, false}, {tx, ty, true, false}, {tx, ty, false, false}}};
}

bool DragPiece(Machine& m, ErrorFlags& errors, BoardPicture& picture, PanelState& panel, PointerState& pointer,
               Game& game, int from, int to) {
  const MouseDriver user = m.mouse();
  const int16_t side = game.whiteToMove;
  for (const MouseReading& r : HandDrag(from, to, picture.turned)) {
    if (GenerateMoves(game, LastMove(game))) m.Bell();
    m.mouse().Set(r);
    ActOnReading(m, errors, picture, panel, pointer, game, r);
    // The poll shows the pointer when it is done.
    if (!user.visible()) m.MouseHide();
    if (!r.left) CheckPositionAtRest(game, picture);
  }
  m.mouse() = user;
  return game.whiteToMove != side;
}

void ShowTargets(Machine& m, ErrorFlags& errors, BoardPicture& picture, const Position& pos, int square) {
  auto marks = [&] {
    // A press beside the board has no row in the table and so no targets.
    if (square < 11 || square > 89) return;
    for (int i = 1; i <= kMoveSlots; ++i) {
      const int t = pos.moveTable[square][i];
      if (t == 0) break;
      if (pos.board[square].colour() != pos.board[t].colour()) DrawTargetMark(m, errors, picture, t);
    }
  };
  marks();
  WaitSeconds(m, 3);
  marks();
}

}  // namespace chessrec
