/*
 * Runs the program from its start screen through one game after another until a game ends with no
 * restart asked for. Each pass of the outer loop drops the last game's names, shows the start
 * screen in text mode, switches to graphics and resets the state, then repeats turns until
 * quitGame is set. A turn reads the mouse once, and the command and the later checks share that
 * reading. All state lives in the one Program, so the reset has to come before the first turn.
 */
#include "shell/startup.h"

#include <string>

#include "chess/position.h"
#include "display/panel.h"
#include "display/pictures.h"
#include "display/position_checks.h"
#include "display/waits.h"
#include "files/notes.h"
#include "files/recovery.h"
#include "files/session.h"
#include "input/mouse_poll.h"
#include "platform/errors.h"
#include "platform/number_text.h"
#include "record/game_record.h"
#include "shell/close_request.h"
#include "shell/commands.h"
#include "shell/program.h"

namespace chessrec {

void ResetLineStarts(Program& p) {
  LineCells& line0 = p.lineStarts[0];
  for (int c = 11; c <= 88; ++c) line0[c] = p.board[c];
  line0[89] = PieceCode("00");
  line0[90] = PieceCode("00");
  for (int l = 1; l < kLineCount; ++l) p.lineStarts[l][11] = kNotInUse;
}

void NewGame(Program& p) {
  p.settingUp = -1;
  p.quitGame = 0;
  DrawBoardImage(p.m, p.errors(), p.picture(), p.board);
  DrawInitialPosition(p.m, p.errors(), p.picture(), p.board);
  DrawTargetMark(p.m, p.errors(), p.picture(), 0);
  p.m.MouseShow();
  for (int c = 0; c <= 99; ++c) p.shadowBoard[c] = p.board[c];
  p.settingUp = 0;
  p.currentLine = 0;
  p.highestLine = 0;
  ResetNodeStore(p.record());
  for (int l = 0; l < kLineCount; ++l) p.lineStarts[l][11] = kNotInUse;
  p.lineInfo[0].recorded = -1;
  for (int l = 1; l < kLineCount; ++l) p.lineInfo[l].recorded = 0;
  for (int l = 0; l < kLineCount; ++l) {
    p.lineInfo[l].branchNode = kNoBranch;
    p.lineInfo[l].fullmove = 1;
    p.lineInfo[l].halfmoveClock = 0;
  }
  for (int c = 11; c <= 88; ++c) p.lineStarts[0][c] = p.board[c];
  p.lineStarts[0][89] = PieceCode("00");
  p.lineStarts[0][90] = PieceCode("00");
  p.fileNotFoundFlag = 0;
  p.badFileNameFlag = 0;
  p.fileAccessFlag = 0;
  p.pathNotFoundFlag = 0;
  DrawPanel(p.m, p.panel(), p.game());
  p.whiteToMove = -1;
  p.movesStale = -1;
  p.session().tags.clear();
  p.session().tagsFileUnread = false;
  // Last, so that what is marked as saved is the finished new game with its tags already cleared.
  MarkSaved(p.session(), p.game());
}

void MainLoopTurn(Program& p) {
  p.moveList.Update(p.game(), p.tags, p.m.pane());
  // Before the poll, so a command of this turn finds moves generated for the position the turn
  // began with.
  if (GenerateMoves(p.position(), LastMove(p))) p.m.Bell();
  MouseReading mouse;
  switch (PollMouse(p.m, p.errors(), p.picture(), p.panel(), p.pointer(), p.game(), mouse)) {
    case PollResult::Notes: EditPositionNotes(p.m, p.session(), p.errors(), p.panel(), p.game()); break;
    case PollResult::Command: DispatchCommand(p, mouse); break;
    case PollResult::Done: break;
  }
  p.analysis.Follow(p);
  // With both buttons up every drop or cancel has been made in this turn: the position is at rest.
  if (!mouse.left && !mouse.right) CheckPositionAtRest(p.game(), p.picture());
  if (const std::optional<PaneClick> click = p.m.TakePaneClick()) {
    // Only at rest: with a piece in hand (a second finger on the list) the click is no command.
    // The rows are brought up to date first, so a click made before this turn's command changed
    // the record names nothing.
    p.moveList.Update(p.game(), p.tags, p.m.pane());
    if (!mouse.left && !mouse.right) GoToPaneGoal(p, *click);
  }
}

// Only the exact word "black" turns the board; with any other value it is seen from White's side.
void ApplySettings(Program& p) { p.picture().turned = p.m.settings().Get(kBoardSetting) == "black"; }

void RunProgram(Program& p, std::string_view commandLine) {
  // Any number but zero switches it on: "7" gives -1, while "0" or text without a digit gives 0.
  p.nodeDebugPanel = ReadCommandLineNumber(commandLine) != 0 ? -1 : 0;
  // The handler holds a reference to p, so p must outlive every call of it.
  p.m.SetCloseHandler([&p] { AskOnClose(p); });
  ApplySettings(p);
  Surface& s = p.m.screen();
  for (;;) {
    p.gameName.clear();
    p.filesBase.clear();
    p.savedRecord.reset();
    s.ClearScreen();
    s.MoveTextCursor(12, 20);
    s.PrintText("I N I T I A L I Z I N G   V A R I A B L E S", false);
    s.MoveTextCursor(14, 34);
    s.PrintText("please wait...", false);
    if (const RecoveryGames kept = FindRecoveryGames(p.m); !kept.newest.empty()) {
      s.MoveTextCursor(18, 18);
      s.PrintText("Unsaved game kept as " + kept.newest + " - load it with G", false);
      s.MoveTextCursor(19, 18);
      s.PrintText("in this folder: " + RecoveryFiles(p.m, kept.newest), false);
      if (kept.count > 1) {
        s.MoveTextCursor(20, 18);
        s.PrintText(std::to_string(kept.count) + " unsaved games kept" +
                        (kept.count == kRecoveryNames ? ": the next replaces the oldest" : ""),
                    false);
      }
    }
    // Keeps the start screen readable for a moment, since the switch to graphics follows.
    WaitSeconds(p.m, 2);
    ResetLineStarts(p);
    s.SetGraphicsMode();
    s.SetBoardWindow(0, 0, 480, 199);
    NewGame(p);
    // NewGame has cleared quitGame, and at least one turn runs before it is tested.
    do {
      MainLoopTurn(p);
    } while (!p.quitGame);
    s.SetTextMode();
    if (!p.restartRequested) return;
    s.ClearScreen();
  }
}

}  // namespace chessrec
