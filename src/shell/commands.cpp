/*
 * Turns clicks, held clicks, keys and move list clicks into commands, all carried out by the one
 * switch in CarryOutCommand. DispatchCommand handles at most one input a call: a new press comes
 * first, then a held button, then the keyboard. The held command and the time of its next repeat
 * live in Program, because a repeat is decided over several calls. CarryOutKeys runs a ready list
 * of keys the same way, for a goal picked in the move list.
 */
#include "shell/commands.h"

#include <cctype>
#include <cmath>
#include <span>
#include <string>

#include "display/board_redraw.h"
#include "display/move_shown.h"
#include "display/panel.h"
#include "display/waits.h"
#include "files/game_file.h"
#include "files/listing.h"
#include "files/save_question.h"
#include "files/tags_form.h"
#include "input/help_viewer.h"
#include "input/line_commands.h"
#include "input/move_entry.h"
#include "platform/keyboard.h"
#include "record/lines.h"
#include "shell/program.h"

namespace chessrec {

namespace {

// Must stay above kClickRows, which copies these strings when it is built; objects in one source
// file are initialised from top to bottom.
const std::string kUp = ExtendedKey(kScanUp);
const std::string kDown = ExtendedKey(kScanDown);

struct ClickRow {
  int above, below;  // both bounds exclusive
  std::string key;
};

const ClickRow kClickRows[] = {
    {25, 43, "N"},   {43, 59, "?"},   {60, 74, kUp},   {74, 90, kDown}, {92, 105, "S"},
    {107, 124, "G"}, {124, 139, "D"}, {139, 150, "I"}, {150, 169, "X"},
};

// The analysis form shows only these two commands, on its rows 19 and 21.
const ClickRow kAnalysisClickRows[] = {{139, 152, "E"}, {151, 169, "X"}};

// Gives the key of the panel row under the point, or an empty string left of the panel and between
// rows. Since the bounds are exclusive, y 43 belongs to neither N nor ?, while 44 is ?.
std::string ClickCommand(int x, int y, bool analysis) {
  if (x <= 610) return {};
  for (const ClickRow& r :
       analysis ? std::span<const ClickRow>(kAnalysisClickRows) : std::span<const ClickRow>(kClickRows)) {
    if (y > r.above && y < r.below) return r.key;
  }
  return {};
}

// A held click repeats as a held key does on the desktop, whatever the speed of the machine.
constexpr double kFirstRepeatSeconds = 0.5;
constexpr double kRepeatSeconds = 0.1;

// Whether a time of day has come; the clock starts again at 0 at midnight.
bool ClockReached(double now, double when) { return std::fmod(now - when + 86400.0, 86400.0) < 43200.0; }

std::string Upper(std::string k) {
  if (k.size() == 1) k[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(k[0])));
  return k;
}

void CarryOutCommand(Program& p, const std::string& key, const MouseReading& mouse) {
  // The arrow keys are compared before the length test, which drops every other string that is not
  // one character, the empty one of a click off the rows included.
  if (key == kUp) return LineForward(p.m, p.errors(), p.picture(), p.game());
  if (key == kDown) return LineBack(p.m, p.errors(), p.picture(), p.game());
  if (key.size() != 1) return;
  switch (key[0]) {
    case 'N': JumpToLine(p.m, p.errors(), p.picture(), p.game()); break;
    case '?': ShowHelp(p.m, p.errors()); break;
    case 'S': SaveGame(p.m, p.session(), p.errors(), p.panel(), p.game()); break;
    case 'G': LoadGame(p.m, p.session(), p.errors(), p.panel(), p.picture(), p.game()); break;
    case 'D': ListMoves(p.m, p.errors(), p.picture(), p.game()); break;
    case 'I': ShowLineInfo(p.m, p.errors(), p.picture(), p.panel(), p.game()); break;
    case 'X': LeaveGame(p); break;
    case 'H': EditTags(p.m, p.session(), p.panel(), p.game()); break;
    case 'R': RedrawShownBoard(p.m, p.errors(), p.picture(), p.board); break;
    case 'O':
      TurnBoard(p.m, p.errors(), p.picture(), p.board);
      // Stored after the turn, so the setting holds the side the board now shows.
      p.m.settings().Set(kBoardSetting, p.picture().turned ? "black" : "white");
      break;
    case 'B': StepBack(p.m, p.errors(), p.picture(), p.game()); break;
    case 'F': StepForward(p.m, p.errors(), p.picture(), p.game()); break;
    case 'T': TakeBack(p.m, p.errors(), p.picture(), p.game()); break;
    case 'L': RunToEnd(p.m, p.errors(), p.picture(), p.game()); break;
    case 'V': RecordNewLine(p.game()); break;
    case 'A': p.analysis.Toggle(p); break;
    case 'E': p.analysis.RecordLine(p); break;
    case '\r': EnterMoves(p.m, p.errors(), p.picture(), p.panel(), p.pointer(), p.game()); break;
    // Once more with the same reading: the next state is the next poll's.
    case 'M': DispatchCommand(p, mouse); break;
    default: break;
  }
}

}  // namespace

