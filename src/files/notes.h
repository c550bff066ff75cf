#pragma once
// Notes kept for every shown position.

namespace chessrec {
struct Program;
void EditPositionNotes(Program& p);
}  // namespace chessrec
