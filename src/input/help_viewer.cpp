#include "input/help_viewer.h"

#include <string>

#include "display/error_flags.h"
#include "display/picture_geometry.h"
#include "display/error_handler.h"
#include "display/panel.h"
#include "display/pictures.h"
#include "platform/checked_array.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace chessrec {

namespace {

constexpr int kHelpLineCount = 1000;
constexpr int kShownRows = 23;

class HelpViewer {
 public:
  HelpViewer(Machine& m, ErrorFlags& errors) : m_(m), errors_(errors), s_(m.screen()) {}

  void Run() {
    ImageBuffer save(kScreenSaveBytes);
    s_.CaptureScreen(save);
    s_.ClearScreen();
    s_.SetTextMode();
    if (Attempt(m_, errors_, [&] { return m_.OpenDataText(file_, "NOTE.HLP"); })) {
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
      const std::string key = m_.ReadKey();
      if (key == "Q" || key == "q") break;
      if (!file_.isOpen()) continue;
      if (key == ExtendedKey(kScanDown)) Down();
      if (key == ExtendedKey(kScanUp)) Up();
    }
    file_.Close();
    s_.ClearScreen();
    s_.SetGraphicsMode();
    DrawImage(m_, errors_, 0, 0, save);
    s_.SetBoardWindow(0, 0, 480, 199);
  }

 private:
  void Down() {
    // The table ends at line 1000; the view stops there.
    if (helpBottom_ >= kHelpLineCount) return;
    m_.screen().ScrollWindow(6, 1, 7, 0, 0, 23, 79);
    ++helpBottom_;
    if (helpBottom_ > helpRead_ && ReadLine(helpBottom_)) helpRead_ = helpBottom_;
    Write(kShownRows, helpLines_[helpBottom_], false);
  }

  void Up() {
    if (helpBottom_ - (kShownRows - 1) <= 1) return;
    m_.screen().ScrollWindow(7, 1, 7, 0, 0, 23, 79);
    --helpBottom_;
    Write(1, helpLines_[helpBottom_ - (kShownRows - 1)], false);
  }

  // The next line of the file as line k; false past its end. A read the handler lets go
  // ends the text there.
  bool ReadLine(int k) {
    if (ended_) return false;
    std::string line;
    bool ended = false;
    if (!Attempt(m_, errors_,
                 [&] {
                   ended = false;
                   return m_.ReadTextLine(file_, line, ended);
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

  Machine& m_;
  ErrorFlags& errors_;
  Surface& s_;
  TextFile file_;
  bool ended_ = false;
  CheckedArray<std::string, 1, kHelpLineCount> helpLines_;
  int helpBottom_ = 0;
  int helpRead_ = 0;
};

}  // namespace

void ShowHelp(Machine& m, ErrorFlags& errors) { HelpViewer(m, errors).Run(); }

}  // namespace chessrec
