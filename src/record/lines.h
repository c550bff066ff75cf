#pragma once
// Recording a line's start: the board it starts from, and the move it starts after.
#include <cstdint>

#include "chess/board.h"
#include "platform/checked_array.h"

namespace chessrec {

// The lines of the game: where each starts, and which is shown.
struct Lines {
  CheckedArray<LineCells, 0, kLineCount - 1> lineStarts;
  CheckedArray<LineInfo, 0, kLineCount - 1> lineInfo;
  int16_t currentLine = 0;
  int16_t highestLine = 0;
};

struct Program;

// There is a line left for one more variation.
bool LineRoom(const Program& p);
extern const char* const kLinesFull;

// Records `line` (the next after the highest) as starting from `cells` after the shown
// position's move, or from no move when none stands behind it. The side to move is not set.
void RecordLineStart(Program& p, int line, const LineCells& cells);

}  // namespace chessrec
