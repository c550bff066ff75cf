/*
 * Answers the window's close button in the middle of whatever the program is doing. The result
 * travels as an exception: ProgramExit reaches RunMain, and RestartGame reaches the loop in
 * RunProgram. A plain return lets the interrupted work go on, so the panel row and the cursor are
 * put back before the answer is acted on.
 */
#include "shell/close_request.h"

#include <array>
#include <cctype>
#include <string>

#include "display/panel.h"
#include "display/text_entry.h"
#include "files/recovery.h"
#include "platform/errors.h"
#include "shell/program.h"

namespace chessrec {

namespace {
constexpr int kRow = 22;
constexpr int kWidth = 19;  // columns 62..80

// The question is written over whatever the row shows; the row comes back afterwards.
struct SavedRow {
  explicit SavedRow(Surface& s) : s_(s) {
    for (int i = 0; i < kWidth; ++i)
      cells_[static_cast<std::size_t>(i)] = static_cast<char>(s.ReadCharacter(kRow, kPanelCol + i));
    cursor_ = s.GetTextCursor();
    shown_ = s.cursorVisible();
  }
  void Restore() {
    for (int i = 0; i < kWidth; ++i) {
      char c = cells_[static_cast<std::size_t>(i)];
      s_.MoveTextCursor(kRow, kPanelCol + i);
      s_.PrintText(std::string(1, c ? c : ' '), false);
    }
    s_.MoveTextCursor(cursor_.first, cursor_.second);
    s_.SetCursorVisible(shown_);
  }
  Surface& s_;
  std::array<char, kWidth> cells_{};
  std::pair<int, int> cursor_;
  bool shown_ = false;
};

// The destructor lowers the flag even when WaitForKey or the answer leaves by an exception, so a
// restarted game can be asked again.
struct Asking {
  explicit Asking(Program& p) : p_(p) { p_.askingOnClose = true; }
  ~Asking() { p_.askingOnClose = false; }
  Program& p_;
};
}  // namespace

void AskOnClose(Program& p) {
  if (!Unsaved(p)) throw ProgramExit{0};
  if (p.askingOnClose) throw ProgramExit{0, true};
  Asking asking(p);
  Surface& s = p.m.screen();
  SavedRow row(s);
  BlankPanelRow(p, kRow, 18);
  WriteAt(p, kRow, kPanelCol, "another (Y/N) ");
  s.MoveTextCursor(kRow, 75);
  s.SetCursorVisible(true);
  const std::string k = WaitForKey(p);
  // Anything but a single character becomes 0 and so counts as neither N nor Y.
  const char answer = k.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(k[0]))) : 0;
  row.Restore();
  if (answer == 'N') throw ProgramExit{0, true};
  if (answer == 'Y') throw RestartGame{};
}

}  // namespace chessrec