void DispatchCommand(Program& p, const MouseReading& mouse) {
  DrawPanel(p.m, p.panel(), p.game());
  int pressX = 0, pressY = 0;
  std::string key;
  // The held branch below needs the place of the last press even when this returns 0; at 0, 0 it
  // would match no row and nothing would repeat.
  if (p.m.MouseLastPress(pressX, pressY) > 0) {
    // Counted, not sampled: the row the button went down on, even when it is up again.
    key = ClickCommand(pressX, pressY, p.analysisPanel);
    // With the button already up again the command still runs once, but nothing is left to repeat.
    p.heldCommand = mouse.left ? key : std::string();
    if (!p.heldCommand.empty()) p.repeatAt = std::fmod(p.m.ReadClock() + kFirstRepeatSeconds, 86400.0);
  } else if (mouse.left) {
    // Only the press that ran the command repeats it, and only over its row: a press that
    // began on the board (a drag passing over the panel) is no click.
    const std::string row = ClickCommand(mouse.x, mouse.y, p.analysisPanel);
    if (p.heldCommand.empty() || ClickCommand(pressX, pressY, p.analysisPanel) != p.heldCommand || row != p.heldCommand)
      return;
    const double now = p.m.ReadClock();
    // The clock wraps at midnight, so a plain comparison would fail there. With repeatAt 0.4, a
    // now of 86399.9 gives 86399.5, over half a day, so not yet; a now of 0.5 gives 0.1, so it has
    // come.
    if (!ClockReached(now, p.repeatAt)) {
      p.m.WakeAt(p.repeatAt);
      return;
    }
    key = p.heldCommand;
    // Counted from now and not from the time that was due, so a late turn does not bring a burst
    // of repeats.
    p.repeatAt = std::fmod(now + kRepeatSeconds, 86400.0);
  } else {
    // The keyboard is read only with the button up and no new press, so a held click leaves typed
    // keys waiting.
    p.heldCommand.clear();
    key = p.m.ReadKey(Reader::MainLoop);
    if (key.empty()) return;
  }
  p.m.MouseHide();
  CarryOutCommand(p, Upper(key), mouse);
  DrawPanel(p.m, p.panel(), p.game());
  p.m.MouseShow();
}

// Keys go to the switch as they are, without Upper, so letters must come in as capitals. All of
// them share one mouse reading, and the panel is drawn after each.
void CarryOutKeys(Program& p, const std::vector<std::string>& keys) {
  const MouseReading mouse = p.m.mouse().reading();
  for (const std::string& key : keys) {
    p.m.MouseHide();
    CarryOutCommand(p, key, mouse);
    DrawPanel(p.m, p.panel(), p.game());
    p.m.MouseShow();
  }
}

void GoToPaneGoal(Program& p, const PaneClick& click) {
  const std::optional<PaneGoal> goal = p.moveList.GoalOf(click);
  if (!goal) return;
  const std::vector<std::string> keys = KeysToReach(p.game(), *goal);
  if (keys.empty()) {
    // No keys means either that the goal is already the current move, which passes silently, or
    // that it can't be reached, which rings the bell.
    if (!HasCurrentMove(p.record()) || p.currentNode != goal->node) p.m.Bell();
    return;
  }
  CarryOutKeys(p, keys);
}

void LeaveGame(Program& p) {
  // False means the save question did not clear the way to leave, so play goes on with nothing
  // changed here.
  if (!AskSaveFirst(p.m, p.session(), p.errors(), p.panel(), p.game(), 22)) return;
  Surface& s = p.m.screen();
  // Set before the question and taken back below if the answer is neither Y nor N. On Y or N it
  // stays -1, and restartRequested tells whether another game follows.
  p.quitGame = -1;
  BlankPanelRow(p.m, 22, 17);
  WriteAt(p.m, 22, 62, "another (Y/N) ");
  s.MoveTextCursor(22, 75);
  s.SetCursorVisible(true);
  const std::string key = Upper(WaitForKey(p.m));
  s.SetCursorVisible(false);
  if (key == "Y") {
    p.restartRequested = -1;
  } else if (key == "N") {
    p.restartRequested = 0;
  } else {
    p.quitGame = 0;
    BlankPanelRow(p.m, 22, 17);
  }
}

}  // namespace chessrec
