#include "soak.h"

#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "../unit/program_state.h"
#include "../unit/test_rig.h"
#include "chess/board.h"
#include "chess/move_gen.h"
#include "files/game_file.h"
#include "files/recovery.h"
#include "input/dispatcher.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "platform/script_host.h"
#include "record/node_store.h"
#include "record/position_checks.h"
#include "record/stepping.h"
#include "shell/program.h"
#include "shell/startup.h"

namespace chessrec::soak {
namespace fs = std::filesystem;

namespace {

struct Broken : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The program's own check after a poll at rest (debug builds) reports through the session, so
// the failure names its step and the script that replays it.
[[noreturn]] void BrokenAtRest(const std::string& fault) { throw Broken(fault); }
struct FaultsReported {
  FaultsReported() : before(SetPositionFaultHandler(&BrokenAtRest)) {}
  ~FaultsReported() { SetPositionFaultHandler(before); }
  FaultsReported(const FaultsReported&) = delete;
  FaultsReported& operator=(const FaultsReported&) = delete;
  PositionFaultHandler before;
};

// The soak's own reading of the movement rules, written apart from the move generator: a move
// by the geometry of the piece and the squares between, with the recorder's limits (no check;
// castling by the squares alone; en passant beside the pawn that has just gone two ranks).
bool Movable(const Program& p, int from, int to) {
  const PieceCode piece = p.board[from];
  const char side = p.whiteToMove ? 'W' : 'B';
  if (!IsPiece(piece) || piece.colour() != side || from == to) return false;
  if (to % 10 < 1 || to % 10 > 8 || to < 11 || to > 88) return false;
  const PieceCode target = p.board[to];
  if (target.colour() == side) return false;
  const int df = to % 10 - from % 10, dr = to / 10 - from / 10;
  const int adf = df < 0 ? -df : df, adr = dr < 0 ? -dr : dr;
  auto clear = [&] {
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    for (int s = from + 10 * sr + sf; s != to; s += 10 * sr + sf)
      if (p.board[s] != kEmpty) return false;
    return true;
  };
  const bool straight = (df == 0) != (dr == 0), diagonal = adf == adr;
  switch (piece.kind()) {
    case 'N': return (adf == 1 && adr == 2) || (adf == 2 && adr == 1);
    case 'B': return diagonal && clear();
    case 'R': return straight && clear();
    case 'Q': return (diagonal || straight) && clear();
    case 'K': {
      if (adf <= 1 && adr <= 1) return true;
      const int home = side == 'W' ? 15 : 85;
      const PieceCode rook(side, 'R');
      if (from != home || dr != 0) return false;
      if (df == 2) return p.board[home + 1] == kEmpty && p.board[home + 2] == kEmpty && p.board[home + 3] == rook;
      if (df == -2) {
        return p.board[home - 1] == kEmpty && p.board[home - 2] == kEmpty && p.board[home - 3] == kEmpty &&
               p.board[home - 4] == rook;
      }
      return false;
    }
    case 'P': {
      const int up = side == 'W' ? 1 : -1;
      const int startRank = side == 'W' ? 2 : 7;
      if (df == 0) {
        if (target != kEmpty) return false;
        if (dr == up) return true;
        return dr == 2 * up && from / 10 == startRank && p.board[from + 10 * up] == kEmpty;
      }
      if (adf != 1 || dr != up) return false;
      if (target != kEmpty) return true;
      // En passant: the pawn beside went two ranks with the move that led here.
      const NodeRecord& last = p.nodes[p.currentNode];
      const bool lastShown = p.currentNodeNumber() != 0 && last.lineNum != -1 && last.nodeNum == p.currentNodeNumber();
      const int beside = from + df;
      const PieceCode theirPawn(side == 'W' ? 'B' : 'W', 'P');
      return lastShown && p.board[beside] == theirPawn && last.toSquare == beside &&
             last.fromSquare == beside + 20 * up && from / 10 == (side == 'W' ? 5 : 4);
    }
    default: return false;
  }
}

// The record has no place left: every node 0..999 in use (line 0's empty start excepted).
bool RecordFull(const Program& p) {
  for (int i = 0; i < kNodeCount - 1; ++i)
    if (p.nodes[i].lineNum == -1) return false;
  return !(p.currentNodeNumber() == 0 && p.currentLine == 0 && p.nodes[0].nodeNum == 0);
}

// A drag planned: its first and last script steps, and whether it makes a move.
struct DragPlan {
  long first = 0, last = 0;
  bool moves = false;
  int from = 0, to = 0;
};

const char* const kNames[] = {"GAMEA", "GAMEB", "GAMEC.XYZ"};
const char* const kBadNames[] = {"ABCDEFGHI", "AB.CDEF", "A\\B", "..", "CON"};

// Chooses the user's next input from what the screen shows, so a dialogue gets an answer of
// its own kind and a session never waits on a key nobody reads. Every step it makes is one
// script line; the lines replay the session under the script host.
class Generator {
 public:
  Generator(uint64_t seed, Program& p) : rng_(seed), p_(p) {}

