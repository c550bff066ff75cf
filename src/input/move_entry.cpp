#include "input/move_entry.h"

#include <optional>
#include <string>

#include "chess/position.h"
#include "chess/typed_moves.h"
#include "display/move_shown.h"
#include "display/panel.h"
#include "display/panel_state.h"
#include "display/text_entry.h"
#include "display/waits.h"
#include "input/mouse_poll.h"
#include "platform/machine.h"
#include "record/game.h"
#include "record/make_move.h"

namespace chessrec {

namespace {

constexpr int kEntryRow = 14;
constexpr int kReasonLastRow = 19;
constexpr int kReasonSeconds = 3;

void BlankEntryRows(Machine& m) {
  for (int r = kEntryRow; r <= kReasonLastRow; ++r) BlankPanelRow(m, r, 18);
}

// The move and why it is not played, on the entry's rows for a few seconds; the command's end
// draws the panel over them again.
void ShowEntryRefusal(Machine& m, const std::string& reason) {
  BlankEntryRows(m);
  WritePanelLines(m, kEntryRow, kReasonLastRow, reason);
  WaitSeconds(m, kReasonSeconds);
  BlankEntryRows(m);
}

}  // namespace

void EnterMoves(Machine& m, ErrorFlags& errors, BoardPicture& picture, PanelState& panel, PointerState& pointer,
                Game& game) {
  BlankPanelRow(m, kEntryRow, 17);
  WriteAt(m, kEntryRow, kPanelCol, "Move:");
  const std::optional<std::string> text = ReadMoveEntry(m, kEntryRow, kPanelCol + 6);
  BlankPanelRow(m, kEntryRow, 18);
  if (!text) return;
  PlayTypedMoves(m, errors, picture, panel, pointer, game, MoveTokens(*text));
}

bool PlayTypedMoves(Machine& m, ErrorFlags& errors, BoardPicture& picture, PanelState& panel, PointerState& pointer,
                    Game& game, const std::vector<std::string>& tokens) {
  // The moves are decided: a close waits until they are played (or one is refused), so the save
  // it asks for keeps them.
  std::optional<std::string> refusal;
  bool played = true;
  {
    const Machine::CloseHeld held(m);
    for (const std::string& token : tokens) {
      if (GenerateMoves(game, LastMove(game))) m.Bell();
      const TypedRead read = ReadTypedMove(game, LastMove(game), token);
      if (!read.found) {
        refusal = read.reason;
        break;
      }
      if (const Refusal why = MoveRefusal(game, game, read.move.from, read.move.to); why != Refusal::kNone) {
        refusal = token + ": " + RefusalText(why);
        break;
      }
      panel.typedPromotion = read.move.promotion;
      const bool made = DragPiece(m, errors, picture, panel, pointer, game, read.move.from, read.move.to);
      panel.typedPromotion = 0;
      // Refused by the record after all: the drop has said why.
      if (!made) {
        played = false;
        break;
      }
    }
  }
  if (refusal) ShowEntryRefusal(m, *refusal);
  return played && !refusal;
}

}  // namespace chessrec
