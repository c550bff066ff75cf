#include "files/save_question.h"

#include <cctype>
#include <string>

#include "display/panel.h"
#include "display/text_entry.h"
#include "display/waits.h"
#include "files/game_file.h"
#include "files/session.h"
#include "shell/program.h"

namespace chessrec {

namespace {
constexpr char kQuestion[] = "save game (Y/N) ";
constexpr char kEscape[] = "\x1b";
}  // namespace

bool AskSaveFirst(Program& p, int row) {
  if (!Unsaved(p, p)) return true;
  Surface& s = p.m.screen();
  std::string key;
  do {
    BlankPanelRow(p.m, row, 17);
    WriteAt(p.m, row, kPanelCol, kQuestion);
    s.MoveTextCursor(row, kPanelCol + static_cast<int>(sizeof kQuestion) - 1);
    s.SetCursorVisible(true);
    key = WaitForKey(p.m);
    s.SetCursorVisible(false);
    if (key.size() == 1) key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
  } while (key != "Y" && key != "N" && key != kEscape);
  BlankPanelRow(p.m, row, 17);
  if (key == kEscape) return false;
  if (key == "N") return true;
  SaveGame(p);
  return !Unsaved(p, p);
}

}  // namespace chessrec
