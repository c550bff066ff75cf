/*
 * Keeps the game record and what the user sees in step, in both directions. A move is made on the
 * picture and the board first, then handed to the record; the BoardEdits that come back are drawn
 * by ShowBoardEdits, or UndoDrop reverses the drop when the record refuses. Stepping and taking
 * back go the other way: the record changes the game, then its edits are shown. From the drop
 * until the move is recorded or undone, picture.capturedPiece must hold what stood on the target
 * square.
 */
#include "display/move_shown.h"

#include <cctype>
#include <string>

#include "chess/board.h"
#include "chess/position.h"
#include "display/board_picture.h"
#include "display/panel.h"
#include "display/panel_state.h"
#include "display/waits.h"
#include "platform/machine.h"
#include "record/game.h"
#include "record/game_record.h"
#include "record/make_move.h"
#include "record/stepping.h"

namespace chessrec {

const char* RefusalText(Refusal why) {
  switch (why) {
    case Refusal::kRecordFull: return "Game record full";
    case Refusal::kLinesFull: return "All lines in use";
    case Refusal::kNotLastMove: return "Not the last move";
    case Refusal::kNone: break;
  }
  return "";
}

void ShowRefusal(Machine& m, Refusal why) {
  BlankPanelRow(m, 6, 17);
  WriteAt(m, 6, 62, RefusalText(why));
  WaitSeconds(m, 3);
  BlankPanelRow(m, 6, 17);
}

PieceCode ChoosePromotion(Machine& m, PanelState& panel, const Game& game, PieceCode pawnCode) {
  Surface& s = m.screen();
  auto clearPanel = [&] {
    for (int r = 1; r <= 25; ++r) BlankPanelRow(m, r, 18);
  };
  clearPanel();
  WriteAt(m, 1, 62, "Promotion Pieces:");
  WriteAt(m, 6, 62, "Rook:   (Enter R)");
  WriteAt(m, 11, 62, "Knight: (Enter N)");
  WriteAt(m, 16, 62, "Bishop: (Enter B)");
  WriteAt(m, 21, 62, "Queen:  (Enter Q)");
  char choice = 0;
  while (!choice) {
    WriteAt(m, 24, 62, "Make A Choice: ");
    s.MoveTextCursor(24, 77);
    s.SetCursorVisible(true);
    const std::string key = panel.typedPromotion ? std::string(1, panel.typedPromotion) : WaitForKey(m);
    // A typed promotion answers once: it cannot decide a later promotion, and if it is none of the
    // four letters the next turn of the loop asks the keyboard.
    panel.typedPromotion = 0;
    char c = key.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(key[0]))) : 0;
    if (c == 'R' || c == 'N' || c == 'B' || c == 'Q') choice = c;
  }
  s.SetCursorVisible(false);
  clearPanel();
  DrawPanel(m, panel, game);
  return PieceCode(pawnCode.colour(), choice);
}

void UndoDrop(Machine& m, ErrorFlags& errors, BoardPicture& picture, Position& pos, int from, int to) {
  // Both codes are read before anything is put back. For a rook dropped from 11 on a knight at 18,
  // the board has the rook on 18 and capturedPiece is the knight; afterwards both boards have the
  // rook on 11 and the knight on 18.
  const PieceCode piece = pos.board[to];
  const PieceCode taken = picture.capturedPiece;
  MovePieceImage(m, errors, picture, pos.board, CellX(picture, to), CellY(picture, to), CellX(picture, from),
                 CellY(picture, from), piece, false);
  if (taken != kEmpty) TogglePiece(m, errors, picture, taken, to);
  pos.board[from] = piece;
  pos.board[to] = taken;
  picture.shadowBoard[from] = pos.board[from];
  picture.shadowBoard[to] = pos.board[to];
}

bool RecordMove(Machine& m, ErrorFlags& errors, BoardPicture& picture, PanelState& panel, Game& game, int fromSquare,
                int toSquare) {
  const PieceCode captured = picture.capturedPiece;
  // The record's own overload, called without a promotion piece. If it asks for one,
  // promotionStored decides whether the move is completed in place or recorded again with the
  // chosen piece.
  BoardEdits e = RecordMove(game, fromSquare, toSquare, captured);
  if (e.refusal == Refusal::kNone && IsPiece(e.promotionAskedFor)) {
    const PieceCode piece = ChoosePromotion(m, panel, game, e.promotionAskedFor);
    e = e.promotionStored ? CompletePromotion(game, piece) : RecordMove(game, fromSquare, toSquare, captured, piece);
  }
  // Tested after the promotion question as well, since e may by now be the second call's answer.
  if (e.refusal != Refusal::kNone) {
    UndoDrop(m, errors, picture, game, fromSquare, toSquare);
    ShowRefusal(m, e.refusal);
    return false;
  }
  ShowBoardEdits(m, errors, picture, game.board, e);
  return true;
}

