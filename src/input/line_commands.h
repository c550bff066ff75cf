#pragma once
// The line commands as the user gives them: up, down and N on the panel, and V.

namespace chessrec {

class Machine;
struct ErrorFlags;
struct BoardPicture;
struct Game;

// To the next line, recording it at the position shown when it is new.
void LineForward(Machine& m, ErrorFlags& errors, BoardPicture& picture, Game& game);
void LineBack(Machine& m, ErrorFlags& errors, BoardPicture& picture, Game& game);
// Asks for a line number on panel row 6 and shows that line's start.
void JumpToLine(Machine& m, ErrorFlags& errors, BoardPicture& picture, Game& game);

}  // namespace chessrec
