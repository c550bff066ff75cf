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

// Why the move cannot be recorded at the position shown (the record full, or no line left
// for the variation it would start), or nullptr.
const char* MoveRefusal(const Program& p, int from, int to);
// Records the move just made on the board. False when refused; the board and screen are then
// as before. The shown line's own next move only steps onto it; any other move where the line
// goes on starts a new line from the position it was made in, so no continuation is lost.
bool RecordMove(Program& p, int fromSquare, int toSquare);
void StoreNode(Program& p);
// A promotion asks for its piece unless `chosen` is one already drawn on the square.
void ApplySpecialMove(Program& p, PieceCode chosen = kEmpty);
PieceCode ChoosePromotion(Program& p, PieceCode pawnCode);
// The same question for a pawn standing on `target`.
PieceCode ChoosePromotionAt(Program& p, PieceCode pawnCode, int target);

extern const char* const kRecordFull;
// A refusal's text on panel row 6 for three seconds.
void ShowRefusal(Program& p, const char* text);

}  // namespace chessrec
