#pragma once
// The window's close button during play.
namespace chessrec {
struct Program;

// Nothing unsaved: the program ends. Otherwise the exit question is asked where the user is
// ("another (Y/N) "): N ends, Y starts a new game, any other key goes back to what was being
// done. A second close while it is asked ends. Every end here keeps an unsaved game.
void AskOnClose(Program& p);
}  // namespace chessrec
