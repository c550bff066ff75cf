/*
 * Decides what closing the window does: with nothing unsaved, or on a second close while the
 * question is open, it leaves by throwing ProgramExit. Otherwise the panel's text and cursor are
 * kept and the save question is asked; then either the program ends or the panel is put back and
 * play goes on.
 */
#include "shell/close_request.h"

#include <array>
#include <string>

#include "display/panel.h"
#include "files/save_question.h"
#include "files/session.h"
#include "platform/errors.h"
#include "shell/program.h"

namespace chessrec {

namespace {
constexpr int kRow = 22;
constexpr int kLastRow = 24;
constexpr int kWidth = 19;  // columns 62..80

// The question and the save it may open are written over whatever the panel shows, a dialogue
// perhaps; the panel comes back afterwards.
struct SavedPanel {
  explicit SavedPanel(Surface& s) : s_(s) {
    for (int r = 1; r <= kLastRow; ++r)
      for (int i = 0; i < kWidth; ++i) Cell(r, i) = static_cast<char>(s.ReadCharacter(r, kPanelCol + i));
    cursor_ = s.GetTextCursor();
    shown_ = s.cursorVisible();
  }
  void Restore() {
    for (int r = 1; r <= kLastRow; ++r) {
      s_.MoveTextCursor(r, kPanelCol);
      std::string row;
      for (int i = 0; i < kWidth; ++i) row += Cell(r, i) ? Cell(r, i) : ' ';
      s_.PrintText(row, false);
    }
    s_.MoveTextCursor(cursor_.first, cursor_.second);
    s_.SetCursorVisible(shown_);
  }
  // Rows count from 1 and i from 0: row 24 with i 18 is cell 455, the last of 456.
  char& Cell(int row, int i) { return cells_[static_cast<std::size_t>((row - 1) * kWidth + i)]; }
  Surface& s_;
  std::array<char, kLastRow * kWidth> cells_{};
  std::pair<int, int> cursor_;
  bool shown_ = false;
};

// The destructor clears the flag on a throw too; left set, the next close would end the program
// without a question.
struct Asking {
  explicit Asking(Program& p) : p_(p) { p_.askingOnClose = true; }
  ~Asking() { p_.askingOnClose = false; }
  Program& p_;
};
}  // namespace

void AskOnClose(Program& p) {
  if (!Unsaved(p.session(), p.game())) throw ProgramExit{0};
  if (p.askingOnClose) throw ProgramExit{0, true};
  Asking asking(p);
  SavedPanel panel(p.m.screen());
  if (AskSaveFirst(p.m, p.session(), p.errors(), p.panel(), p.game(), kRow)) throw ProgramExit{0};
  panel.Restore();
}

}  // namespace chessrec
