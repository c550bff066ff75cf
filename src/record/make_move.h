#pragma once
// Recording a move with its special effects.
#include "chess/piece_code.h"

namespace chessrec {

struct Program;

// The movement rules allow a piece of the mover's colour from `from` onto `to`: not onto a piece
// of that colour, and listed in the move table (which must be current).
bool MoveAllowed(const Program& p, int from, int to, char moverColour);
// A move made without a drag, as a drop makes it: judged first, then carried out on the
// pictures and both boards, recorded, and the side flipped. False when refused; nothing changed.
bool PlayMove(Program& p, int from, int to);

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
