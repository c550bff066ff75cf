#pragma once
// Recording a move with its special effects.
#include "chess/piece_code.h"

namespace chessrec {

struct Program;

// Records the move just made on the board. False when the move was refused (the record is
// full, or it would overwrite the game's first move); the board and screen are then as before.
bool RecordMove(Program& p, int fromSquare, int toSquare);
void StoreNode(Program& p);
void ApplySpecialMove(Program& p);
PieceCode ChoosePromotion(Program& p, PieceCode pawnCode);

// After an illegal move is taken back: the successor link it took over is given back.
void RestoreReplacedLink(Program& p);

}  // namespace chessrec
