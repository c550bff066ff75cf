#include "input/help_viewer.h"

#include <string>

#include "display/error_handler.h"
#include "display/panel.h"
#include "display/pictures.h"
#include "platform/checked_array.h"
#include "platform/keyboard.h"
#include "shell/program.h"

namespace chessrec {

namespace {

constexpr int kHelpLineCount = 1000;
constexpr int kShownRows = 23;

class HelpViewer {
 public:
  explicit HelpViewer(Program& p) : p_(p), s_(p.m.screen()) {}

  void Run() {
    ImageBuffer save(kScreenSaveBytes);
    s_.CaptureScreen(save);
    s_.ClearScreen();
    s_.SetTextMode();
    if (Attempt(p_.m, p_, [&] { return p_.m.OpenDataText(file_, "NOTE.HLP"); })) {
      for (int k = 1; k <= kShownRows; ++k) {
        ReadLine(k);
        Write(k, helpLines_[k], true);
      }
      helpBottom_ = kShownRows;
      helpRead_ = kShownRows;
    } else {
      // The handler has said why; the screen says how to get back.
      Write(1, "The help text NOTE.HLP cannot be read.", true);
      Write(3, "Press Q to go back to the board.", true);
    }
    for (;;) {
      const std::string key = p_.m.ReadKey();
      if (key == "Q" || key == "q") break;
      if (!file_.isOpen()) continue;
      if (key == ExtendedKey(kScanDown)) Down();
      if (key == ExtendedKey(kScanUp)) Up();
    }
    file_.Close();
    s_.ClearScreen();
    s_.SetGraphicsMode();
    DrawImage(p_.m, p_, 0, 0, save);
    s_.SetBoardWindow(0, 0, 480, 199);
  }

 private:
  void Down() {
    // The table ends at line 1000; the view stops there.
    if (helpBottom_ >= kHelpLineCount) return;
    p_.m.screen().ScrollWindow(6, 1, 7, 0, 0, 23, 79);
    ++helpBottom_;
    if (helpBottom_ > helpRead_ && ReadLine(helpBottom_)) helpRead_ = helpBottom_;
    Write(kShownRows, helpLines_[helpBottom_], false);
  }

  void Up() {
    if (helpBottom_ - (kShownRows - 1) <= 1) return;
    p_.m.screen().ScrollWindow(7, 1, 7, 0, 0, 23, 79);
    --helpBottom_;
    Write(1, helpLines_[helpBottom_ - (kShownRows - 1)], false);
  }

  // The next line of the file as line k; false past its end. A read the handler lets go
  // ends the text there.
  bool ReadLine(int k) {
    if (ended_) return false;
    std::string line;
    bool ended = false;
    if (!Attempt(p_.m, p_,
                 [&] {
                   ended = false;
                   return p_.m.ReadTextLine(file_, line, ended);
                 }) ||
        ended) {
      ended_ = true;
      return false;
    }
    // What the screen cannot show is not kept: a row holds 80 characters.
    if (line.size() > kTextCols) line.resize(kTextCols);
    helpLines_[k] = std::move(line);
    return true;
  }

  void Write(int row, const std::string& text, bool endLine) {
    s_.MoveTextCursor(row, 1);
    s_.PrintText(text, endLine);
  }

  Program& p_;
  Surface& s_;
  TextFile file_;
  bool ended_ = false;
  CheckedArray<std::string, 1, kHelpLineCount> helpLines_;
  int helpBottom_ = 0;
  int helpRead_ = 0;
};

}  // namespace

void ShowHelp(Program& p) { HelpViewer(p).Run(); }

}  // namespace chessrec
