// The procedures whose speed the program depends on, each on the data it meets at its worst.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "chess/position.h"
#include "files/game_file.h"
#include "movelist/move_list.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "record/game_record.h"
#include "shell/program.h"
#include "shell/startup.h"

namespace {

using namespace chessrec;

// Input set by the benchmark; one virtual millisecond per read, as the script host counts.
class BenchHost : public Host {
 public:
  void Pump(Machine& m) override {
    ++ms;
    if (m.keys().empty() && !keys.empty()) {
      m.keys().Push(keys.front());
      keys.pop_front();
    }
  }
  double TimeOfDay() override { return static_cast<double>((36000000 + ms) % 86400000) / 1000.0; }
  long long ms = 0;
  std::deque<std::string> keys;
};

struct Bench {
  Bench() : machine(host), p(std::make_unique<Program>(machine)) {
    machine.SetDataFolders({CHESSREC_BENCH_DATA_DIR});
    machine.screen().SetGraphicsMode();
    machine.screen().SetBoardWindow(0, 0, 480, 199);
    ResetLineStarts(*p);
    NewGame(*p);
  }
  Program& prog() { return *p; }
  BenchHost host;
  Machine machine;
  std::unique_ptr<Program> p;
};

// Middle-game positions, rank 8 first; '.' is an empty square.
const char* const kPositions[][8] = {
    {"r.bq.rk.", "pp..bppp", "..np.n..", "..p.p...", "..P.P...", "..NP.N..", "PP..BPPP", "R.BQ.RK."},
    {"r...r.k.", "pp.q.ppp", "..pb.n..", "...p....", "...P.B..", "..N..Q..", "PPP..PPP", "R...R.K."},
    {"..rq.rk.", "pb..bppp", ".pn.pn..", "..pp....", "...P....", "P.NBPN..", ".PQ..PPP", "R.B..RK."},
    {"r..q.rk.", "ppp..ppp", "..n.bn..", "...pp...", "..B.P.b.", "..NP.N..", "PPP..PPP", "R.BQ.RK."},
    {"..kr...r", "ppp..ppp", "..n.bq..", "...p....", "...P.B..", "..N.PQ..", "PP...PPP", "..KR...R"},
    {"r....rk.", "pp..qppp", "..p.bn..", "...p.b..", "...P....", "..NBPN..", "PPQ..PPP", "R....RK."},
};

void SetPosition(Program& p, const char* const (&ranks)[8]) {
  for (int r = 0; r < 8; ++r) {
    for (int f = 0; f < 8; ++f) {
      const char c = ranks[r][f];
      const int s = 10 * (8 - r) + f + 1;
      if (c == '.') {
        p.board[s] = kEmpty;
      } else {
        const char up = static_cast<char>(c >= 'a' ? c - 32 : c);
        p.board[s] = PieceCode(c >= 'a' ? 'B' : 'W', up);
      }
    }
  }
}

void BM_GenerateMoves(benchmark::State& state) {
  Bench b;
  Program& p = b.prog();
  SetPosition(p, kPositions[state.range(0)]);
  int16_t side = -1;
  for (auto _ : state) {
    p.movesStale = -1;
    p.whiteToMove = side;
    benchmark::DoNotOptimize(GenerateMoves(p.position(), LastMove(p.record())));
    benchmark::DoNotOptimize(p.moveTable[11][1]);
    side = static_cast<int16_t>(~side);
  }
}
BENCHMARK(BM_GenerateMoves)->DenseRange(0, 5)->Repetitions(5)->ReportAggregatesOnly(true);

// A store of 1000 nodes in use, 99 lines of ten moves branching from line 0 (node 1000 is the
// one the store never hands out).
void FillStore(Program& p) {
  for (int l = 0; l < 100; ++l) {
    for (int k = 0; k < 10; ++k) {
      const int i = 10 * l + k;
      NodeRecord& n = p.nodes[i];
      const int branch = l == 0 ? 0 : (l % 9) + 1;  // the nodeNum the line starts after
      n.nodeNum = static_cast<int16_t>(l == 0 ? k + 1 : branch + k + 1);
      n.lineNum = static_cast<int16_t>(l);
      n.fromSquare = static_cast<int16_t>(21 + k % 8);
      n.toSquare = static_cast<int16_t>(31 + k % 8);
      n.material = kEmpty;
      n.special = PieceCode("RM");
      n.nextIndex = static_cast<int16_t>(k == 9 ? kNoNext : i + 1);
      n.prevIndex = static_cast<int16_t>(k > 0 ? i - 1 : l == 0 ? kNoPrev : branch - 1);
    }
  }
  p.highestLine = 99;
  for (int l = 0; l < 100; ++l) {
    for (int c = 11; c <= 88; ++c) p.lineStarts[l][c] = p.lineStarts[0][c];
    p.lineInfo[l].recorded = -1;
  }
}

void BM_FindNode(benchmark::State& state) {
  Bench b;
  Program& p = b.prog();
  FillStore(p);
  // The last line: every look-up scans the whole store before it finds its node.
  const int number = state.range(0) ? -1 : 9 + 10;
  for (auto _ : state) benchmark::DoNotOptimize(FindNode(p.record(), number, 99));
}
BENCHMARK(BM_FindNode)->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FindFreeNode(benchmark::State& state) {
  Bench b;
  Program& p = b.prog();
  FillStore(p);
  for (auto _ : state) benchmark::DoNotOptimize(FindFreeNode(p.record()));
}
BENCHMARK(BM_FindFreeNode)->Repetitions(5)->ReportAggregatesOnly(true);

void Type(BenchHost& h, const std::string& text) {
  for (char c : text) h.keys.emplace_back(1, c);
  h.keys.emplace_back("\r");
}

// The full game saved and loaded again under one name, the names typed as keys.
void BM_SaveLoadFullGame(benchmark::State& state) {
  char tmpl[] = "/tmp/chessrec-bench-XXXXXX";
  const std::filesystem::path dir = ::mkdtemp(tmpl);
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  {
    Bench b;
    Program& p = b.prog();
    FillStore(p);
    for (auto _ : state) {
      Type(b.host, "BENCH");
      SaveGame(p.m, p.session(), p.errors(), p.panel(), p.game());
      Type(b.host, "BENCH");
      LoadGame(p.m, p.session(), p.errors(), p.panel(), p.picture(), p.game());
      if (p.highestLine != 99 || p.gameName != "BENCH.HBD") state.SkipWithError("the game did not come back");
    }
  }
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveLoadFullGame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A folder holding the full game BENCH and as many other files as asked, made once for the run
// and left alone a while before any load: a folder changed within the last moments has its names
// read at every look, as a user's folder of games has not.
class GameFolder {
 public:
  explicit GameFolder(long others) {
    char tmpl[] = "/tmp/chessrec-bench-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    for (long i = 0; i < others; ++i) std::ofstream("G" + std::to_string(i) + ".GAM").put('x');
    {
      Bench b;
      FillStore(b.prog());
      Type(b.host, "BENCH");
      SaveGame(b.machine, b.prog().session(), b.prog().errors(), b.prog().panel(), b.prog().game());
    }
    std::filesystem::current_path(old);
    std::this_thread::sleep_for(std::chrono::seconds(3));
  }
  ~GameFolder() { std::filesystem::remove_all(dir_); }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

// One folder for each number of other files, made at its first use.
const GameFolder& FolderWith(long others) {
  static std::map<long, std::unique_ptr<GameFolder>> folders;
  auto& folder = folders[others];
  if (!folder) folder = std::make_unique<GameFolder>(others);
  return *folder;
}

// The full game loaded, alone in its folder or among 2,000 other files: the names the program
// created are found without reading the folder.
void BM_LoadFullGame(benchmark::State& state) {
  const GameFolder& folder = FolderWith(state.range(0));
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(folder.dir());
  {
    Bench b;
    Program& p = b.prog();
    for (auto _ : state) {
      Type(b.host, "BENCH");
      LoadGame(p.m, p.session(), p.errors(), p.panel(), p.picture(), p.game());
      if (p.highestLine != 99 || p.gameName != "BENCH.HBD") state.SkipWithError("the game did not come back");
    }
  }
  std::filesystem::current_path(old);
}
BENCHMARK(BM_LoadFullGame)
    ->Arg(0)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The bytes of the loaded game's two files, opened, read whole and closed with nothing else
// done: what a load is held against.
void BM_BareReadFullGame(benchmark::State& state) {
  const GameFolder& folder = FolderWith(0);
  const std::string files[] = {(folder.dir() / "BENCH.GAM").string(), (folder.dir() / "BENCH.HBD").string()};
  std::vector<char> bytes(1 << 16);
  for (auto _ : state) {
    for (const std::string& f : files) {
      const int fd = ::open(f.c_str(), O_RDONLY);
      ssize_t got = 0, n;
      while ((n = ::read(fd, bytes.data() + got, bytes.size() - static_cast<std::size_t>(got))) > 0) got += n;
      ::close(fd);
      if (got <= 0) state.SkipWithError("the game's files cannot be read");
      benchmark::DoNotOptimize(bytes.data());
    }
  }
}
BENCHMARK(BM_BareReadFullGame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The main loop with nothing to do: the pointer resting on a square of the board (0) or on the
// panel with no key (1).
void BM_MainLoopTurnAtRest(benchmark::State& state) {
  Bench b;
  if (state.range(0)) {
    b.machine.mouse().Set(600, 195, false, false);
  } else {
    b.machine.mouse().Set(270, 112, false, false);
  }
  for (int i = 0; i < 10; ++i) MainLoopTurn(b.prog());
  for (auto _ : state) MainLoopTurn(b.prog());
  state.counters["turns"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MainLoopTurnAtRest)->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true);

// One drag step per turn: the king's pawn held and carried between e3 and e4.
void BM_DragStep(benchmark::State& state) {
  Bench b;
  Program& p = b.prog();
  MouseDriver& mouse = b.machine.mouse();
  mouse.Set(270, 162, false, false);
  MainLoopTurn(p);
  mouse.Set(270, 162, true, false);
  MainLoopTurn(p);
  bool up = true;
  for (auto _ : state) {
    mouse.Set(270, up ? 137 : 112, true, false);
    MainLoopTurn(p);
    up = !up;
  }
}
BENCHMARK(BM_DragStep)->Repetitions(5)->ReportAggregatesOnly(true);

// A 200-move game (400 moves of the knights to and fro, with numbers) typed as one entry: the
// entry opened, its 2,492 keys read and echoed, then each move read, dragged through the mouse
// poll, recorded and drawn, headless. Processor time of the whole process.
void BM_TypedGame(benchmark::State& state) {
  const char* const kCycle[] = {"Nf3 Nf6", "Nc3 Nc6", "Nb1 Nb8", "Ng1 Ng8"};
  std::string text;
  for (int i = 0; i < 200; ++i) text += std::to_string(i + 1) + ". " + kCycle[i % 4] + " ";
  for (auto _ : state) {
    state.PauseTiming();
    auto b = std::make_unique<Bench>();
    b->machine.mouse().Set(600, 195, false, false);
    MainLoopTurn(b->prog());
    b->host.keys.push_back("\r");
    for (char c : text) b->host.keys.push_back(std::string(1, c));
    b->host.keys.push_back("\r");
    state.ResumeTiming();
    MainLoopTurn(b->prog());
    state.PauseTiming();
    if (b->prog().currentNodeNumber() != 400) {
      state.SkipWithError("the typed game was not recorded whole");
      break;
    }
    b.reset();
    state.ResumeTiming();
  }
  state.counters["keys"] = static_cast<double>(text.size() + 2);
}
BENCHMARK(BM_TypedGame)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The move list of a 1000-ply game (the knights to and fro) built again after a step, its moves
// played before as the program keeps them (/1), and from nothing, as after a load (/0).
void BM_MoveList(benchmark::State& state) {
  const char* const kCycle[] = {"Nf3 Nf6", "Nc3 Nc6", "Nb1 Nb8", "Ng1 Ng8"};
  std::string text;
  for (int i = 0; i < 500; ++i) text += std::string(kCycle[i % 4]) + " ";
  Bench b;
  b.machine.mouse().Set(600, 195, false, false);
  MainLoopTurn(b.prog());
  b.host.keys.push_back("\r");
  for (char c : text) b.host.keys.push_back(std::string(1, c));
  b.host.keys.push_back("\r");
  MainLoopTurn(b.prog());
  if (b.prog().currentNodeNumber() != 1000) {
    state.SkipWithError("the typed game was not recorded whole");
    return;
  }
  PlayedPlies kept;
  (void)BuildMoveList(b.prog().game(), b.prog().tags, kept);
  for (auto _ : state) {
    PlayedPlies none;
    MoveList list = BuildMoveList(b.prog().game(), b.prog().tags, state.range(0) ? kept : none);
    benchmark::DoNotOptimize(list);
  }
}
BENCHMARK(BM_MoveList)->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
