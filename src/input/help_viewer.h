#pragma once
// The help text on the text screen, scrolled with the arrows, left with Q.

namespace chessrec {
class Machine;
struct ErrorFlags;
void ShowHelp(Machine& m, ErrorFlags& errors);
}  // namespace chessrec
