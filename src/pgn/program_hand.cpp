#include "pgn/program_hand.h"

#include <deque>
#include <stdexcept>
#include <system_error>

#include "chess/board.h"
#include "display/board_redraw.h"
#include "display/move_shown.h"
#include "files/game_codec.h"
#include "files/game_file.h"
#include "files/notes.h"
#include "platform/dos_names.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "record/game_record.h"
#include "record/stepping.h"
#include "shell/program.h"
#include "shell/run_main.h"
#include "shell/startup.h"

namespace chessrec::pgn {
namespace fs = std::filesystem;
namespace {

// Any failure the program reports ends the import: nothing half done is kept.
struct ProgramFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Keys typed one at a time when the program reads them, a virtual clock, and a
// bound on how long one action may keep the program busy.
class HandHost : public Host {
 public:
  void Pump(Machine& m) override {
    ++ms_;
    if (++pumps_ > kActionPumps) throw ProgramFailed("the program did not finish an action");
    if (m.keys().empty() && !keys.empty()) {
      m.keys().Push(keys.front());
      keys.pop_front();
    }
  }
  double TimeOfDay() override { return static_cast<double>((kDayStartMs + ms_) % 86'400'000) / 1000.0; }
  void Trace(std::string_view event) override {
    if (event.starts_with("error")) throw ProgramFailed("the program reported " + std::string(event));
  }
  void NewAction() { pumps_ = 0; }

  std::deque<std::string> keys;

 private:
  static constexpr long long kDayStartMs = 36'000'000;
  static constexpr long long kActionPumps = 5'000'000;
  long long ms_ = 0;
  long long pumps_ = 0;
};

constexpr int kPanelX = 600, kPanelY = 195;  // a resting place over the panel, below its rows

}  // namespace

struct ProgramHand::Impl {
  Impl(const fs::path& folder, std::string n, RecorderRun* run)
      : machine(host), p(std::make_unique<Program>(machine)), name(std::move(n)) {
    if (run && run->dataFiles) {
      machine.UseDataFilesRead(run->dataFiles);
    } else if (run) {
      run->dataFiles = machine.DataFilesRead();
    }
    machine.games() = DosFolder(folder);
    machine.SetDataFolders(DataFolders());
    machine.pane().SetWanted(false);
    machine.screen().SetUnseen(true);
  }

  // One turn of the main loop with the mouse as given.
  void Turn(int x, int y, bool left, bool right) {
    machine.mouse().Set(x, y, left, right);
    MainLoopTurn(*p);
  }
  void Rest() { Turn(kPanelX, kPanelY, false, false); }

  // Keys carried out as commands over the panel.
  void Keys(std::initializer_list<std::string> ks) {
    host.NewAction();
    for (const std::string& k : ks) host.keys.push_back(k);
    while (!host.keys.empty() || !machine.keys().empty()) Rest();
  }

