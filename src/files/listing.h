#pragma once
// The moves of a line on the screen or the printer, and the list of recorded lines.
#include <string>

namespace chessrec {
struct Program;
void ListMoves(Program& p);
void ShowLineInfo(Program& p);

// A square as the listings write it: file letter, blank, rank ("E 2").
std::string SquareText(int square);
// "E 2-E 4".
std::string MoveText(int fromSquare, int toSquare);
}  // namespace chessrec
