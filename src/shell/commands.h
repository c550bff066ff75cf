#pragma once
// The commands of the keyboard and the panel: one key or one click turned into a command and
// carried out.
#include <string>
#include <vector>

#include "platform/mouse_driver.h"
#include "platform/side_pane.h"

namespace chessrec {

struct Program;

// The side the board is seen from, "white" or "black", in the user's settings.
inline constexpr const char* kBoardSetting = "board";

// With the state the mouse poll has just read (a poll takes one state, never two); "M" calls it
// again with the same reading.
void DispatchCommand(Program& p, const MouseReading& mouse);
// The keys one after another, as typed over the panel.
void CarryOutKeys(Program& p, const std::vector<std::string>& keys);
// A click on the move list: the program's own commands take the game where it points.
void GoToPaneGoal(Program& p, const PaneClick& click);
// X: asks to save first, then whether another game follows.
void LeaveGame(Program& p);

}  // namespace chessrec