  std::string Next() {
    while (pending_.empty()) Plan();
    std::string line = pending_.front();
    pending_.pop_front();
    return line;
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool Chance(int percent) { return Pick(100) < percent; }
  void Add(const std::string& line) {
    pending_.push_back(line);
    ++added_;
  }

  std::string Row(int r) const {
    std::string s;
    for (int c = 1; c <= kTextCols; ++c) s += static_cast<char>(p_.m.screen().ReadCharacter(r, c));
    return s;
  }
  std::string Panel(int r) const { return Row(r).substr(61); }
  bool PanelStarts(int r, const std::string& text) const { return Panel(r).rfind(text, 0) == 0; }
  bool PanelHas(const std::string& text) const {
    for (int r = 1; r <= 25; ++r)
      if (Panel(r).find(text) != std::string::npos) return true;
    return false;
  }

  // The pointer over the panel with the buttons up, where the keyboard is read.
  void ToPanel() {
    if (!atPanel_) Add("mouse " + std::to_string(500 + Pick(130)) + " " + std::to_string(175 + Pick(25)));
    atPanel_ = true;
  }
  void Key(const std::string& k) {
    ToPanel();
    Add("key " + k);
  }
  void Type(const std::string& text) {
    for (char c : text) Key(c == ' ' ? "space" : c == '\\' ? "\\" : std::string(1, c));
  }

  static int PointX(int s, int off) { return SquareX(s) + 5 + off % 50; }
  static int PointY(int s, int off) { return SquareY(s) + 3 + off % 19; }

  void Drag() {
    std::vector<int> from;
    const char side = p_.whiteToMove ? 'W' : 'B';
    for (int s = 11; s <= 88; ++s)
      if (IsPiece(p_.board[s]) && (p_.board[s].colour() == side || Chance(8))) from.push_back(s);
    if (from.empty()) return Key("R");
    const int f = from[static_cast<std::size_t>(Pick(static_cast<int>(from.size())))];
    std::vector<int> to;
    if (p_.board[f].colour() == side) {
      for (int i = 1; i <= kMoveSlots; ++i) {
        const int t = p_.moveTable[f][i];
        if (t == 0) break;
        to.push_back(t);
      }
    }
    int t = 0;
    if (!to.empty() && !Chance(12)) {
      t = to[static_cast<std::size_t>(Pick(static_cast<int>(to.size())))];
    } else {
      do t = 10 * (1 + Pick(8)) + 1 + Pick(8);
      while (t == f && !Chance(30));
    }
    // Predicted by the soak's own rule, not by the program's move table.
    const bool moves = t != f && Movable(p_, f, t) && !RecordFull(p_);
    // While the targets are marked (or a refusal is shown) the program reads no input: the hand
    // rests on the square until they are gone, so nothing typed or dragged is lost meanwhile.
    const std::string rest = moves ? "" : " hold 3100";
    plan_ = DragPlan{added_ + 1, 0, moves, f, t};
    const int off = Pick(1000);
    auto at = [&](int s, const std::string& tail) {
      Add("mouse " + std::to_string(PointX(s, off)) + " " + std::to_string(PointY(s, off)) + tail);
    };
    at(f, "");
    at(f, " left");
    // Square by square, as a hand drags; away and back onto the origin marks its targets.
    int now = f;
    if (t == f) {
      now = f + (f % 10 < 8 ? 1 : -1);
      at(now, " left");
    }
    while (now != t) {
      const int df = (t % 10 > now % 10) - (t % 10 < now % 10);
      const int dr = (t / 10 > now / 10) - (t / 10 < now / 10);
      now += 10 * dr + df;
      at(now, now == f ? " left hold 3100" : " left");
    }
    if (t != f && Chance(6)) {
      // Let go over the panel (or outside the window, which the window host reports there):
      // the drag makes no move.
      plan_.moves = false;
      Add("mouse " + std::to_string(500 + Pick(130)) + " " + std::to_string(175 + Pick(25)));
      plan_.last = added_;
      // The next key comes after one more pointer step, so the drag is checked before any key
      // is read.
      atPanel_ = false;
      return;
    }
    at(t, t == f ? "" : rest);
    plan_.last = added_;
    atPanel_ = false;
  }

  void Notes() {
    const int s = 10 * (1 + Pick(8)) + 1 + Pick(8);
    const int x = PointX(s, Pick(50)), y = PointY(s, Pick(19));
    Add("mouse " + std::to_string(x) + " " + std::to_string(y) + " right hold 3");
    Add("mouse " + std::to_string(x) + " " + std::to_string(y) + " hold 1");
    atPanel_ = false;
    notesOpen_ = true;
  }

  void NotesTyping() {
    // Over the panel, so a key is read even when the notes did not come up.
    ToPanel();
    const int n = 1 + Pick(25);
    for (int i = 0; i < n; ++i) {
      switch (Pick(12)) {
        case 0: Add("key backspace"); break;
        case 1: Add("key down"); break;
        case 2: Add("key up"); break;
        case 3: Add("key ctrl-D"); break;
        case 4: Add("key ctrl-U"); break;
        default: {
          const char c = static_cast<char>('A' + Pick(26));
          Add(std::string("key ") + (Chance(15) ? std::string("space") : std::string(1, c)));
        }
      }
    }
    Add("key ctrl-Q");
    notesOpen_ = false;
  }

  std::string SomeName() {
    if (Chance(10)) return kBadNames[Pick(5)];
    return kNames[Pick(3)];
  }

  // A dialogue on the screen gets its answer.
  bool Answer() {
    Surface& s = p_.m.screen();
    if (s.mode() == DisplayMode::Text) {
      // A message or the start screen passes by itself; the help text is scrolled and left.
      if (Row(1).find_first_not_of(' ') == std::string::npos) {
        Add("wait 6");
        return true;
      }
      for (int i = Pick(40); i > 0; --i) Key(Chance(70) ? "down" : "up");
      Key(Chance(50) ? "q" : "Q");
      return true;
    }
    // The right button was not seen (the program was busy): no notes came up.
    if (notesOpen_ && PanelStarts(1, "Curr Linenum:")) notesOpen_ = false;
    if (notesOpen_) {
      if (PanelStarts(1, "There is no")) {
        Type(SomeName());
        Key("enter");
        return true;
      }
      if (PanelStarts(5, "bad name")) {
        Add("wait 4");
        return true;
      }
      if (PanelStarts(1, "No notes: the")) {
        Key("space");
        notesOpen_ = false;
        return true;
      }
      NotesTyping();
      return true;
    }
    if (PanelStarts(24, "Make A Choice: ")) {
      if (Chance(20)) Key("x");
      const char* choices[] = {"Q", "R", "B", "N", "q", "n"};
      Key(choices[Pick(6)]);
      Add("wait 3.5");  // an illegal promotion is taken back and its targets marked
      return true;
    }
    if (PanelStarts(20, "replace (Y/N) ")) {
      Key(Chance(50) ? "Y" : "n");
      return true;
    }
    if (PanelStarts(22, "save game (Y/N) ") || PanelStarts(16, "save game (Y/N) ")) {
      // Now and then a key that is no answer: the question is asked again.
      const int a = Pick(20);
      Key(a < 6 ? "Y" : a < 12 ? "n" : a < 18 ? "escape" : "x");
      return true;
    }
    if (PanelStarts(22, "another (Y/N) ")) {
      Key(Chance(60) ? "escape" : "Y");
      return true;
    }
    if (PanelStarts(6, "Line Number:")) {
      Key(Chance(85) ? std::to_string(Pick(10)) : "up");
      return true;
    }
    if (PanelStarts(6, "High line is") || PanelStarts(6, "Not the last move") || PanelStarts(6, "Game record full") ||
        PanelStarts(5, "bad name") || PanelStarts(17, "Game not")) {
      Add("wait 6");
      return true;
    }
    if (PanelStarts(14, "?") || PanelStarts(16, "?")) {
      const bool save = PanelStarts(14, "?");
      saveAnswered_ = saveAnswered_ || save;
      if (Chance(10)) {
        Key("enter");  // a save keeps the current name or leaves; a load leaves
        return true;
      }
      // Loads mostly ask for a game saved earlier in the session.
      const bool known = !save && !saved_.empty() && Chance(80);
      Type(known ? saved_[static_cast<std::size_t>(Pick(static_cast<int>(saved_.size())))] : SomeName());
      Key("enter");
      return true;
    }
    // The listing asks for the line first and then, below it, for the output.
    if (PanelStarts(3, "(S/P): ")) {
      const std::string answer = Chance(10) ? "x" : Chance(60) ? "S" : "P";
      printing_ = answer == "P";
      Key(answer);
      Key("enter");
      return true;
    }
    // The printed listing waits for a key after every pair with nothing on the panel.
    if (printing_) {
      bool blank = true;
      for (int r = 1; r <= 24; ++r) blank = blank && Panel(r).find_first_not_of(' ') == std::string::npos;
      if (blank) {
        Key(Chance(15) ? "q" : "space");
        return true;
      }
      printing_ = false;
    }
    if (PanelStarts(1, "Line number: ")) {
      Type(std::to_string(Pick(Chance(70) ? 3 : 100)));
      Key("enter");
      return true;
    }
    if (PanelHas("Press 'Q' to quit") || PanelHas("Any key continues") || PanelHas("Any key scrolls") ||
        PanelHas("Press Any Key To")) {
      Key(Chance(15) ? "q" : "space");
      return true;
    }
    return false;
  }

  void Plan() {
    if (Answer()) return;
    // A game just loaded is used at once: steps through it and its listing.
    if (loading_ && p_.gameName != gameBefore_ && !p_.gameName.empty()) {
      loading_ = false;
      for (const char* k : {"F", "L", "B", "F", "B", "D"}) Key(k);
      return;
    }
    const int r = Pick(100);
    if (r < 45) return Drag();
    if (r < 63) return Key(std::string(1, "FBTLFBFLV"[Pick(9)]));
    if (r < 70) return Key(Chance(50) ? "up" : "down");
    if (r < 73) return Key("N");
    if (r < 75) return Key("R");
    if (r < 78) {
      // A click held on a row of the panel repeats its command.
      const int rows[] = {51, 67, 82, 98, 115, 131, 144, 160};
      const int y = rows[Pick(8)];
      Add("mouse " + std::to_string(615 + Pick(20)) + " " + std::to_string(y) + " left hold " +
          std::to_string(1 + Pick(6)));
      Add("mouse " + std::to_string(615 + Pick(20)) + " " + std::to_string(y));
      atPanel_ = true;
      return;
    }
    if (r < 82) {
      Key("S");
      return;
    }
    if (r < 85) {
      loading_ = true;
      gameBefore_ = p_.gameName;
      return Key("G");
    }
    if (r < 89) return Notes();
    if (r < 91) return Key("D");
    if (r < 92) return Key("I");
    if (r < 93) return Key("?");
    if (r < 94) return Key("X");
    if (r < 96) {
      Add("mouse " + std::to_string(Pick(480)) + " " + std::to_string(Pick(200)));
      atPanel_ = false;
      return;
    }
    Add("wait " + std::to_string(1 + Pick(3)));
  }

 public:
  // The last drag planned.
  const DragPlan& plan() const { return plan_; }
  // A save prompt was answered since the last call.
  bool TakeSaveAnswered() {
    const bool was = saveAnswered_;
    saveAnswered_ = false;
    return was;
  }
  // A save went through under this name: later loads may use it.
  void Saved(const std::string& name) {
    for (const auto& n : saved_)
      if (n == name) return;
    saved_.push_back(name);
  }

 private:
  std::mt19937_64 rng_;
  Program& p_;
  std::deque<std::string> pending_;
  std::vector<std::string> saved_;
  bool atPanel_ = false;
  bool notesOpen_ = false;
  bool printing_ = false;
  bool loading_ = false;
  std::string gameBefore_;
  bool saveAnswered_ = false;
  long added_ = 0;
  DragPlan plan_;
};

// The script host's rules for mouse, key and wait steps, with the steps made as they are needed.
class SoakHost : public Host {
 public:
  SoakHost(long steps, std::ofstream& script) : budget_(steps), script_(script) {}

