#pragma once
// Turns one key or one click on the panel into a command and carries it out.

#include "chess/board.h"
#include "platform/mouse_driver.h"

namespace chessrec {

struct Program;

// With the state the mouse poll has just read (a poll takes one state, never two); "M" calls it
// again with the same reading.
void DispatchCommand(Program& p, const MouseReading& mouse);

// The line commands.
void RedrawBoard(Program& p, const LineCells& cells, bool modeCalls);
// The board shown drawn again from scratch, as R draws it.
void RedrawShownBoard(Program& p);
void ShowLine(Program& p, int line, bool modeCalls);
void RecordLine(Program& p);
// A new line, numbered after the highest, starting at the position shown on whatever line.
void RecordNewLine(Program& p);
void LineForward(Program& p);
void LineBack(Program& p);
void JumpToLine(Program& p);
void LeaveGame(Program& p);
// White to move after an even node number, Black after an odd one; the table is rebuilt.
void SetSideFromCurrentNode(Program& p);

}  // namespace chessrec
