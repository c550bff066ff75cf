/*
 * Draws the whole board afresh and brings the position into step with it: DrawCells paints the
 * screen from a set of cells, then its callers put those cells, or the line's start, into the
 * board or game.
 */
#include "display/board_redraw.h"

#include "display/board_picture.h"
#include "display/pictures.h"
#include "platform/machine.h"
#include "record/game.h"
#include "record/lines.h"

namespace chessrec {

namespace {
void DrawCells(Machine& m, ErrorFlags& errors, BoardPicture& picture, const LineCells& cells, bool modeCalls) {
  Surface& s = m.screen();
  s.ClearScreen();
  if (modeCalls) {
    s.SetGraphicsMode();
    s.SetBoardWindow(0, 0, 480, 199);
  }
  DrawImage(m, errors, 0, 0, picture.boardImage);
  // The pieces are toggled, so they need the bare board image under them: toggling over a piece
  // still shown would take it away.
  for (int i = 11; i <= 88; ++i) TogglePiece(m, errors, picture, cells[i], i);
}
}  // namespace

void RedrawBoard(Machine& m, ErrorFlags& errors, BoardPicture& picture, Board& board, const LineCells& cells,
                 bool modeCalls) {
  DrawCells(m, errors, picture, cells, modeCalls);
  PlaceCells(board, cells);
}

void RedrawShownBoard(Machine& m, ErrorFlags& errors, BoardPicture& picture, Board& board) {
  RedrawBoard(m, errors, picture, board, CellsOf(board), true);
}

void TurnBoard(Machine& m, ErrorFlags& errors, BoardPicture& picture, Board& board) {
  // Flipped before drawing, because CellX and CellY read it for each square.
  picture.turned = !picture.turned;
  RedrawShownBoard(m, errors, picture, board);
}

void ShowLine(Machine& m, ErrorFlags& errors, BoardPicture& picture, Game& game, int line, bool modeCalls) {
  DrawCells(m, errors, picture, game.lineStarts[line], modeCalls);
  EnterLineStart(game, line);
}

}  // namespace chessrec