  void Attach(Generator& g) { gen_ = &g; }

  void Pump(Machine& machine) override {
    ++nowMs_;
    for (;;) {
      if (!started_) {
        if (done_ >= budget_) throw ProgramExit{0};
        current_ = Make(gen_->Next());
        started_ = true;
        stepStartMs_ = nowMs_;
        if (current_.kind == ScriptStep::Mouse)
          machine.mouse().Set(current_.x, current_.y, current_.left, current_.right);
        if (current_.kind == ScriptStep::Key) machine.keys().Push(current_.key);
      }
      bool finished = false;
      if (current_.kind == ScriptStep::Key) {
        finished = machine.keys().empty();
      } else {
        finished = nowMs_ - stepStartMs_ >= current_.ms;
      }
      if (!finished) {
        if (nowMs_ - stepStartMs_ > ScriptHost::kGuardMs)
          throw Broken("step " + std::to_string(done_ + 1) + " (" + text_ + ") not done within 600 seconds");
        return;
      }
      ++done_;
      started_ = false;
      const MouseDriver& mouse = machine.mouse();
      restDone_ = !mouse.left && !mouse.right;
    }
  }
  double TimeOfDay() override { return static_cast<double>((ScriptHost::kStartMs + nowMs_) % 86400000) / 1000.0; }
  std::string PrinterDestination() const override { return "PRINTER.TXT"; }

