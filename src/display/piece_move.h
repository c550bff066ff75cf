#pragma once
// The one operation that moves, toggles or settles piece pictures, and the showing of what a
// move changed on the board.
#include "chess/board.h"
#include "chess/piece_code.h"

namespace chessrec {

class Machine;
struct ErrorFlags;
struct BoardPicture;
struct BoardEdits;

constexpr int kNoPosition = -1;  // as both coordinates: no from-position

// `board` is read on the squares left and settled on: what the picture's codes become there.
void MovePieceImage(Machine& m, ErrorFlags& errors, BoardPicture& picture, const Board& board, int fromX, int fromY,
                    int toX, int toY, PieceCode code, bool settle);

// Toggles a picture at a square's cell.
void TogglePiece(Machine& m, ErrorFlags& errors, BoardPicture& picture, PieceCode code, int square);

// Shows what a move made, replayed or undone changed: the slide, the pictures toggled, and the
// picture's codes made the board's (`board`, after the change).
void ShowBoardEdits(Machine& m, ErrorFlags& errors, BoardPicture& picture, const Board& board, const BoardEdits& edits);

}  // namespace chessrec
