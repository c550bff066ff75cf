#pragma once
// The input step of the main loop: dragging on the board, and what a reading asks of the layers
// above (notes, a panel command).
#include "platform/mouse_driver.h"

namespace chessrec {

class Machine;
struct ErrorFlags;
struct BoardPicture;
struct PanelState;
struct PointerState;
struct Position;
struct Game;

// What the reading leaves for the layers above to carry out.
enum class PollResult { Done, Notes, Command };

// Reads one state of the mouse and carries out its drag or drop; a right press asks for the
// notes, a reading over the panel for its command (with `reading`, the state read).
PollResult PollMouse(Machine& m, ErrorFlags& errors, BoardPicture& picture, PanelState& panel, PointerState& pointer,
                     Game& game, MouseReading& reading);
// Marks the targets of a square for three seconds.
void ShowTargets(Machine& m, ErrorFlags& errors, BoardPicture& picture, const Position& pos, int square);

}  // namespace chessrec