  long done() const { return done_; }
  // The last step done left the buttons up for all its time, so any drop has been made.
  bool restDone() const { return restDone_; }
  const std::string& lastStep() const { return text_; }

 private:
  ScriptStep Make(const std::string& line) {
    std::istringstream in(line);
    std::vector<ScriptStep> one;
    if (auto err = ParseScript(in, one); err || one.size() != 1) throw Broken("generated a bad step: " + line);
    text_ = line;
    script_ << line << '\n';
    script_.flush();
    return one[0];
  }

  long budget_;
  std::ofstream& script_;
  Generator* gen_ = nullptr;
  ScriptStep current_;
  std::string text_;
  bool started_ = false;
  bool restDone_ = false;
  long done_ = 0;
  int64_t nowMs_ = 0;
  int64_t stepStartMs_ = 0;
};

// The number written after a panel label on a status row.
bool ShowsNumber(const Surface& s, int row, const std::string& label, int value) {
  std::string text;
  for (int c = 62; c <= kTextCols; ++c) text += static_cast<char>(s.ReadCharacter(row, c));
  if (text.rfind(label, 0) != 0) return false;
  std::istringstream in(text.substr(label.size()));
  int shown = 0;
  std::string rest;
  return (in >> shown) && shown == value && !(in >> rest);
}

void Check(const Program& p) {
  // Release builds leave the program's own check out; the same check runs here at each rest.
  if (auto fault = PositionFault(p)) throw Broken(*fault);
  const Surface& s = p.m.screen();
  if (s.mode() != DisplayMode::Graphics) throw Broken("the board screen is not back at rest");
  if (!ShowsNumber(s, 1, "Curr Linenum:", p.currentLine))
    throw Broken("status row 1 does not show currentLine " + std::to_string(p.currentLine));
  if (!ShowsNumber(s, 3, "Curr NodeNum:", p.currentNodeNumber()))
    throw Broken("status row 3 does not show currentNodeNumber " + std::to_string(p.currentNodeNumber()));
}

// A second program on a machine of its own, for pictures and walks that must not disturb the
// session: the same data folder and the same folder of games.
class Scratch {
 public:
  explicit Scratch(const fs::path& dataFolder) : machine_(host_), p_(std::make_unique<Program>(machine_)) {
    machine_.SetDataFolders({dataFolder});
    ResetLineStarts(*p_);
    machine_.screen().SetGraphicsMode();
    machine_.screen().SetBoardWindow(0, 0, 480, 199);
    NewGame(*p_);
  }

