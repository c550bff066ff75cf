#pragma once
// The help text on the text screen, scrolled with the arrows, left with Q.

namespace chessrec {
struct Program;
void ShowHelp(Program& p);
}  // namespace chessrec