  HandHost host;
  Machine machine;
  std::unique_ptr<Program> p;
  std::string name;
  GivenFiles notes;  // of the notes directory, by upper-case name
};

ProgramHand::ProgramHand(const fs::path& folder, const std::string& name, RecorderRun* run)
    : impl_(std::make_unique<Impl>(folder, name, run)) {}
ProgramHand::~ProgramHand() = default;

std::optional<std::string> ProgramHand::Start() {
  Program& p = *impl_->p;
  std::vector<uint8_t> probe;
  if (impl_->machine.ReadDataFile("board.grh", probe, 1 << 16) != 0) {
    return "the program's pictures (board.grh ...) are not found beside chessrec-pgn or where it is installed";
  }
  try {
    impl_->host.NewAction();
    Surface& s = impl_->machine.screen();
    ResetLineStarts(p);
    s.SetGraphicsMode();
    s.SetBoardWindow(0, 0, 480, 199);
    NewGame(p);
    // The notes directory is named after the game, as after a first save.
    p.gameName = impl_->name + ".HBD";
    impl_->Rest();
  } catch (const std::exception& e) {
    return std::string(e.what());
  } catch (const ProgramExit&) {
    return "the program ended";
  }
  return std::nullopt;
}

void ProgramHand::SetStartBoard(const StoredLineCells& cells, bool whiteToMove, int fullmove, int halfmoveClock) {
  Program& p = *impl_->p;
  LineCells shown;
  for (int sq = 11; sq <= 88; ++sq) shown[sq] = cells[sq - kFirstLineCell];
  RedrawBoard(p.m, p.errors(), p.picture(), p.board, shown, true);
  ResetLineStarts(p);
  p.lineInfo[0].fullmove = static_cast<int16_t>(std::clamp(fullmove, 1, 9999));
  p.lineInfo[0].halfmoveClock = static_cast<int16_t>(std::clamp(halfmoveClock, 0, 9999));
  if (!whiteToMove) {
    // The start counts as White's half-move: Black's first move is node number 2, and the side
    // to move follows the numbers as everywhere in the record.
    WriteLineNodeNumber(p.lineStarts[0], 1);
    p.lineInfo[0].branchNodeNumber = 1;
    ClearCurrentMove(p.record(), 1, 0);
    SetSideFromCurrentNode(p.game(), p.record());
  }
  p.movesStale = -1;
}

int ProgramHand::Drop(int from, int to, char promotion) {
  Impl& h = *impl_;
  Program& p = *h.p;
  h.host.NewAction();
  const int before = p.currentNode;
  const bool first = !HasCurrentMove(p.record()) && p.currentLine == 0;  // the game's first move goes into node 0
  const int line = p.currentLine;
  const int number = p.nodeCache.nodeNum + 1;
  // The move as the program plays one it was given: judged by its movement rules and the record's
  // room, the picture moved, recorded, the promotion's piece taken as typed. No drag steps and no
  // main-loop turns: no one sees the pointer, the panel or the targets.
  p.typedPromotion = promotion;
  (void)PlayMoveUnseen(h.machine, p.errors(), p.picture(), p.panel(), p.game(), from, to);
  p.typedPromotion = 0;
  const NodeRecord& n = p.nodes[p.currentNode];
  const bool recorded = (p.currentNode != before || first) && n.lineNum == line && n.nodeNum == number &&
                        n.fromSquare == from && n.toSquare == to;
  return recorded ? p.currentNode : -1;
}

bool ProgramHand::GoTo(int line, int node) {
  Program& p = *impl_->p;
  impl_->host.NewAction();
  if (line < 0 || line > p.highestLine) return false;
  p.currentLine = static_cast<int16_t>(line);
  ShowLine(p.m, p.errors(), p.picture(), p.game(), line, true);
  if (node < 0) return true;
  // The record steps alone and the board is drawn once where it stops: no one looks at the
  // positions on the way. At a line's start node 0 only stands in as the current node: no move
  // is shown yet.
  bool stepped = false;
  for (int steps = 0; !HasCurrentMove(p.record()) || p.currentNode != node; ++steps) {
    const int before = p.currentNode;
    const bool shown = HasCurrentMove(p.record());
    if (steps > kNodeCount) return false;
    (void)StepForward(p.game());
    if (shown == HasCurrentMove(p.record()) && p.currentNode == before) return false;
    stepped = true;
  }
  if (stepped) RedrawShownBoard(p.m, p.errors(), p.picture(), p.board);
  impl_->Rest();
  return true;
}

int ProgramHand::NewLine() {
  Program& p = *impl_->p;
  if (p.highestLine >= kLineCount - 1) return -1;
  impl_->Keys({"V"});
  return p.currentLine;
}

void ProgramHand::WriteNotes(const std::vector<std::string>& rows) {
  Program& p = *impl_->p;
  const std::string file = NotesFileName(p.gameName, p.currentLine, p.currentNodeNumber());
  std::vector<uint8_t>& bytes = impl_->notes[UpperAscii(file.substr(file.find('\\') + 1))].emplace();
  for (std::string row : rows) {
    row.resize(kNoteBytes, ' ');
    bytes.insert(bytes.end(), row.begin(), row.end());
  }
}

RecordedGame ProgramHand::Recorded() const {
  GameFileBytes files = EncodeGame(impl_->p->game());
  return {std::move(files.gam), std::move(files.hbd), impl_->notes};
}

bool ProgramHand::Shows(const Position& pos) const {
  // Cells 11..88 rank by rank: the eight squares, then the border between two ranks.
  const PieceCode* shown = impl_->p->board.begin();
  for (int rank = 10; rank <= 80; rank += 10) {
    for (int sq = rank + 1; sq <= rank + 8; ++sq) {
      if (shown[sq] != pos.board[static_cast<size_t>(sq)]) return false;
    }
    if (rank < 80 && (shown[rank + 9] != kOffBoard || shown[rank + 10] != kOffBoard)) return false;
  }
  return true;
}

int ProgramHand::CurrentLine() const { return impl_->p->currentLine; }
int ProgramHand::CurrentNode() const { return impl_->p->currentNode; }
int ProgramHand::NodeNumber(int node) const { return impl_->p->nodes[node].nodeNum; }

}  // namespace chessrec::pgn
