#pragma once
// The input step of the main loop: notes, panel hand-off, and dragging on the board.

#include "platform/mouse_driver.h"

namespace chessrec {

struct Program;

// What the reading leaves for the layers above to carry out.
enum class PollResult { Done, Notes, Command };

// Reads one state of the mouse and carries out its drag or drop; a right press asks for the
// notes, a reading over the panel for its command (with `reading`, the state read).
PollResult PollMouse(Program& p, MouseReading& reading);
// Marks the targets of a square for three seconds.
void ShowTargets(Program& p, int square);

}  // namespace chessrec
