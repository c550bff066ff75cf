#pragma once
// Moves made, replayed and undone as the user sees them: the record's changes shown on the
// board, the promotion question, and the refusals said on the panel.
#include "chess/piece_code.h"
#include "record/board_edits.h"

namespace chessrec {

class Machine;
struct ErrorFlags;
struct BoardPicture;
struct PanelState;
struct Position;
struct Game;

// A refusal's text.
const char* RefusalText(Refusal why);
// A refusal's text on panel row 6 for three seconds.
void ShowRefusal(Machine& m, Refusal why);

// Asks which piece the pawn `pawnCode` becomes (the panel's typed promotion answers at once);
// the panel is drawn again afterwards.
PieceCode ChoosePromotion(Machine& m, PanelState& panel, const Game& game, PieceCode pawnCode);

// Puts a dropped piece back from `to` onto `from` and the captured one with it; the board and
// screen are as before the drop.
void UndoDrop(Machine& m, ErrorFlags& errors, BoardPicture& picture, Position& pos, int from, int to);

// Records the move just made on board and screen, asking the promotion's piece, and shows its
// extra effect. False when refused: the drop is undone and the refusal said.
bool RecordMove(Machine& m, ErrorFlags& errors, BoardPicture& picture, PanelState& panel, Game& game, int fromSquare,
                int toSquare);
// A move made without a drag, as a drop makes it: judged first, then carried out on the
// pictures and both boards, recorded, and the side flipped. False when refused; nothing changed.
bool PlayMove(Machine& m, ErrorFlags& errors, BoardPicture& picture, PanelState& panel, Game& game, int from, int to);
// The same where no one sees the board: the moved piece's targets found alone, the table of
// targets left as it is and no beep for it.
bool PlayMoveUnseen(Machine& m, ErrorFlags& errors, BoardPicture& picture, PanelState& panel, Game& game, int from,
                    int to);

// F, B, T and L on the board shown, and a loaded game's first move.
void StepForward(Machine& m, ErrorFlags& errors, BoardPicture& picture, Game& game);
void StepBack(Machine& m, ErrorFlags& errors, BoardPicture& picture, Game& game);
void TakeBack(Machine& m, ErrorFlags& errors, BoardPicture& picture, Game& game);
void RunToEnd(Machine& m, ErrorFlags& errors, BoardPicture& picture, Game& game);
void CarryOutFirstMove(Machine& m, ErrorFlags& errors, BoardPicture& picture, Game& game);

}  // namespace chessrec
