/*
 * Moves between the recorded lines of a game and keeps the picture, p.board, the current node and
 * the side to move in step. Stepping and jumping change currentLine first, then either record the
 * shown board as that line's start or load a recorded start through ShowLine. Both ways end in
 * SetSideFromCurrentNode, which must follow the node change because it reads the current node's
 * number.
 */
#include "input/dispatcher.h"

#include <cctype>
#include <string>

#include "display/panel.h"
#include "display/pictures.h"
#include "display/piece_move.h"
#include "display/text_entry.h"
#include "display/waits.h"
#include "record/lines.h"
#include "record/node_store.h"
#include "record/stepping.h"
#include "shell/program.h"

namespace chessrec {

// White is -1 and Black 0, so a change of side can be a bitwise complement: node number 6 gives
// -1, 7 gives 0.
void SetSideFromCurrentNode(Program& p) {
  // The shown position's number: at a line's start with no node behind it, node 0 only stands in.
  p.whiteToMove = p.currentNodeNumber() % 2 == 0 ? -1 : 0;
  p.movesStale = -1;
}

void RedrawBoard(Program& p, const LineCells& cells, bool modeCalls) {
  Surface& s = p.m.screen();
  s.ClearScreen();
  if (modeCalls) {
    s.SetGraphicsMode();
    s.SetBoardWindow(0, 0, 480, 199);
  }
  DrawImage(p.m, p, 0, 0, p.boardImage);
  for (int i = 11; i <= 88; ++i) {
    MovePieceImage(p, kNoPosition, kNoPosition, SquareX(i), SquareY(i), cells[i], false);
    p.board[i] = cells[i];
  }
}

void RedrawShownBoard(Program& p) {
  LineCells cells;
  for (int i = 11; i <= 88; ++i) cells[i] = p.board[i];
  RedrawBoard(p, cells, true);
}

void ShowLine(Program& p, int line, bool modeCalls) {
  RedrawBoard(p, p.lineStarts[line], modeCalls);
  const int16_t number = static_cast<int16_t>(ReadLineNodeNumber(p.lineStarts[line]));
  const int16_t n = BranchNodeOf(p, line);
  if (n == kNoBranch) {
    // The game's start, or a line whose branch move is gone: no move stands behind the board.
    ClearCurrentMove(p, number, line == 0 ? 0 : p.lineInfo[line].parentLine);
  } else {
    p.currentNode = n;
    CopyNodeToCache(p, n);
  }
  SetSideFromCurrentNode(p);
}

void RecordLine(Program& p) {
  LineCells cells;
  for (int i = 11; i <= 88; ++i) cells[i] = p.board[i];
  RecordLineStart(p, p.currentLine, cells);
  SetSideFromCurrentNode(p);
}

void RecordNewLine(Program& p) {
  // Line 99 is the last the table holds.
  if (p.highestLine >= kLineCount - 1) {
    SetSideFromCurrentNode(p);
    return;
  }
  p.currentLine = static_cast<int16_t>(p.highestLine + 1);
  RecordLine(p);
}

void LineForward(Program& p) {
  // Line 99 is the last the table holds.
  if (p.currentLine >= kLineCount - 1) {
    SetSideFromCurrentNode(p);
    return;
  }
  ++p.currentLine;
  if (p.currentLine > p.highestLine) {
    RecordLine(p);
  } else {
    ShowLine(p, p.currentLine, true);
  }
}

void LineBack(Program& p) {
  if (p.currentLine > 0) {
    --p.currentLine;
    ShowLine(p, p.currentLine, true);
  } else {
    SetSideFromCurrentNode(p);
  }
}

void JumpToLine(Program& p) {
  Surface& s = p.m.screen();
  WriteAt(p.m, 6, 62, "Line Number:");
  s.MoveTextCursor(6, 74);
  s.SetCursorVisible(true);
  const std::string key = WaitForKey(p.m);
  s.SetCursorVisible(false);
  if (!std::isdigit(static_cast<unsigned char>(key[0]))) {
    BlankPanelRow(p.m, 6, 17);
    return;
  }
  const int n = key[0] - '0';
  if (n > p.highestLine) {
    BlankPanelRow(p.m, 6, 18);
    WriteAt(p.m, 6, 62, "High line is ");
    s.PrintNumber(p.highestLine, true);
    WaitSeconds(p.m, 5);
    BlankPanelRow(p.m, 6, 17);
    SetSideFromCurrentNode(p);
    return;
  }
  p.currentLine = static_cast<int16_t>(n);
  ShowLine(p, n, false);
  BlankPanelRow(p.m, 6, 17);
}

}  // namespace chessrec