  // The board area the session shows equals the board drawn afresh from `board`.
  void CheckPicture(const Program& live) {
    LineCells cells;
    for (int i = 11; i <= 88; ++i) cells[i] = live.board[i];
    RedrawBoard(*p_, cells, true);
    const Surface& a = live.m.screen();
    const Surface& b = machine_.screen();
    for (int y = 0; y < Surface::kHeight; ++y)
      for (int x = 0; x < 480; ++x)
        if (a.Pixel(x, y) != b.Pixel(x, y))
          throw Broken("the picture of square " + std::to_string(SquareAt(x, y)) +
                       " is not the board redrawn from board (" + live.board[SquareAt(x, y)].str() + ")");
  }

  // Every line of the session, and of its saved files loaded again, steps through the same
  // positions. Checked only when the files hold the session's game.
  bool CheckSavedGame(const Program& live) {
    const std::string& g = live.gameName;
    if (g.size() < 4) return false;
    const std::string base = g.substr(0, g.size() - 3);
    if (!HoldsGame(live, base)) return false;
    CopyTables(live);
    // The copy is nobody's game: the load asks nothing about it.
    MarkSaved(*p_);
    const auto before = Walk();
    p_->gameName.clear();
    for (char c : base.substr(0, base.size() - 1)) host_.keys.emplace_back(1, c);
    host_.keys.emplace_back("\r");
    host_.pumps = 0;
    try {
      LoadGame(*p_);
    } catch (const FatalError&) {
      throw Broken("loading the saved game " + base + " did not end");
    }
    if (p_->gameName.empty()) throw Broken("the saved game " + base + " does not load");
    const auto after = Walk();
    // A load counts the lines up to the highest with a move: lines recorded after it without a
    // move of their own are not loaded, as the game file is read.
    if (after.size() > before.size()) throw Broken("the saved game " + base + " has more lines after loading");
    for (std::size_t l = after.size(); l < before.size(); ++l)
      if (before[l].size() != 1) throw Broken("line " + std::to_string(l) + " of " + base + " is lost by loading");
    for (std::size_t l = 0; l < after.size(); ++l)
      if (after[l] != before[l])
        throw Broken("line " + std::to_string(l) + " of " + base + " steps through other positions after loading (" +
                     std::to_string(before[l].size()) + " before, " + std::to_string(after[l].size()) + " after)");
    return true;
  }

