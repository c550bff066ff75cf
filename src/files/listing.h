#pragma once
// The moves of a line on the screen or the printer, and the list of recorded lines.
#include <string>

namespace chessrec {
class Machine;
struct BoardPicture;
struct ErrorFlags;
struct Game;
struct PanelState;
void ListMoves(Machine& m, ErrorFlags& errors, BoardPicture& picture, Game& game);
void ShowLineInfo(Machine& m, ErrorFlags& errors, BoardPicture& picture, PanelState& panel, Game& game);

// A square as the listings write it: file letter, blank, rank ("E 2").
std::string SquareText(int square);
// "E 2-E 4".
std::string MoveText(int fromSquare, int toSquare);
}  // namespace chessrec
