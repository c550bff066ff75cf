#pragma once
// The input step of the main loop: notes, panel hand-off, and dragging on the board.

namespace chessrec {

struct Program;

void PollMouse(Program& p);
// Marks the targets of a square for three seconds.
void ShowTargets(Program& p, int square);

}  // namespace chessrec