namespace {

// The move judged by allowed (given the piece moved), then carried out.
template <class Allowed>
bool PlayJudged(Machine& m, ErrorFlags& errors, BoardPicture& picture, PanelState& panel, Game& game, int from, int to,
                Allowed allowed) {
  if (!IsPlayingSquare(from) || !IsPlayingSquare(to)) return false;
  const PieceCode piece = game.board[from];
  // The order matters: allowed may use the piece's colour, so an empty square must be ruled out
  // first. Asking MoveRefusal here, before any picture moves, lets a refused move return with
  // nothing to undo.
  if (!IsPiece(piece) || !allowed(piece) || MoveRefusal(game, game, from, to) != Refusal::kNone) return false;
  MovePieceImage(m, errors, picture, game.board, CellX(picture, from), CellY(picture, from), CellX(picture, to),
                 CellY(picture, to), piece, false);
  // The slide above does not settle the piece; this second call, from the target cell to itself,
  // does.
  MovePieceImage(m, errors, picture, game.board, CellX(picture, to), CellY(picture, to), CellX(picture, to),
                 CellY(picture, to), piece, true);
  // The board takes over the settled codes before RecordMove, because UndoDrop reads the moved
  // piece from the board's target square.
  game.board[from] = picture.shadowBoard[from];
  game.board[to] = picture.shadowBoard[to];
  if (!RecordMove(m, errors, picture, panel, game, from, to)) return false;
  // A bitwise flip, so the flag must be 0 or -1: ~0 is -1 and ~-1 is 0, but 1 would become -2 and
  // still count as true.
  game.whiteToMove = static_cast<int16_t>(~game.whiteToMove);
  return true;
}

}  // namespace

bool PlayMove(Machine& m, ErrorFlags& errors, BoardPicture& picture, PanelState& panel, Game& game, int from, int to) {
  // Must come before the judging, since MoveAllowed looks the move up in the targets generated
  // here.
  if (GenerateMoves(game, LastMove(game))) m.Bell();
  return PlayJudged(m, errors, picture, panel, game, from, to,
                    [&](PieceCode piece) { return MoveAllowed(game, from, to, piece.colour()); });
}

bool PlayMoveUnseen(Machine& m, ErrorFlags& errors, BoardPicture& picture, PanelState& panel, Game& game, int from,
                    int to) {
  return PlayJudged(m, errors, picture, panel, game, from, to,
                    [&](PieceCode) { return MoveAllowedAlone(game, from, to, LastMove(game)); });
}

void StepForward(Machine& m, ErrorFlags& errors, BoardPicture& picture, Game& game) {
  // The board is passed by reference, so ShowBoardEdits sees it after the step, whichever argument
  // is evaluated first.
  ShowBoardEdits(m, errors, picture, game.board, StepForward(game));
}

void StepBack(Machine& m, ErrorFlags& errors, BoardPicture& picture, Game& game) {
  ShowBoardEdits(m, errors, picture, game.board, StepBack(game));
}

void TakeBack(Machine& m, ErrorFlags& errors, BoardPicture& picture, Game& game) {
  const BoardEdits e = TakeBack(game);
  // Returns before anything is drawn, so a refused take-back leaves the picture alone.
  if (e.refusal != Refusal::kNone) return ShowRefusal(m, e.refusal);
  ShowBoardEdits(m, errors, picture, game.board, e);
}

void RunToEnd(Machine& m, ErrorFlags& errors, BoardPicture& picture, Game& game) {
  // The record's RunToEnd is called once, before the first step is shown; the loop then shows its
  // edits in order.
  for (const BoardEdits& step : RunToEnd(game)) ShowBoardEdits(m, errors, picture, game.board, step);
}

void CarryOutFirstMove(Machine& m, ErrorFlags& errors, BoardPicture& picture, Game& game) {
  ShowBoardEdits(m, errors, picture, game.board, CarryOutFirstMove(game));
}

}  // namespace chessrec
