#pragma once
// The window's close button during play.
namespace chessrec {
struct Program;

// Nothing unsaved: the program ends. Otherwise the save question is asked where the user is:
// a save made or N ends, Escape or a save not made goes back to what was being done with the
// panel as it was. A second close while it is asked ends keeping the game as the recovery game.
void AskOnClose(Program& p);
}  // namespace chessrec