  // After a move made, one step back and one forward come back to the same position and node.
  void CheckBackAndForth(const Program& live) {
    CopyTables(live);
    LineCells cells;
    for (int i = 11; i <= 88; ++i) cells[i] = live.board[i];
    RedrawBoard(*p_, cells, true);
    p_->currentNode = live.currentNode;
    p_->nodeCache = live.nodeCache;
    p_->noMoveBehind = live.noMoveBehind;
    p_->currentLine = live.currentLine;
    p_->whiteToMove = live.whiteToMove;
    StepBack(*p_);
    StepForward(*p_);
    if (!(p_->board == live.board) || p_->currentNode != live.currentNode ||
        p_->currentNodeNumber() != live.currentNodeNumber() || p_->currentLine != live.currentLine)
      throw Broken("one step back and one forward after move " + std::to_string(live.currentNodeNumber()) +
                   " of line " + std::to_string(live.currentLine) + " end elsewhere");
  }

 private:
  void CopyTables(const Program& live) {
    for (int i = 0; i < kNodeCount; ++i) p_->nodes[i] = live.nodes[i];
    for (int l = 0; l < kLineCount; ++l) {
      p_->lineStarts[l] = live.lineStarts[l];
      p_->lineInfo[l] = live.lineInfo[l];
    }
    p_->highestLine = live.highestLine;
  }

