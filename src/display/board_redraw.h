#pragma once
// The board drawn again from scratch: from a line's cells, as shown, or at a line's start.
#include "chess/board.h"

namespace chessrec {

class Machine;
struct ErrorFlags;
struct BoardPicture;
struct Game;

// The board picture with the cells' pieces on it, which the board then holds; with modeCalls
// the graphics mode and the board's window are set first.
void RedrawBoard(Machine& m, ErrorFlags& errors, BoardPicture& picture, Board& board, const LineCells& cells,
                 bool modeCalls);
// The board shown drawn again from scratch, as R draws it.
void RedrawShownBoard(Machine& m, ErrorFlags& errors, BoardPicture& picture, Board& board);
// The board seen from the other side: drawn again, every square in its turned cell.
void TurnBoard(Machine& m, ErrorFlags& errors, BoardPicture& picture, Board& board);
// The start of `line` drawn and made the shown position.
void ShowLine(Machine& m, ErrorFlags& errors, BoardPicture& picture, Game& game, int line, bool modeCalls);

}  // namespace chessrec
