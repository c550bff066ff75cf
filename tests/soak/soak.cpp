#include "soak.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "../unit/program_state.h"
#include "../unit/test_rig.h"
#include "chess/board.h"
#include "chess/position.h"
#include "display/board_redraw.h"
#include "display/move_shown.h"
#include "display/position_checks.h"
#include "display/waits.h"
#include "files/game_file.h"
#include "files/recovery.h"
#include "files/session.h"
#include "input/line_commands.h"
#include "line_model.h"
#include "notes_model.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "platform/script_host.h"
#include "record/game_record.h"
#include "record/stepping.h"
#include "shell/close_request.h"
#include "shell/program.h"
#include "shell/startup.h"

namespace chessrec::soak {
namespace fs = std::filesystem;

namespace {

struct Broken : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The session's steps are spent.
struct SessionOver {};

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
bool Movable(const LineModel& m, int from, int to) {
  const Board& board = m.board();
  const PieceCode piece = board[from];
  const char side = m.whiteToMove() ? 'W' : 'B';
  if (!IsPiece(piece) || piece.colour() != side || from == to) return false;
  if (to % 10 < 1 || to % 10 > 8 || to < 11 || to > 88) return false;
  const PieceCode target = board[to];
  if (target.colour() == side) return false;
  const int df = to % 10 - from % 10, dr = to / 10 - from / 10;
  const int adf = df < 0 ? -df : df, adr = dr < 0 ? -dr : dr;
  auto clear = [&] {
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    for (int s = from + 10 * sr + sf; s != to; s += 10 * sr + sf)
      if (board[s] != kEmpty) return false;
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
      if (df == 2) return board[home + 1] == kEmpty && board[home + 2] == kEmpty && board[home + 3] == rook;
      if (df == -2) {
        return board[home - 1] == kEmpty && board[home - 2] == kEmpty && board[home - 3] == kEmpty &&
               board[home - 4] == rook;
      }
      return false;
    }
    case 'P': {
      const int up = side == 'W' ? 1 : -1;
      const int startRank = side == 'W' ? 2 : 7;
      if (df == 0) {
        if (target != kEmpty) return false;
        if (dr == up) return true;
        return dr == 2 * up && from / 10 == startRank && board[from + 10 * up] == kEmpty;
      }
      if (adf != 1 || dr != up) return false;
      if (target != kEmpty) return true;
      // En passant: the pawn beside went two ranks with the move that led here.
      const std::optional<ModelMove> last = m.lastMove();
      const int beside = from + df;
      const PieceCode theirPawn(side == 'W' ? 'B' : 'W', 'P');
      return last && board[beside] == theirPawn && last->to == beside && last->from == beside + 20 * up &&
             from / 10 == (side == 'W' ? 5 : 4);
    }
    default: return false;
  }
}

// A drag planned: its first and last script steps, and whether it makes a move.
struct DragPlan {
  long first = 0, last = 0;
  bool moves = false;
  int from = 0, to = 0;
  bool turned = false;  // dragged on the turned board
};

const char* const kNames[] = {"GAMEA", "GAMEB", "GAMEC.XYZ"};
const char* const kBadNames[] = {"ABCDEFGHI", "AB.CDEF", "A\\B", "..", "CON"};

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A game name as its files and notes folder are named: up to the first dot, in upper case.
std::string BaseName(const std::string& name) { return Upper(name.substr(0, name.find('.'))); }

// The game's node file is in the session's folder (under any case).
bool GameOnDisk(const std::string& base) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fs::current_path(), ec))
    if (Upper(e.path().filename().string()) == base + ".GAM") return true;
  return false;
}

// What the soak makes of the session, for CHESSREC_SOAK_VERBOSE.
void Say(const std::string& what) {
  if (std::getenv("CHESSREC_SOAK_VERBOSE")) std::cerr << "soak: " << what << '\n';
}

// What the program must show once the steps before `after` are done: the model's position and
// the board turned or upright.
struct Expected {
  long after = 0;
  LineModel lines;
  bool turned = false;
};

// The pointer states given to the program and not yet taken by it.
struct PointerQueue {
  int pressed = 0;     // those with a button down
  bool lastUp = true;  // the last one given has both buttons up
};

// A saved game to walk line by line: its name and the lines it must hold.
struct Walk {
  std::string name;
  LineModel lines;
};

// The game in play when the program was asked to end, and the folders of its notes: a
// recovery game may keep it.
struct Ending {
  std::vector<std::string> notes;
  LineModel lines;
};

// Chooses the user's next input from what the screen shows, so a dialogue gets an answer of
// its own kind and a session never waits on a key nobody reads. Every step it makes is one
// script line; the lines replay the session under the script host. Each command it gives is
// carried out on its own model too, which tells what the program must show once it is done.
class Generator {
 public:
  Generator(uint64_t seed, Inputs inputs) : rng_(seed), inputs_(inputs) { Expect(); }

  void Attach(Program& p) { p_ = &p; }
  void Attach(const PointerQueue& q) { queue_ = &q; }

  // The moves of a typed entry are being played: the next step is planned once the program reads
  // the input at rest again.
  bool WaitsForEntry() const { return entryPlaying_ && pending_.empty(); }
  void EntryPlayed() { entryPlaying_ = false; }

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
  // What the program must show once the steps made so far are done.
  void Expect() { expected_.push_back({added_, model_, turned_}); }

