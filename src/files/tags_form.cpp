/*
 * Runs a one-row form over a fixed list of tags, editing a local copy of each value. Only Enter
 * writes the copy to session.tags, so Escape loses just the field being typed. Nothing goes to
 * disk here: Unsaved later notices tags that differ from savedTags.
 */
#include "files/tags_form.h"

#include <string>

#include "display/panel.h"
#include "display/waits.h"
#include "files/game_tags.h"
#include "files/session.h"
#include "platform/machine.h"

namespace chessrec {

namespace {

constexpr int kRow = 14;
constexpr int kPanelWidth = 18;         // what a blanked panel row covers
constexpr std::size_t kMaxValue = 255;  // as long as a PGN reader takes a tag value
constexpr char kEscape[] = "\x1b";
const char* const kFormTags[] = {"White", "Black", "Event", "Site", "Date", "Round", "Result"};

// The name and the value's end that fits before the last column, the cursor after it.
void DrawField(Machine& m, const std::string& name, const std::string& value) {
  Surface& s = m.screen();
  const int start = kPanelCol + static_cast<int>(name.size()) + 2;
  const std::size_t width = static_cast<std::size_t>(kTextCols - start);
  // A long value shows its end, where typing happens: with 11 columns left, a 15-character value
  // loses its first 4 on screen only.
  const std::string shown = value.size() <= width ? value : value.substr(value.size() - width);
  BlankPanelRow(m, kRow, kPanelWidth);
  WriteAt(m, kRow, kPanelCol, name + ": " + shown);
  s.MoveTextCursor(kRow, start + static_cast<int>(shown.size()));
}

void ShowRefused(Machine& m) {
  BlankPanelRow(m, 16, kPanelWidth);
  BlankPanelRow(m, 17, kPanelWidth);
  WriteAt(m, 16, kPanelCol, "Result is one of");
  WriteAt(m, 17, kPanelCol, "1-0 0-1 1/2-1/2 *");
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  // For "  ab " first is 2 and the last non-space is 3, so 2 characters are kept; inner spaces
  // stay.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

void EditTags(Machine& m, Session& session, PanelState& panel, const Game& game) {
  Surface& s = m.screen();
  for (int r = kRow; r <= 17; ++r) BlankPanelRow(m, r, kPanelWidth);
  WriteAt(m, kRow + 1, kPanelCol, "<CR> next, Esc end");
  s.SetCursorVisible(true);
  bool ended = false;
  for (const char* name : kFormTags) {
    const std::string old = TagValue(session.tags, name);
    std::string value = old;
    bool typed = false;  // the first character typed replaces the value shown
    for (;;) {
      DrawField(m, name, value);
      const std::string k = WaitForKey(m);
      if (k == kEscape) {
        ended = true;
        break;
      }
      if (k == "\r") {
        value = Trimmed(value);
        if (std::string(name) == "Result" && !value.empty() && !IsResult(value)) {
          // DrawField repaints only row 14, so this message on rows 16 and 17 stays up until the
          // form ends.
          ShowRefused(m);
          value = old;
          typed = false;
          continue;
        }
        SetTag(session.tags, name, value);
        break;
      }
      if (k == "\b") {
        if (!value.empty()) value.pop_back();
        // Backspace counts as typing, so the next character is added to what is left and does not
        // replace it.
        typed = true;
        continue;
      }
      // Key strings longer than one character and anything outside printable ASCII are dropped
      // before the value shown can be cleared.
      if (k.size() != 1 || k[0] < 32 || k[0] > 126) continue;
      if (!typed) value.clear();
      typed = true;
      if (value.size() < kMaxValue) value += k;
    }
    if (ended) break;
  }
  s.SetCursorVisible(false);
  BlankPanel(m);
  DrawPanel(m, panel, game);
}

}  // namespace chessrec
