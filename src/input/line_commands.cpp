/*
 * Joins the line commands on the game record to the screen: the overloads taking only a Game
 * change the record, and the board is redrawn when they return true. JumpToLine instead checks the
 * number itself and sets currentLine before drawing.
 */
#include "input/line_commands.h"

#include <cctype>
#include <string>

#include "display/board_redraw.h"
#include "display/panel.h"
#include "display/waits.h"
#include "platform/machine.h"
#include "record/game.h"
#include "record/lines.h"

namespace chessrec {

void LineForward(Machine& m, ErrorFlags& errors, BoardPicture& picture, Game& game) {
  // The inner call, with one argument, picks the record's overload and is no recursion.
  if (LineForward(game)) ShowLine(m, errors, picture, game, game.currentLine, true);
}

void LineBack(Machine& m, ErrorFlags& errors, BoardPicture& picture, Game& game) {
  if (LineBack(game)) ShowLine(m, errors, picture, game, game.currentLine, true);
}

void JumpToLine(Machine& m, ErrorFlags& errors, BoardPicture& picture, Game& game) {
  Surface& s = m.screen();
  WriteAt(m, 6, 62, "Line Number:");
  s.MoveTextCursor(6, 74);
  s.SetCursorVisible(true);
  const std::string key = WaitForKey(m);
  s.SetCursorVisible(false);
  if (!std::isdigit(static_cast<unsigned char>(key[0]))) {
    BlankPanelRow(m, 6, 17);
    return;
  }
  const int n = key[0] - '0';
  // Pressing 7 when the highest line is 4 shows that limit for five seconds and leaves currentLine
  // alone.
  if (n > game.highestLine) {
    BlankPanelRow(m, 6, 18);
    WriteAt(m, 6, 62, "High line is ");
    s.PrintNumber(game.highestLine, true);
    WaitSeconds(m, 5);
    BlankPanelRow(m, 6, 17);
    SetSideFromCurrentNode(game, game);
    return;
  }
  game.currentLine = static_cast<int16_t>(n);
  ShowLine(m, errors, picture, game, n, false);
  BlankPanelRow(m, 6, 17);
}

}  // namespace chessrec