  static std::string FileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The node file and the line file are the session's tables, byte for byte.
  static bool HoldsGame(const Program& live, const std::string& base) {
    std::string gam;
    uint8_t rec[kNodeRecordBytes];
    for (int k = 0; k < kNodeCount; ++k) {
      EncodeNode(live.nodes[k], rec);
      gam.append(reinterpret_cast<const char*>(rec), kNodeRecordBytes);
    }
    std::string hbd;
    for (int line = 0; line <= live.highestLine; ++line)
      for (int c = 11; c <= 88; ++c) hbd.append(live.lineStarts[line][c].str());
    std::string upper = base;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string hbdOnDisk = FileBytes(upper + "HBD");
    return FileBytes(upper + "GAM") == gam && hbdOnDisk.compare(0, hbd.size(), hbd) == 0;
  }

  // Each line shown from its start and stepped forward to its end: the boards on the way.
  std::vector<std::vector<std::string>> Walk() {
    std::vector<std::vector<std::string>> lines;
    for (int l = 0; l <= p_->highestLine; ++l) {
      p_->currentLine = static_cast<int16_t>(l);
      ShowLine(*p_, l, true);
      std::vector<std::string> boards;
      for (int step = 0; step <= kNodeCount; ++step) {
        std::string b;
        for (int i = 11; i <= 88; ++i) b += p_->board[i].str();
        boards.push_back(b);
        const int16_t node = p_->currentNode, number = p_->currentNodeNumber();
        StepForward(*p_);
        if (p_->currentNode == node && p_->currentNodeNumber() == number) break;
      }
      lines.push_back(std::move(boards));
    }
    return lines;
  }

  test::ManualHost host_;
  Machine machine_;
  std::unique_ptr<Program> p_;
};

// What a refused drop must leave as it was, taken at rest before a drag.
struct RestState {
  long step = -1;
  std::optional<test::ProgramState> state;