  std::string Row(int r) const {
    std::string s;
    for (int c = 1; c <= kTextCols; ++c) s += static_cast<char>(p_->m.screen().ReadCharacter(r, c));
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

  // A command key, carried out on the model as well.
  void Command(const std::string& k) {
    Key(k);
    if (k == "F") model_.Forward();
    if (k == "B") model_.Back();
    if (k == "L") model_.ToEnd();
    if (k == "T") {
      reach_.branchTakeBacks += TakesBackABranch();
      model_.TakeBack();
    }
    if (k == "V") model_.NewLine();
    if (k == "up") model_.Up();
    if (k == "down") model_.Down();
    if (k == "G") loading_ = true;
    Expect();
  }

  // T would take back a move other lines start after.
  bool TakesBackABranch() const {
    const auto m = model_.TakeBackTarget();
    return m && model_.Branched(*m);
  }

  // A pixel inside the cell the board, as the soak turned it, draws square s in.
  int PointX(int s, int off) const { return SquareX(turned_ ? TurnedSquare(s) : s) + 5 + off % 50; }
  int PointY(int s, int off) const { return SquareY(turned_ ? TurnedSquare(s) : s) + 3 + off % 19; }

  // O: the board seen from the other side.
  void Turn() {
    Key("O");
    turned_ = !turned_;
    ++reach_.turns;
    Expect();
  }

  // A move the model made, counted when it is one the turned board draws apart.
  void CountTurned(DragOutcome outcome) {
    if (!turned_ ||
        (outcome != DragOutcome::Forward && outcome != DragOutcome::NewLine && outcome != DragOutcome::Appended))
      return;
    const std::optional<ModelMove> last = model_.lastMove();
    const char kind = last ? last->kind : 'R';
    reach_.turnedCastlings += kind == 'C';
    reach_.turnedEnPassants += kind == 'E';
    reach_.turnedPromotions += kind == 'P';
  }

  // Any piece, mostly of the side to move, mostly to a square the program's move table lists;
  // {0, 0} when the board has no piece.
  std::pair<int, int> AnyDrag() {
    std::vector<int> from;
    const Board& board = model_.board();
    const char side = model_.whiteToMove() ? 'W' : 'B';
    for (int s = 11; s <= 88; ++s)
      if (IsPiece(board[s]) && (board[s].colour() == side || Chance(8))) from.push_back(s);
    if (from.empty()) return {0, 0};
    const int f = from[static_cast<std::size_t>(Pick(static_cast<int>(from.size())))];
    std::vector<int> to;
    if (board[f].colour() == side) {
      for (int i = 1; i <= kMoveSlots; ++i) {
        const int t = p_->moveTable[f][i];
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
    return {f, t};
  }

  // A castling, an en passant capture or a promotion where the soak's own rule allows one, else
  // a pawn's move, which leads to them; {0, 0} when there is neither.
  std::pair<int, int> LeaningDrag() {
    const Board& board = model_.board();
    std::vector<std::pair<int, int>> special, pawns;
    for (const auto& [f, t] : LegalMoves()) {
      const char kind = board[f].kind();
      const bool castles = kind == 'K' && (t - f == 2 || f - t == 2);
      const bool pawn = kind == 'P';
      const bool pawnSpecial = pawn && ((File(f) != File(t) && board[t] == kEmpty) || Rank(t) == 8 || Rank(t) == 1);
      if (castles || pawnSpecial)
        special.emplace_back(f, t);
      else if (pawn)
        pawns.emplace_back(f, t);
    }
    const auto& from = special.empty() ? pawns : special;
    if (from.empty()) return {0, 0};
    return from[static_cast<std::size_t>(Pick(static_cast<int>(from.size())))];
  }

  void Drag() {
    const Board& board = model_.board();
    // Sessions that turn the board lean to the moves it draws apart, which random drags seldom
    // reach in a game that is taken back and begun again so often.
    std::pair<int, int> move = inputs_.turnBoard && Chance(40) ? LeaningDrag() : std::pair{0, 0};
    if (move.first == 0) move = AnyDrag();
    if (move.first == 0) return Key("R");
    const auto [f, t] = move;
    char promotion = 0;
    if (board[f].kind() == 'P' && (t / 10 == 8 || t / 10 == 1)) promotion = "QRBN"[Pick(4)];
    // Predicted by the soak's own rule, not by the program's move table.
    const bool legal = t != f && Movable(model_, f, t);
    const DragOutcome outcome = model_.Predict(f, t, promotion, legal);
    promotion_ = promotion;
    const bool moves =
        outcome == DragOutcome::Forward || outcome == DragOutcome::NewLine || outcome == DragOutcome::Appended;
    // While the targets are marked (or a refusal is shown) the program reads no input: the hand
    // rests on the square until they are gone, so nothing typed or dragged is lost meanwhile.
    const std::string rest = moves ? "" : " hold 3100";
    plan_ = DragPlan{added_ + 1, 0, moves, f, t, turned_};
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
    const DragOutcome made = model_.Drag(f, t, promotion, legal);
    reach_.variations += made == DragOutcome::NewLine;
    CountTurned(made);
    Expect();
  }

  // The moves the soak's own rule allows the side to move.
  std::vector<std::pair<int, int>> LegalMoves() const {
    std::vector<std::pair<int, int>> moves;
    for (int f = 11; f <= 88; ++f)
      for (int t = 11; t <= 88; ++t)
        if (Movable(model_, f, t)) moves.emplace_back(f, t);
    return moves;
  }

  // A legal move as a player may write it: SAN where the soak's own rule finds one piece of
  // the kind that can go there, else the squares; letters in either case, marks and numbers.
  std::string Written(int f, int t, char promotion) {
    const Board& board = model_.board();
    const PieceCode piece = board[f];
    std::string text;
    if (Chance(20)) text += std::to_string(model_.number() / 2 + 1) + (model_.whiteToMove() ? "." : "...");
    int alike = 0;
    for (int s = 11; s <= 88; ++s) alike += board[s] == piece && Movable(model_, s, t);
    const bool capture = board[t] != kEmpty || (piece.kind() == 'P' && File(f) != File(t));
    if (piece.kind() == 'K' && (t - f == 2 || f - t == 2)) {
      text += t > f ? "O-O" : (Chance(50) ? "O-O-O" : "0-0-0");
    } else if (Chance(25)) {
      text += SquareName(f) + SquareName(t);
      if (promotion) text += static_cast<char>(std::tolower(promotion));
    } else if (piece.kind() == 'P') {
      if (File(f) != File(t)) text += std::string(1, FileLetter(f)) + (Chance(70) ? "x" : "");
      text += SquareName(t);
      if (promotion) text += std::string(Chance(50) ? "=" : "") + promotion;
    } else {
      // A lower-case b is read as a pawn's file first: the bishop keeps its capital.
      const char letter =
          piece.kind() != 'B' && Chance(30) ? static_cast<char>(std::tolower(piece.kind())) : piece.kind();
      text += letter;
      if (alike > 1) text += SquareName(f);
      text += (capture && Chance(70) ? "x" : "") + SquareName(t);
    }
    if (Chance(15)) text += "+!?"[Pick(3)];
    return text;
  }

  // Moves typed into the move entry and played, up to the first one refused: one that is no
  // move, one against the rules, or one the record refuses; the model plays the same moves as
  // drags. Sometimes a blank, a letter rubbed out, or Escape, which plays nothing.
  void TypedMoves() {
    std::string text;
    const LineModel before = model_;
    bool refused = false;
    long played = 0, variations = 0;
    for (int n = 1 + Pick(5); n > 0; --n) {
      const std::vector<std::pair<int, int>> legal = LegalMoves();
      std::string token;
      if (refused || legal.empty() || Chance(85)) {
        if (legal.empty()) break;
        const auto [f, t] = legal[static_cast<std::size_t>(Pick(static_cast<int>(legal.size())))];
        const char promotion = model_.board()[f].kind() == 'P' && (Rank(t) == 8 || Rank(t) == 1) ? "QRBN"[Pick(4)] : 0;
        token = Written(f, t, promotion);
        // After a move refused nothing is played: the model stays where it stopped.
        if (!refused) {
          const DragOutcome o = model_.Drag(f, t, promotion, true);
          CountTurned(o);
          refused = o == DragOutcome::Refused;
          played += !refused;
          variations += o == DragOutcome::NewLine;
        }
      } else {
        int f = 0, t = 0;
        do {
          f = 10 * (1 + Pick(8)) + 1 + Pick(8);
          t = 10 * (1 + Pick(8)) + 1 + Pick(8);
        } while (f == t || Movable(model_, f, t));
        token = Chance(40) ? std::string("zq") + "!x"[Pick(2)] : SquareName(f) + SquareName(t);
        refused = true;
      }
      text += (text.empty() ? "" : " ") + token;
    }
    if (text.empty()) return Key("R");
    Key("enter");
    if (Chance(10)) Type("x"), Key("backspace");
    Type(text);
    if (Chance(8)) {
      Key("escape");
      model_ = before;
      Expect();
      return;
    }
    Key("enter");
    Expect();
    reach_.typedMoves += played;
    reach_.typedRefusals += refused;
    reach_.variations += variations;
    // The moves are played after the Enter is read: what comes next is planned from the
    // program's state once they are, but a close may come while they are played.
    entryPlaying_ = true;
    if (inputs_.closeInEntry && !refused && Chance(5)) {
      Add("close");
      closing_ = true;
      ++reach_.closesInEntry;
      return;
    }
    // A refusal stays on the panel for three seconds, reading no input.
    if (refused) Add("wait 3.5");
  }

  // The analysis form is up: its panel holds only E and X, so what is given is what it follows
  // (moves, steps, lines) and E, until A leaves it.
  void WithForm() {
    const int r = Pick(100);
    if (r < 30) return EngineLine(false);
    if (r < 38) return EngineLine(true);
    if (r < 58) return Drag();
    if (r < 72) return Command(std::string(1, "FBLTV"[Pick(5)]));
    if (r < 80) return Command(Chance(50) ? "up" : "down");
    Key("A");
  }

  // E, by its key or a quick click on its row: the engine's line played from the position shown
  // as a new line, as V and the line typed would be, up to a move the record refuses.
  void EngineLine(bool click) {
    const engine::Analysis& analysis = p_->analysis.analysis();
    if (click) {
      const int x = 615 + Pick(20), y = 141 + Pick(9);
      Add("mouse " + std::to_string(x) + " " + std::to_string(y) + " left hold 1");
      Add("mouse " + std::to_string(x) + " " + std::to_string(y));
      atPanel_ = true;
    } else {
      Key("E");
    }
    if (analysis.pv.empty()) return Expect();
    ++reach_.engineLines;
    model_.NewLine();
    bool refused = false;
    for (const std::string& move : analysis.pv) {
      const int from = 10 * (move[1] - '0') + (move[0] - 'a' + 1), to = 10 * (move[3] - '0') + (move[2] - 'a' + 1);
      const char promotion = move.size() > 4 ? static_cast<char>(std::toupper(static_cast<unsigned char>(move[4]))) : 0;
      if (!Movable(model_, from, to) || model_.Drag(from, to, promotion, true) == DragOutcome::Refused) {
        refused = true;
        break;
      }
      ++reach_.engineMoves;
    }
    Expect();
    entryPlaying_ = true;
    if (refused) Add("wait 3.5");
  }

  void Notes() {
    const int s = 10 * (1 + Pick(8)) + 1 + Pick(8);
    const int x = PointX(s, Pick(50)), y = PointY(s, Pick(19));
    Add("mouse " + std::to_string(x) + " " + std::to_string(y) + " right hold 3");
    Add("mouse " + std::to_string(x) + " " + std::to_string(y) + " hold 1");
    atPanel_ = false;
    notesOpen_ = true;
  }

  // Back to a position where notes were typed, by the line keys and the steps, and its notes
  // opened; false when the game in play has none there to go back to.
  bool Revisit() {
    const auto folder = notes_.folders.find(folder_);
    if (folder == notes_.folders.end()) return false;
    std::vector<std::pair<int, int>> places;
    for (const auto& [at, file] : folder->second) {
      const auto [l, number] = at;
      if (file.records.size() <= 1 || l > model_.highest()) continue;
      const int k = number - model_.Line(l).number;
      if (k >= 0 && k <= static_cast<int>(model_.Line(l).moves.size())) places.emplace_back(l, k);
    }
    if (places.empty()) return false;
    const auto [l, k] = places[static_cast<std::size_t>(Pick(static_cast<int>(places.size())))];
    while (model_.line() != l) Command(model_.line() < l ? "up" : "down");
    while (model_.played() < k) Command("F");
    while (model_.played() > k) Command("B");
    Notes();
    return true;
  }

  // The notes screen is up: it shows what was typed at this line and number before, and what
  // is typed now is kept for the next visit.
  void NotesTyping() {
    NoteFile& file = notes_.folders[folder_][{model_.line(), model_.number()}];
    Say("notes of line " + std::to_string(model_.line()) + ", number " + std::to_string(model_.number()) + " in " +
        folder_);
    NotesVisit visit(file);
    for (int r = 1; r <= kNoteRows; ++r) {
      const std::string shown = Panel(r).substr(0, kNoteWidth);
      if (shown != visit.opened()[static_cast<std::size_t>(r)])
        throw Broken("the notes of line " + std::to_string(model_.line()) + ", number " +
                     std::to_string(model_.number()) + " in " + folder_ + " show \"" + shown + "\" on row " +
                     std::to_string(r) + " where \"" + visit.opened()[static_cast<std::size_t>(r)] + "\" was typed");
    }
    ++reach_.notes;
    reach_.notesFound += file.records.size() > 1;
    // Over the panel, so a key is read even when the notes did not come up.
    ToPanel();
    const int n = 1 + Pick(25);
    for (int i = 0; i < n; ++i) {
      std::string k;
      switch (Pick(12)) {
        case 0: k = "backspace"; break;
        case 1: k = "down"; break;
        case 2: k = "up"; break;
        case 3: k = "ctrl-D"; break;
        case 4: k = "ctrl-U"; break;
        default: k = Chance(15) ? std::string("space") : std::string(1, static_cast<char>('A' + Pick(26)));
      }
      Add("key " + k);
      visit.Key(k);
    }
    Add("key ctrl-Q");
    notesOpen_ = false;
    if (visit.stored() && std::find(typed_.begin(), typed_.end(), folder_) == typed_.end()) typed_.push_back(folder_);
  }

  std::string SomeName() {
    if (Chance(10)) return kBadNames[Pick(5)];
    return kNames[Pick(3)];
  }
  static bool GoodName(const std::string& name) {
    for (const char* n : kNames)
      if (name == n) return true;
    return false;
  }

  // Where the game's notes are: the folder of the game its files were loaded from or saved as,
  // and the folders notes were typed into since.
  std::vector<std::string> NotesOfTheGame() const {
    std::vector<std::string> from;
    if (!files_.empty()) from.push_back(files_);
    for (const std::string& f : typed_)
      if (f != files_) from.push_back(f);
    return from;
  }
  static std::string Joined(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
    return s.empty() ? "none" : s;
  }

  // A game saved or kept before may be loaded again while its node file is there.
  bool Loadable(const std::string& base) const { return saved_.count(base) && GameOnDisk(base); }

  // The game in play goes on from a game loaded.
  void Load(const std::string& base) {
    Say("loads " + base);
    model_ = saved_.at(base);
    model_.Loaded();
    folder_ = base;
    files_ = base;
    typed_.clear();
    abandoned_ = false;
    walk_ = Walk{base, saved_.at(base)};
    Expect();
  }

  // A dialogue on the screen gets its answer.
  bool Answer() {
    Surface& s = p_->m.screen();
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
        const std::string name = SomeName();
        Type(name);
        Key("enter");
        if (GoodName(name)) folder_ = BaseName(name);
        Say("notes named " + name);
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
      const char chosen = promotion_ ? promotion_ : "QRBN"[Pick(4)];
      Key(std::string(1, Chance(30) ? static_cast<char>(std::tolower(chosen)) : chosen));
      Add("wait 3.5");  // an illegal promotion is taken back and its targets marked
      return true;
    }
    if (PanelStarts(20, "replace (Y/N) ")) {
      Key(Chance(50) ? "Y" : "n");
      return true;
    }
    if (PanelStarts(22, "save game (Y/N) ") || PanelStarts(16, "save game (Y/N) ")) {
      if (closing_ && Chance(30)) {
        // Closed again while it asks: the program ends and keeps the game.
        ending_ = Ending{NotesOfTheGame(), model_};
        Add("close");
        return true;
      }
      // Now and then a key that is no answer: the question is asked again.
      const int a = Pick(20);
      Key(a < 6 ? "Y" : a < 12 ? "n" : a < 18 ? "escape" : "x");
      return true;
    }
    if (PanelStarts(22, "another (Y/N) ")) {
      // Asked by the close button it is answered only N or Escape: a new game from inside the
      // question has no way out of the dialogue that the save question keeps.
      const int r = Pick(100);
      Key(r < 55 ? "escape" : r < 80 && !closing_ ? "Y" : "N");
      ending_ = Ending{NotesOfTheGame(), model_};
      return true;
    }
    if (PanelStarts(6, "Line Number:")) {
      if (Chance(85)) {
        const int d = Pick(10);
        Key(std::to_string(d));
        model_.Jump(d);
        Expect();
      } else {
        Key("up");
      }
      return true;
    }
    if (PanelStarts(6, "High line is") || PanelStarts(6, "Not the last move") || PanelStarts(6, "Game record full") ||
        PanelStarts(5, "bad name") || PanelStarts(17, "Game not")) {
      Add("wait 6");
      return true;
    }
    if (PanelStarts(14, "?") || PanelStarts(16, "?")) {
      const bool save = PanelStarts(14, "?");
      if (Chance(10)) {
        // A save keeps the current name or leaves; a load leaves.
        Key("enter");
        if (save) {
          saveName_ = BaseName(p_->gameName);
          saveReplaces_ = !saveName_.empty() && saveName_ != files_ && GameOnDisk(saveName_);
        } else {
          abandoned_ = !folder_.empty();
          Say("load given up");
        }
        return true;
      }
      // Loads mostly ask for a game saved earlier in the session.
      std::vector<std::string> loadable;
      for (const auto& [name, lines] : saved_)
        if (Loadable(name)) loadable.push_back(name);
      const bool known = !save && !loadable.empty() && Chance(80);
      const std::string name =
          known ? loadable[static_cast<std::size_t>(Pick(static_cast<int>(loadable.size())))] : SomeName();
      Type(name);
      Key("enter");
      if (save) {
        saveName_ = GoodName(name) ? BaseName(name) : std::string();
        saveReplaces_ = !saveName_.empty() && saveName_ != files_ && GameOnDisk(saveName_);
      } else if (known || (GoodName(name) && Loadable(BaseName(name)))) {
        Load(BaseName(name));
      }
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
    // The line list scrolls its heading away once it has more lines than the panel has rows.
    if (PanelHas("Any key scrolls")) lineList_ = true;
    if (lineList_ && PanelStarts(1, "Curr Linenum:")) lineList_ = false;
    if (lineList_ || PanelHas("Press 'Q' to quit") || PanelHas("Any key continues") || PanelHas("Press Any Key To")) {
      Key(Chance(15) ? "q" : "space");
      return true;
    }
    return false;
  }

  void Plan() {
    // What the screen shows is judged once the program has taken every press given so far; a
    // pointer moved with the buttons up may wait (a dialogue reads only keys).
    if (queue_->pressed > 0) {
      if (++unread_ > 60) {
        std::string screen;
        for (int r = 1; r <= 25; ++r) screen += "\n  |" + Row(r) + "|";
        throw Broken("the program takes no input for a minute; the screen:" + screen);
      }
      Add("wait 1");
      return;
    }
    unread_ = 0;
    if (Answer()) return;
    closing_ = false;
    // A game just loaded is used at once: steps through it and its listing.
    if (loading_ && p_->gameName != gameBefore_ && !p_->gameName.empty()) {
      loading_ = false;
      for (const char* k : {"F", "L", "B", "F", "B", "D"}) Command(k);
      return;
    }
    if (inputs_.analyse && p_->analysisPanel) return WithForm();
    if (inputs_.typeMoves && Chance(5)) return TypedMoves();
    if (inputs_.turnBoard && Chance(4)) return Turn();
    if (inputs_.analyse && Chance(4)) {
      ++reach_.analyses;
      return Key("A");
    }
    const int r = Pick(100);
    if (r < 45) return Drag();
    if (r < 63) {
      const std::string k(1, "FBTLFBFLVT"[Pick(10)]);
      return Command(k);
    }
    if (r < 70) return Command(Chance(50) ? "up" : "down");
    if (r < 73) return Key("N");
    if (r < 75) return Key("R");
    if (r < 78) {
      // A click held on a row of the panel repeats its command.
      const int rows[] = {51, 67, 82, 98, 115, 131, 144, 160};
      const int row = Pick(8);
      if (row == 4) {
        loading_ = true;
        gameBefore_ = p_->gameName;
      }
      const int y = rows[row];
      Add("mouse " + std::to_string(615 + Pick(20)) + " " + std::to_string(y) + " left hold " +
          std::to_string(1 + Pick(6)));
      Add("mouse " + std::to_string(615 + Pick(20)) + " " + std::to_string(y));
      atPanel_ = true;
      if (row == 1) model_.Up();
      if (row == 2) model_.Down();
      Expect();
      return;
    }
    if (r < 82) {
      Key("S");
      return;
    }
    if (r < 85) {
      loading_ = true;
      gameBefore_ = p_->gameName;
      return Key("G");
    }
    if (r < 89) {
      // After a load given up the notes have no folder until the game is saved or loaded.
      if (abandoned_) return Key("R");
      if (Chance(50) && Revisit()) return;
      return Notes();
    }
    if (r < 91) return Key("D");
    if (r < 92) return Key("I");
    if (r < 93) return Key("?");
    if (r < 94) return Key("X");
    if (r < 95) {
      // The window's close button: the program takes it at its next read of the input.
      ToPanel();
      Add("close");
      closing_ = true;
      return;
    }
    if (r < 97) {
      Add("mouse " + std::to_string(Pick(480)) + " " + std::to_string(Pick(200)));
      atPanel_ = false;
      return;
    }
    Add("wait " + std::to_string(1 + Pick(3)));
  }

 public:
  // The last drag planned.
  const DragPlan& plan() const { return plan_; }
  // The model as it must be once `done` steps are done.
  const Expected& ExpectedAt(long done) {
    while (expected_.size() > 1 && expected_[1].after <= done) expected_.pop_front();
    return expected_.front();
  }
  // A game was saved (the program wrote both files) under the name last given.
  void Saved() {
    if (saveName_.empty()) throw Broken("a save went through under a name that names no game");
    saved_[saveName_] = model_;
    std::vector<std::string> from = NotesOfTheGame();
    // A folder of no game keeps its own files: a note already there stays as it was.
    if (!saveReplaces_) from.push_back(saveName_);
    Say("saved as " + saveName_ + ", notes from " + Joined(from) + (abandoned_ ? " after a load given up" : "") +
        (saveReplaces_ ? " replacing a game" : ""));
    // A game replaced takes its notes with it; a folder of no game keeps its own.
    notes_.Gather(from, saveName_);
    folder_ = saveName_;
    typed_.clear();
    files_ = saveName_;
    abandoned_ = false;
    walk_ = Walk{saveName_, model_};
  }
  // The game ended without the user's choice and was kept under this name.
  void Kept(const std::string& name) {
    ++reach_.kept;
    Say("kept as " + name + ", notes from " + Joined(ending_.notes));
    saved_[name] = ending_.lines;
    notes_.Gather(ending_.notes, name);
  }
  // The program (again) starts a new game; the steps done so far have led there.
  void Started(long done) {
    model_ = LineModel();
    folder_.clear();
    files_.clear();
    typed_.clear();
    abandoned_ = false;
    loading_ = false;
    notesOpen_ = false;
    printing_ = false;
    lineList_ = false;
    atPanel_ = false;
    while (!expected_.empty() && expected_.back().after >= done) expected_.pop_back();
    expected_.push_back({done, model_, turned_});
  }
  // A game saved or loaded since the last call, to be walked line by line.
  std::optional<Walk> TakeWalk() { return std::exchange(walk_, std::nullopt); }
  // What the session reached, in the fields of a result.
  const Result& reach() const { return reach_; }

 private:
  std::mt19937_64 rng_;
  Inputs inputs_;
  // O was pressed an odd number of times: the program keeps the choice in its settings, which
  // outlive a run of the program.
  bool turned_ = false;
  Program* p_ = nullptr;
  const PointerQueue* queue_ = nullptr;
  std::deque<std::string> pending_;
  bool atPanel_ = false;
  bool notesOpen_ = false;
  bool printing_ = false;
  bool lineList_ = false;
  bool loading_ = false;
  // The close button was pressed: what it asks is its question.
  bool closing_ = false;
  bool entryPlaying_ = false;
  std::string gameBefore_;
  long added_ = 0;
  int unread_ = 0;
  DragPlan plan_;
  char promotion_ = 0;

  LineModel model_;
  std::deque<Expected> expected_;
  // Games saved (and kept) in the session, by name.
  std::map<std::string, LineModel> saved_;
  NotesModel notes_;
  // The notes folder of the game in play, "" before it has one.
  std::string folder_;
  // A load was given up: the program has no name for the notes until the next save or load.
  bool abandoned_ = false;
  // The game the files in play were loaded from or saved as, "" for none.
  std::string files_;
  // The folders a note was typed into since the game was loaded, saved or begun.
  std::vector<std::string> typed_;
  std::string saveName_;
  bool saveReplaces_ = false;  // the save named another game's files
  std::optional<Walk> walk_;
  Ending ending_;
  Result reach_;
};

// The script host's rules for mouse, key and wait steps, with the steps made as they are needed.
class SoakHost : public Host {
 public:
  SoakHost(long steps, std::ofstream& script) : budget_(steps), script_(script) {}

  void Attach(Generator& g) { gen_ = &g; }
  void Attach(const Program& p) { p_ = &p; }

  void Pump(Machine& machine) override {
    ++nowMs_;
    for (;;) {
      // What follows a close is planned once the program has acted on it: it finishes what it
      // was carrying out first (the moves of a typed entry).
      if (!started_ && machine.CloseWaiting()) {
        closeWaited_ = true;
        return Waiting("the close");
      }
      // A close waits for the entry's moves: once taken, they are played.
      if (closeWaited_) {
        closeWaited_ = false;
        gen_->EntryPlayed();
      }
      if (!started_ && gen_->WaitsForEntry()) {
        if (!machine.MainLoopReading()) return Waiting("the typed entry's moves");
        gen_->EntryPlayed();
      }
      waitingSinceMs_ = -1;
      if (!started_) {
        if (done_ >= budget_) throw SessionOver{};
        current_ = Make(gen_->Next());
        started_ = true;
        stepStartMs_ = nowMs_;
        // Queued as the script host queues them, so the replay sees the same inputs.
        if (current_.kind == ScriptStep::Mouse) {
          machine.QueueMouse({current_.x, current_.y, current_.left, current_.right});
          queue_.pressed += current_.left || current_.right;
          queue_.lastUp = !current_.left && !current_.right;
        }
        if (current_.kind == ScriptStep::Key) machine.QueueKey(current_.key);
        if (current_.kind == ScriptStep::Close) {
          // Taken at the read that follows this pump: nothing more is planned before.
          machine.RequestClose();
          ++done_;
          started_ = false;
          return;
        }
      }
      bool finished = false;
      if (current_.kind == ScriptStep::Key) {
        finished = !machine.KeyWaiting();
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
      restDone_ = queue_.lastUp;
    }
  }
  double TimeOfDay() override { return static_cast<double>((ScriptHost::kStartMs + nowMs_) % 86400000) / 1000.0; }
  std::string PrinterDestination() const override { return "PRINTER.TXT"; }
  void InputTaken(const MouseReading& state) override { queue_.pressed -= state.left || state.right; }
  const PointerQueue& queue() const { return queue_; }
  // Called once a save has written its files (and after every notes record).
  int FilesChanged() override {
    if (p_ && p_->writing && std::string(p_->writing) == "game") gen_->Saved();
    return 0;
  }
  // The program starts again after it ended: the replay stops there.
  void Restarted() {
    script_ << "# the program is started again here\n";
    queue_.pressed = 0;  // the input of the machine that ended is gone with it
  }

  // A key the program has taken is done, though no pump has seen it yet: its command has run.
  void Settle(Machine& machine) {
    if (!started_ || current_.kind != ScriptStep::Key || machine.KeyWaiting()) return;
    ++done_;
    started_ = false;
    restDone_ = queue_.lastUp;
  }

  long done() const { return done_; }
  // The last step done left the buttons up for all its time, so any drop has been made.
  bool restDone() const { return restDone_; }
  const std::string& lastStep() const { return text_; }

 private:
  bool closeWaited_ = false;
  long long waitingSinceMs_ = -1;
  // The next step waits for the program to finish what it is doing; it never waits for ever.
  void Waiting(const char* what) {
    if (waitingSinceMs_ < 0) waitingSinceMs_ = nowMs_;
    if (nowMs_ - waitingSinceMs_ > ScriptHost::kGuardMs)
      throw Broken(std::string("the program does not finish ") + what + " within 600 seconds");
  }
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
  const Program* p_ = nullptr;
  ScriptStep current_;
  std::string text_;
  bool started_ = false;
  bool restDone_ = false;
  PointerQueue queue_;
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
  if (auto fault = PositionFault(p.game(), p.picture())) throw Broken(*fault);
  const Surface& s = p.m.screen();
  if (s.mode() != DisplayMode::Graphics) throw Broken("the board screen is not back at rest");
  if (!ShowsNumber(s, 1, "Curr Linenum:", p.currentLine))
    throw Broken("status row 1 does not show currentLine " + std::to_string(p.currentLine));
  if (!ShowsNumber(s, 3, "Curr NodeNum:", p.currentNodeNumber()))
    throw Broken("status row 3 does not show currentNodeNumber " + std::to_string(p.currentNodeNumber()));
}

std::string Cells(const Board& b) {
  std::string s;
  for (int i = 11; i <= 88; ++i)
    if (IsPlayingSquare(i)) s += b[i].str();
  return s;
}

// The first square where two boards part, in words.
std::string Parting(const Board& shown, const Board& model) {
  for (int i = 11; i <= 88; ++i)
    if (IsPlayingSquare(i) && shown[i] != model[i])
      return "square " + SquareName(i) + " holds " + shown[i].str() + " where the model has " + model[i].str();
  return "the boards agree";
}

// The position the program shows is the model's: both boards, the side to move, the line and
// its number, the highest line.
void CheckModel(const Program& p, const LineModel& m) {
  const std::string at = " at line " + std::to_string(m.line()) + ", move " + std::to_string(m.played()) + " of " +
                         std::to_string(m.Line(m.line()).moves.size());
  for (int i = 11; i <= 88; ++i) {
    if (!IsPlayingSquare(i)) continue;
    if (p.board[i] != m.board()[i]) throw Broken("board: " + Parting(p.board, m.board()) + at);
    if (p.shadowBoard[i] != m.board()[i]) throw Broken("shadowBoard: " + Parting(p.shadowBoard, m.board()) + at);
  }
  if (p.currentLine != m.line())
    throw Broken("currentLine is " + std::to_string(p.currentLine) + " where the model shows" + at);
  if (p.highestLine != m.highest())
    throw Broken("highestLine is " + std::to_string(p.highestLine) + " where the model has " +
                 std::to_string(m.highest()) + at);
  if ((p.whiteToMove != 0) != m.whiteToMove())
    throw Broken(std::string(m.whiteToMove() ? "Black" : "White") + " is to move" + at);
  if (p.currentNodeNumber() != m.number())
    throw Broken("the move number is " + std::to_string(p.currentNodeNumber()) + " where the model has " +
                 std::to_string(m.number()) + at);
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

  // The board area the session shows equals the board drawn afresh from `board`. The turned
  // board must look like the upright board with every square's piece moved to its turned
  // square: drawn that way here, the upright drawing tells a turn gone wrong.
  void CheckPicture(const Program& live, bool turned) {
    LineCells cells;
    for (int i = 11; i <= 88; ++i) cells[i] = live.board[turned ? TurnedSquare(i) : i];
    p_->picture().turned = false;
    RedrawBoard(p_->m, p_->errors(), p_->picture(), p_->board, cells, true);
    const Surface& a = live.m.screen();
    const Surface& b = machine_.screen();
    for (int y = 0; y < Surface::kHeight; ++y)
      for (int x = 0; x < 480; ++x)
        if (a.Pixel(x, y) != b.Pixel(x, y)) {
          const int s = turned ? TurnedSquare(SquareAt(x, y)) : SquareAt(x, y);
          throw Broken("the picture of square " + std::to_string(s) + (turned ? " on the turned board" : "") +
                       " is not the board redrawn from board (" + live.board[s].str() + ")");
        }
  }

  // The saved game loaded again: every line steps through the positions of the model's line,
  // with the side to move and the number of each, and no further. Returns how many of the
  // lines walked have no move.
  long WalkSaved(const Walk& w) {
    // The copy is nobody's game: the load asks nothing about it.
    MarkSaved(p_->session(), p_->game());
    p_->gameName.clear();
    for (char c : w.name) host_.keys.emplace_back(1, c);
    host_.keys.emplace_back("\r");
    host_.pumps = 0;
    try {
      LoadGame(p_->m, p_->session(), p_->errors(), p_->panel(), p_->picture(), p_->game());
    } catch (const FatalError&) {
      throw Broken("loading the saved game " + w.name + " did not end");
    }
    if (p_->gameName.empty()) throw Broken("the saved game " + w.name + " does not load");
    const LineModel& m = w.lines;
    long empty = 0;
    if (p_->highestLine != m.highest())
      throw Broken(w.name + " loads with highest line " + std::to_string(p_->highestLine) + " where " +
                   std::to_string(m.highest()) + " were saved");
    for (int l = 0; l <= m.highest(); ++l) {
      p_->currentLine = static_cast<int16_t>(l);
      ShowLine(p_->m, p_->errors(), p_->picture(), p_->game(), l, true);
      const std::vector<Board> boards = m.Positions(l);
      const std::string line = "line " + std::to_string(l) + " of " + w.name;
      for (std::size_t k = 0; k < boards.size(); ++k) {
        const std::string at = line + " at move " + std::to_string(k) + " of " + std::to_string(boards.size() - 1);
        if (Cells(p_->board) != Cells(boards[k])) throw Broken(at + ": " + Parting(p_->board, boards[k]));
        const int number = m.Line(l).number + static_cast<int>(k);
        if (p_->currentNodeNumber() != number)
          throw Broken(at + ": number " + std::to_string(p_->currentNodeNumber()) + " where " + std::to_string(number) +
                       " was saved");
        if ((p_->whiteToMove != 0) != (number % 2 == 0)) throw Broken(at + ": the other side is to move");
        if (p_->currentLine != l) throw Broken(at + ": the line shown became " + std::to_string(p_->currentLine));
        StepForward(p_->m, p_->errors(), p_->picture(), p_->game());
      }
      if (p_->currentNodeNumber() != m.Line(l).number + static_cast<int>(boards.size()) - 1)
        throw Broken(line + " goes on past its " + std::to_string(boards.size() - 1) + " moves");
      empty += boards.size() == 1;
    }
    return empty;
  }

  // After a move made, one step back and one forward come back to the same position and node.
  void CheckBackAndForth(const Program& live) {
    CopyTables(live);
    LineCells cells;
    for (int i = 11; i <= 88; ++i) cells[i] = live.board[i];
    RedrawBoard(p_->m, p_->errors(), p_->picture(), p_->board, cells, true);
    p_->currentNode = live.currentNode;
    p_->nodeCache = live.nodeCache;
    p_->noMoveBehind = live.noMoveBehind;
    p_->currentLine = live.currentLine;
    p_->whiteToMove = live.whiteToMove;
    StepBack(p_->m, p_->errors(), p_->picture(), p_->game());
    StepForward(p_->m, p_->errors(), p_->picture(), p_->game());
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

namespace {

// The game kept when the program ended without the user's choice, as the program's entry point
// keeps it; the name it was kept under, from what the program said, or "".
std::string KeepGame(Program& p) {
  std::ostringstream said;
  std::streambuf* before = std::cerr.rdbuf(said.rdbuf());
  try {
    KeepUnsavedGame(p.m, p.session(), p.game());
  } catch (...) {
    std::cerr.rdbuf(before);
    throw;
  }
  std::cerr.rdbuf(before);
  const std::string text = said.str();
  const auto at = text.find("kept as ");
  if (at == std::string::npos) return {};
  const auto from = at + 8;
  return text.substr(from, text.find_first_of(" \n", from) - from);
}

}  // namespace

Result RunSession(uint64_t seed, long steps, const fs::path& work, const fs::path& dataFolder, Inputs inputs) {
  Result result;
  const fs::path dir = work / ("soak-" + std::to_string(seed));
  fs::remove_all(dir);
  fs::create_directories(dir);
  result.script = dir / "replay.script";
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  {
    std::ofstream script(result.script);
    script << "# soak seed " << seed << ": chessrec --script replay.script"
           << (inputs.analyse ? " --engine-depth " + std::to_string(kSoakEngineDepth) : std::string())
           << " (in a fresh folder)\n";
    SoakHost host(steps, script);
    const FaultsReported reported;
    Generator gen(seed, inputs);
    host.Attach(gen);
    gen.Attach(host.queue());
    Scratch scratch(dataFolder);
    RestState rest;
    long lastChecked = -1, lastDbg = -1;
    long maxRecorded = 0;
    // The user's settings file, which every run of the program reads at its start.
    Settings settings;
    try {
      // Each turn is one run of the program, as the user starts it; it ends by X and N, or by
      // the close button (an unsaved game is then kept, as the program's entry point keeps it).
      for (bool first = true;; first = false) {
        // A fresh machine as a fresh process has, on the same folder.
        auto fresh = std::make_unique<Machine>(host);
        Machine& machine = *fresh;
        machine.SetDataFolders({dataFolder});
        machine.UseSettings(settings);
        Surface& s = machine.screen();
        auto p = std::make_unique<Program>(machine);
        ApplySettings(*p);
        // As a script runs it: each search done before the next step.
        p->analysis.Configure({"", kSoakEngineDepth, true});
        gen.Attach(*p);
        host.Attach(*p);
        if (!first) host.Restarted();
        Program& prog = *p;
        machine.SetCloseHandler([&prog] { AskOnClose(prog); });
        try {
          // The start-up and restart loop of the program, with the checks between turns.
          for (;;) {
            p->gameName.clear();
            p->filesBase.clear();
            p->savedRecord.reset();
            s.ClearScreen();
            s.MoveTextCursor(12, 20);
            s.PrintText("I N I T I A L I Z I N G   V A R I A B L E S", false);
            WaitSeconds(p->m, 2);
            ResetLineStarts(*p);
            s.SetGraphicsMode();
            s.SetBoardWindow(0, 0, 480, 199);
            gen.Started(host.done());
            NewGame(*p);
            do {
              MainLoopTurn(*p);
              host.Settle(machine);
              if (std::getenv("CHESSREC_SOAK_VERBOSE") && host.done() != lastDbg) {
                lastDbg = host.done();
                const LineModel& m = gen.ExpectedAt(host.done()).lines;
                std::cerr << "after " << lastDbg << " (" << host.lastStep() << ") rest " << host.restDone() << " node "
                          << p->currentNode << " line " << p->currentLine << " number " << p->currentNodeNumber()
                          << " | model line " << m.line() << " k " << m.played() << "/" << m.Line(m.line()).moves.size()
                          << " number " << m.number() << " highest " << m.highest() << "\n";
              }
              const MouseDriver& mouse = machine.mouse();
              if (!p->quitGame && host.done() != lastChecked && host.restDone() && !mouse.left && !mouse.right) {
                lastChecked = host.done();
                Check(*p);
                const Expected& expected = gen.ExpectedAt(host.done());
                CheckModel(*p, expected.lines);
                if (p->picture().turned != expected.turned)
                  throw Broken(std::string("the board is drawn ") + (p->picture().turned ? "turned" : "upright") +
                               " where O was pressed " + (expected.turned ? "an odd" : "an even") + " number of times");
                scratch.CheckPicture(*p, expected.turned);
                const DragPlan& plan = gen.plan();
                if (plan.last == host.done() && rest.step == plan.first - 1) {
                  CheckDrag(*p, plan, rest);
                  if (plan.moves) scratch.CheckBackAndForth(*p);
                  ++result.drags;
                  result.turnedDrags += plan.turned;
                }
                rest.Take(*p, host.done());
                if (const auto walk = gen.TakeWalk()) {
                  result.emptyLines += scratch.WalkSaved(*walk);
                  ++result.loads;
                }
                ++result.checks;
                maxRecorded = std::max(maxRecorded, Recorded(*p));
              }
            } while (!p->quitGame);
            s.SetTextMode();
            if (!p->restartRequested) break;
            s.ClearScreen();
          }
        } catch (const ProgramExit& e) {
          if (e.keepGame) {
            if (const std::string kept = KeepGame(*p); !kept.empty()) gen.Kept(kept);
          }
        }
        settings = machine.settings();
      }
    } catch (const SessionOver&) {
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
    const Result& reach = gen.reach();
    result.notes = reach.notes;
    result.notesFound = reach.notesFound;
    result.variations = reach.variations;
    result.branchTakeBacks = reach.branchTakeBacks;
    result.kept = reach.kept;
    result.typedMoves = reach.typedMoves;
    result.typedRefusals = reach.typedRefusals;
    result.closesInEntry = reach.closesInEntry;
    result.turns = reach.turns;
    result.turnedCastlings = reach.turnedCastlings;
    result.turnedEnPassants = reach.turnedEnPassants;
    result.turnedPromotions = reach.turnedPromotions;
    result.analyses = reach.analyses;
    result.engineLines = reach.engineLines;
    result.engineMoves = reach.engineMoves;
  }
  fs::current_path(old);
  if (result.ok && !std::getenv("CHESSREC_SOAK_KEEP")) fs::remove_all(dir);
  return result;
}

}  // namespace chessrec::soak
