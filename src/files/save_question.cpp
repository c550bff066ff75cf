/*
 * Takes one key at a time and lets the comparison with the last save decide twice: before asking,
 * and again after SaveGame, whose outcome is read from that comparison and not from a result.
 */
#include "files/save_question.h"

#include <cctype>
#include <string>

#include "display/panel.h"
#include "display/text_entry.h"
#include "display/waits.h"
#include "files/game_file.h"
#include "files/session.h"
#include "platform/machine.h"

namespace chessrec {

namespace {
constexpr char kQuestion[] = "save game (Y/N) ";
constexpr char kEscape[] = "\x1b";
}  // namespace

bool AskSaveFirst(Machine& m, Session& session, ErrorFlags& errors, PanelState& panel, const Game& game, int row) {
  if (!Unsaved(session, game)) return true;
  Surface& s = m.screen();
  std::string key;
  do {
    BlankPanelRow(m, row, 17);
    WriteAt(m, row, kPanelCol, kQuestion);
    // sizeof counts the closing zero, so 1 comes off: the 16 characters put the cursor at
    // kPanelCol + 16, just after the question.
    s.MoveTextCursor(row, kPanelCol + static_cast<int>(sizeof kQuestion) - 1);
    s.SetCursorVisible(true);
    key = WaitForKey(m);
    s.SetCursorVisible(false);
    if (key.size() == 1) key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
  } while (key != "Y" && key != "N" && key != kEscape);
  BlankPanelRow(m, row, 17);
  if (key == kEscape) return false;
  if (key == "N") return true;
  SaveGame(m, session, errors, panel, game);
  return !Unsaved(session, game);
}

}  // namespace chessrec