  void Take(const Program& p, long at) {
    step = at;
    state.emplace(p);
  }
};

// The drag ended as the soak's own rule says: a move recorded, or nothing changed at all.
void CheckDrag(const Program& p, const DragPlan& plan, const RestState& before) {
  const std::string what = "the drag " + std::to_string(plan.from) + "-" + std::to_string(plan.to);
  const int expected = before.state->cache.nodeNum + 1;
  if (plan.moves) {
    const NodeRecord& n = p.nodes[p.currentNode];
    if (p.currentNodeNumber() != expected || n.fromSquare != plan.from || n.toSquare != plan.to)
      throw Broken(what + " was to be recorded as move " + std::to_string(expected));
    return;
  }
  if (auto d = test::ProgramState(p).Difference(*before.state))
    throw Broken(what + " was to change nothing, but " + *d);
}

long Recorded(const Program& p) {
  long n = 0;
  for (int i = 0; i < kNodeCount; ++i) n += p.nodes[i].lineNum != -1;
  return n;
}

}  // namespace

Result RunSession(uint64_t seed, long steps, const fs::path& work, const fs::path& dataFolder) {
  Result result;
  const fs::path dir = work / ("soak-" + std::to_string(seed));
  fs::remove_all(dir);
  fs::create_directories(dir);
  result.script = dir / "replay.script";
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  {
    std::ofstream script(result.script);
    script << "# soak seed " << seed << ": chessrec --script replay.script (in a fresh folder)\n";
    SoakHost host(steps, script);
    const FaultsReported reported;
    Machine machine(host);
    machine.SetDataFolders({dataFolder});
    auto p = std::make_unique<Program>(machine);
    Generator gen(seed, *p);
    host.Attach(gen);
    Scratch scratch(dataFolder);
    RestState rest;
    long lastChecked = -1, lastDbg = -1;
    long maxRecorded = 0;
    try {
      // The start-up and restart loop of the program, with the checks between turns.
      Surface& s = machine.screen();
      for (;;) {
        p->gameName.clear();
        s.ClearScreen();
        s.MoveTextCursor(12, 20);
        s.PrintText("I N I T I A L I Z I N G   V A R I A B L E S", false);
        WaitSeconds(*p, 2);
        ResetLineStarts(*p);
        s.SetGraphicsMode();
        s.SetBoardWindow(0, 0, 480, 199);
        NewGame(*p);
        do {
          MainLoopTurn(*p);
          if (std::getenv("CHESSREC_SOAK_VERBOSE") && host.done() != lastDbg) {
            lastDbg = host.done();
            std::cerr << "after " << lastDbg << " (" << host.lastStep() << ") rest " << host.restDone() << " node "
                      << p->currentNode << ":";
            for (int q = 11; q <= 88; ++q)
              if (p->board[q] != p->shadowBoard[q])
                std::cerr << " " << q << "=" << p->board[q].str() << "/" << p->shadowBoard[q].str();
            std::cerr << "\n";
          }
          const MouseDriver& mouse = machine.mouse();
          if (!p->quitGame && host.done() != lastChecked && host.restDone() && !mouse.left && !mouse.right) {
            lastChecked = host.done();
            Check(*p);
            scratch.CheckPicture(*p);
            const DragPlan& plan = gen.plan();
            if (plan.last == host.done() && rest.step == plan.first - 1) {
              CheckDrag(*p, plan, rest);
              if (plan.moves) scratch.CheckBackAndForth(*p);
              ++result.drags;
            }
            rest.Take(*p, host.done());
            if (gen.TakeSaveAnswered() && scratch.CheckSavedGame(*p)) ++result.loads;
            ++result.checks;
            maxRecorded = std::max(maxRecorded, Recorded(*p));
            const std::string& g = p->gameName;
            if (g.size() > 4 && g.compare(g.size() - 4, 4, ".HBD") == 0) gen.Saved(g.substr(0, g.size() - 4));
          }
        } while (!p->quitGame);
        s.SetTextMode();
        if (!p->restartRequested) break;
        s.ClearScreen();
      }
    } catch (const ProgramExit&) {
    } catch (const Broken& e) {
      result.ok = false;
      result.failure =
          std::string(e.what()) + " after step " + std::to_string(host.done()) + " (" + host.lastStep() + ")";
    } catch (const FatalError& e) {
      result.ok = false;
      result.failure = std::string("fatal error: ") + e.what() + " at step " + std::to_string(host.done() + 1) + " (" +
                       host.lastStep() + ")";
    }
    result.steps = host.done();
    result.moves = maxRecorded;
  }
  fs::current_path(old);
  if (result.ok && !std::getenv("CHESSREC_SOAK_KEEP")) fs::remove_all(dir);
  return result;
}

}  // namespace chessrec::soak
