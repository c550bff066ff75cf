#pragma once
// The input step of the main loop: dragging on the board, and what a reading asks of the layers
// above (notes, a panel command).
#include <array>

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
// The states a hand gives the mouse to drag the piece on `from` to `to`: over the centre of
// `from`'s cell, pressed there, carried to the centre of `to`'s, let go there; the cells of the
// turned board when `turned`.
std::array<MouseReading, 4> HandDrag(int from, int to, bool turned = false);
// The drag of HandDrag made through the poll's own handling of each state, the moves brought up
// to date before each as the main loop does; the driver's pointer and its visibility are the
// user's again after. True when the move was made.
bool DragPiece(Machine& m, ErrorFlags& errors, BoardPicture& picture, PanelState& panel, PointerState& pointer,
               Game& game, int from, int to);
// Marks the targets of a square for three seconds.
void ShowTargets(Machine& m, ErrorFlags& errors, BoardPicture& picture, const Position& pos, int square);

}  // namespace chessrec
