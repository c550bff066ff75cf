#pragma once
// The moves of a line on the screen or the printer, and the list of recorded lines.

namespace chessrec {
struct Program;
void ListMoves(Program& p);
void ShowLineInfo(Program& p);
}  // namespace chessrec
