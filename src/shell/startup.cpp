#include "shell/startup.h"

#include <cctype>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "chess/move_gen.h"
#include "display/panel.h"
#include "display/pictures.h"
#include "display/waits.h"
#include "files/recovery.h"
#include "input/mouse_poll.h"
#include "platform/errors.h"
#include "record/node_store.h"
#include "shell/close_request.h"
#include "shell/program.h"

namespace chessrec {

double ReadCommandLineNumber(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != ' ' && c != '\t') s.push_back(c);
  std::size_t i = 0;
  std::string num;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) num.push_back(s[i++]);
  bool digits = false;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
    num.push_back(s[i++]);
    digits = true;
  }
  if (i < s.size() && s[i] == '.') {
    num.push_back(s[i++]);
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      num.push_back(s[i++]);
      digits = true;
    }
  }
  if (!digits) return 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    std::size_t j = i + 1;
    std::string e = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) e.push_back(s[j++]);
    bool expDigits = false;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])) && e.size() < 6) {
      e.push_back(s[j++]);
      expDigits = true;
    }
    if (expDigits) num += e;
  }
  return std::strtod(num.c_str(), nullptr);
}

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
  DrawBoardImage(p.m, p, p, p.board);
  DrawInitialPosition(p.m, p, p, p.board);
  DrawTargetMark(p.m, p, p, 0);
  p.m.MouseShow();
  for (int c = 0; c <= 99; ++c) p.shadowBoard[c] = p.board[c];
  p.settingUp = 0;
  p.currentLine = 0;
  p.highestLine = 0;
  ResetNodeStore(p);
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
  DrawPanel(p.m, p, p);
  p.whiteToMove = -1;
  p.movesStale = -1;
  MarkSaved(p);
}

void MainLoopTurn(Program& p) {
  GenerateMoves(p);
  PollMouse(p);
}

void RunProgram(Program& p, std::string_view commandLine) {
  p.nodeDebugPanel = ReadCommandLineNumber(commandLine) != 0 ? -1 : 0;
  p.m.SetCloseHandler([&p] { AskOnClose(p); });
  Surface& s = p.m.screen();
  for (;;) {
    p.gameName.clear();
    p.filesBase.clear();
    p.savedRecord.clear();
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
    WaitSeconds(p.m, 2);
    ResetLineStarts(p);
    s.SetGraphicsMode();
    s.SetBoardWindow(0, 0, 480, 199);
    NewGame(p);
    do {
      MainLoopTurn(p);
    } while (!p.quitGame);
    s.SetTextMode();
    if (!p.restartRequested) return;
    s.ClearScreen();
  }
}

}  // namespace chessrec
