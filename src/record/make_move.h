#pragma once
// Recording a move with its special effects.
#include "chess/piece_code.h"

namespace chessrec {

struct Program;

// The record has a place for one more move at the position shown.
bool RoomForMove(const Program& p);
// Records the move just made on the board. False when the record is full; the board and
// screen are then as before. A move made where the shown line goes on replaces the rest of the
// line, at a line's start as inside it.
bool RecordMove(Program& p, int fromSquare, int toSquare);
void StoreNode(Program& p);
void ApplySpecialMove(Program& p);
PieceCode ChoosePromotion(Program& p, PieceCode pawnCode);

extern const char* const kRecordFull;
// A refusal's text on panel row 6 for three seconds.
void ShowRefusal(Program& p, const char* text);

}  // namespace chessrec
