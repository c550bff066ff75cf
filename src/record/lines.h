#pragma once
// Recording a line's start: the board it starts from, and the move it starts after.
#include "chess/board.h"

namespace chessrec {

struct Program;

// There is a line left for one more variation.
bool LineRoom(const Program& p);
extern const char* const kLinesFull;

// Records `line` (the next after the highest) as starting from `cells` after the shown
// position's move, or from no move when none stands behind it. The side to move is not set.
void RecordLineStart(Program& p, int line, const LineCells& cells);

}  // namespace chessrec
