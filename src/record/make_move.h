#pragma once
// Recording a move with its special effects.
#include "chess/piece_code.h"
#include "record/board_edits.h"

namespace chessrec {

struct Position;
struct GameRecord;
struct Lines;
struct Game;

// Why the move cannot be recorded at the position shown (the record full, or no line left
// for the variation it would start), or Refusal::kNone.
Refusal MoveRefusal(const GameRecord& record, const Lines& lines, int from, int to);

// Records the move just made on the board from `fromSquare` (0: none) to `toSquare`, where it
// took `captured`. The shown line's own next move only steps onto it; any other move where the
// line goes on starts a new line from the position it was made in, so no continuation is lost.
// Returns the extra effects on the board, or a refusal (nothing changed; the drop is to be
// undone), or the promotion asked for:
// - onto the line's own next move, a promotion, before anything changes: called again with the
//   piece `chosen`;
// - a promotion recorded: the pawn's node is stored whole first, then CompletePromotion gives
//   it its piece.
[[nodiscard]] BoardEdits RecordMove(Game& game, int fromSquare, int toSquare, PieceCode captured,
                                    PieceCode chosen = kEmpty);
// The promoted pawn of the move just recorded becomes `piece`.
[[nodiscard]] BoardEdits CompletePromotion(Game& game, PieceCode piece);

}  // namespace chessrec
