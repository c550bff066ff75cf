#pragma once
// The commands of the keyboard and the panel: one key or one click turned into a command and
// carried out.
#include "platform/mouse_driver.h"

namespace chessrec {

struct Program;

// The side the board is seen from, "white" or "black", in the user's settings.
inline constexpr const char* kBoardSetting = "board";

// With the state the mouse poll has just read (a poll takes one state, never two); "M" calls it
// again with the same reading.
void DispatchCommand(Program& p, const MouseReading& mouse);
// X: asks to save first, then whether another game follows.
void LeaveGame(Program& p);

}  // namespace chessrec
