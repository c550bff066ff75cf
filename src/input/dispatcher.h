#pragma once
// The line commands: showing, recording and changing the line shown.

#include "chess/board.h"

namespace chessrec {

struct Program;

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
// White to move after an even node number, Black after an odd one; the table is rebuilt.
void SetSideFromCurrentNode(Program& p);

}  // namespace chessrec
