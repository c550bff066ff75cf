// The UCI client against engines that fail (fake ones in tests/engines) and against stockfish:
// each failure is a message naming the engine within the short waits given here, and the engine
// is gone once the client is, or once the program that started it is.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/engine_path.h"
#include "engine/uci_engine.h"

namespace chessrec::engine {
namespace {

namespace fs = std::filesystem;

// Both waits are 300 ms, and the expected messages below quote that number, so a change here must
// be made in those texts too.
constexpr EngineWaits kShort{300, 300};
// A full FEN with all six fields, as the engine is given a whole position and then the moves
// played from it.
const std::string kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// CHESSREC_SOURCE_DIR has to be defined by the build. The resulting path also appears word for
// word in the expected messages.
std::string Fake(const char* name) { return std::string(CHESSREC_SOURCE_DIR) + "/tests/engines/" + name; }

// The steady clock keeps a change of the system time from disturbing the limits checked below.
double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Gone: no such process, or one that has ended and waits to be reaped by whoever took it over.
bool Gone(pid_t pid) {
  // Up to 200 looks, 10 ms apart: a process gets about two seconds to go before the answer is
  // false.
  for (int i = 0; i < 200; ++i) {
    // Signal 0 delivers nothing and just tests whether the process can be signalled. A zombie
    // still passes this test, so its state has to be looked up as well.
    if (::kill(pid, 0) != 0) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string skip, state;
    // The state is the third field of the stat line, after the pid and the name in brackets.
    // Reading by words counts on a name without blanks.
    if (stat >> skip >> skip >> state && state == "Z") return true;
    ::usleep(10000);
  }
  return false;
}

// A single look without waiting. A zombie counts as not alive, in keeping with Gone, and so does a
// stat file that cannot be read.
bool Alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string skip, state;
  return ::kill(pid, 0) == 0 && stat >> skip >> skip >> state && state != "Z";
}

// Waits up to about two seconds for the file to appear and hold a number, since the engine starts
// on its own time. Returns 0 if none came, which callers have to check before signalling.
pid_t ReadPid(const fs::path& file) {
  pid_t pid = 0;
  for (int i = 0; i < 200 && pid == 0; ++i) {
    std::ifstream in(file);
    if (!(in >> pid)) ::usleep(10000);
  }
  return pid;
}

TEST(UciEngine, EachFailureIsAMessageNamingTheEngine) {
  struct Case {
    std::string path;
    std::string said;
  };
  // The second text is just the end of the message; the test puts "the engine" and the path in
  // front of it.
  const Case cases[] = {
      {"/nonexistent/engine", "cannot be started: No such file or directory"},
      {Fake("exits-at-once"), "has ended (exit status 3)"},
      {Fake("never-answers"), "does not answer (no \"uciok\" within 300 ms)"},
      {Fake("garbage"), "does not speak UCI: it wrote \"id?name ?? uci\""},
      {Fake("chatters"), "does not answer (no \"uciok\" within 300 ms)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto start = std::chrono::steady_clock::now();
    UciEngine engine(c.path, kShort);
    // Start gives back an error or nothing, so a true value is a failure; the tests below use
    // ASSERT_FALSE where the engine must start.
    const auto error = engine.Start();
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, "the engine " + c.path + " " + c.said);
    EXPECT_FALSE(engine.Running());
    // Far above the 300 ms wait, so a slow machine passes while a client that hangs on its engine
    // does not.
    EXPECT_LT(Seconds(start), 3.0);
  }
}

TEST(UciEngine, ASearchThatFailsIsAMessage) {
  {
    UciEngine engine(Fake("ends-in-search"), kShort);
    ASSERT_FALSE(engine.Start());
    EXPECT_EQ(engine.Name(), "Ends In Search");
    Analysis a;
    const auto error = engine.Search(kStart, {}, {SearchLimit::Depth, 5}, a);
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, "the engine " + Fake("ends-in-search") + " has ended (exit status 1)");
  }
  {
    // Silent in its search, and deaf to the stop.
    UciEngine engine(Fake("mute-search"), kShort);
    ASSERT_FALSE(engine.Start());
    Analysis a;
    auto error = engine.Search(kStart, {"e2e4"}, {SearchLimit::Nodes, 1000}, a);
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, "the engine " + Fake("mute-search") + " does not answer (no line within 300 ms of a search)");
    // The same client can be started again after a failed search. This time Go returns without
    // waiting for a result, so that the missing answer to the stop is what fails.
    ASSERT_FALSE(engine.Start());
    ASSERT_FALSE(engine.Go(kStart, {}, {SearchLimit::MoveTime, 100}));
    error = engine.Stop();
    ASSERT_TRUE(error);
    EXPECT_EQ(*error,
              "the engine " + Fake("mute-search") + " does not answer (no \"bestmove\" within 300 ms of \"stop\")");
    // The failed stop has left the engine not running, so a further Go is refused until another
    // Start.
    error = engine.Go(kStart, {}, {SearchLimit::Depth, 1});
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, "the engine " + Fake("mute-search") + " is not running");
  }
  {
    // Talking without end: each poll comes back in its time, and the stop's wait ends too.
    UciEngine engine(Fake("floods-in-search"), kShort);
    ASSERT_FALSE(engine.Start());
    ASSERT_FALSE(engine.Go(kStart, {}, {SearchLimit::Depth, 5}));
    Analysis a;
    const auto start = std::chrono::steady_clock::now();
    // The engine's output does not dry up, so Poll has to watch the clock as well as the input to
    // return after its 50 ms.
    ASSERT_FALSE(engine.Poll(50, a));
    EXPECT_LT(Seconds(start), 1.0);
    EXPECT_TRUE(engine.Searching());
    // The score of the lines read so far is there although the search goes on: one centipawn, not
    // a mate.
    EXPECT_EQ(a.score, (Score{false, 1, Bound::Exact}));
    const auto error = engine.Stop();
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, "the engine " + Fake("floods-in-search") +
                          " does not answer (no \"bestmove\" within 300 ms of \"stop\")");
    // Counted from before the poll, so the limit covers both the 50 ms of the poll and the 300 ms
    // of the stop.
    EXPECT_LT(Seconds(start), 2.0);
  }
}

TEST(UciEngine, TheEngineEndsWithTheClientAndWithTheProgram) {
  // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/chessrec-engine-XXXXXX";
  const fs::path dir = ::mkdtemp(tmpl);
  const fs::path pidFile = dir / "pid";
  ::setenv("ENGINE_PID_FILE", pidFile.c_str(), 1);
  {
    UciEngine engine(Fake("mute-search"), kShort);
    ASSERT_FALSE(engine.Start());
    ASSERT_FALSE(engine.Go(kStart, {}, {SearchLimit::Depth, 20}));
    const pid_t pid = ReadPid(pidFile);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(Alive(pid));
  }
  // The closing brace above has destroyed the client, and that alone must end the engine.
  EXPECT_TRUE(Gone(ReadPid(pidFile)));
  // Without this the next ReadPid could return the first engine's number, which is already gone,
  // and the second half would pass without testing anything.
  fs::remove(pidFile);
  // A program that ends without a word to its engine: the engine ends with it.
  const pid_t program = ::fork();
  if (program == 0) {
    // The long waits keep the child inside Start until the parent kills it. Should Start return
    // first, _exit leaves without running the client's destructor.
    UciEngine engine(Fake("never-answers"), {5000, 5000});
    (void)engine.Start();
    ::_exit(0);
  }
  const pid_t pid = ReadPid(pidFile);
  // Stops the test on a 0, because kill with pid 0 would strike the test's own process group.
  ASSERT_GT(pid, 0);
  ::kill(program, SIGKILL);
  ::waitpid(program, nullptr, 0);
  EXPECT_TRUE(Gone(pid));
  // An engine that did outlive its program is killed here, so that a failed test leaves no process
  // behind.
  if (!Gone(pid)) ::kill(pid, SIGKILL);
  ::unsetenv("ENGINE_PID_FILE");
  fs::remove_all(dir);
}

TEST(UciEngine, FindsTheEngineNamedElseStockfish) {
  char tmpl[] = "/tmp/chessrec-engine-XXXXXX";
  const fs::path dir = ::mkdtemp(tmpl);
  const fs::path mine = dir / "stockfish";
  // The temporary stream closes at the end of this statement, so the script is complete before it
  // is made executable.
  std::ofstream(mine) << "#!/bin/sh\n";
  fs::permissions(mine, fs::perms::owner_all);
  // The test's folder comes first, so its stockfish is found ahead of one installed in /usr/bin.
  const std::string path = dir.string() + ":/usr/bin";
  EXPECT_EQ(FindEngine("/opt/x/engine", "other", path.c_str()).path, "/opt/x/engine");
  EXPECT_EQ(FindEngine("", "/opt/env/engine", path.c_str()).path, "/opt/env/engine");
  EXPECT_EQ(FindEngine("stockfish", nullptr, path.c_str()).path, mine.string());
  // Empty strings count as not given, just like the null above, and the search falls to stockfish
  // on the PATH.
  EXPECT_EQ(FindEngine("", "", path.c_str()).path, mine.string());
  EXPECT_EQ(FindEngine("nosuchengine", nullptr, path.c_str()).error, "the engine nosuchengine is not on the PATH");
  // With nothing on the PATH the outcome depends on the machine, so both endings are checked.
  const EngineChoice fallback = FindEngine("", nullptr, "/nonexistent");
  if (::access("/usr/games/stockfish", X_OK) == 0) {
    EXPECT_EQ(fallback.path, "/usr/games/stockfish");
  } else {
    EXPECT_NE(fallback.error.find("no engine: stockfish is neither on the PATH nor in /usr/games"), std::string::npos);
  }
  fs::remove_all(dir);
}

class Stockfish : public ::testing::Test {
 protected:
  void SetUp() override {
    const EngineChoice found = FindEngine("", nullptr, "/usr/games");
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so engine_ is not used
    // while it is null.
    if (found.path.empty()) GTEST_SKIP() << "stockfish is not installed";
    engine_ = std::make_unique<UciEngine>(found.path);
    ASSERT_FALSE(engine_->Start());
  }
  std::unique_ptr<UciEngine> engine_;
};

TEST_F(Stockfish, SearchesAndStops) {
  // rfind from position 0 is a test of the beginning, so the version after the name does not
  // matter.
  EXPECT_EQ(engine_->Name().rfind("Stockfish", 0), 0u);
  Analysis a;
  // After 1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 White mates at once.
  ASSERT_FALSE(engine_->Search(kStart, {"e2e4", "e7e5", "d1h5", "b8c6", "f1c4", "g8f6"}, {SearchLimit::Depth, 6}, a));
  EXPECT_TRUE(a.done);
  EXPECT_EQ(a.bestMove, "h5f7");
  // Mate in one for the side to move, here White.
  EXPECT_EQ(a.score, (Score{true, 1, Bound::Exact}));
  ASSERT_FALSE(a.pv.empty());
  EXPECT_EQ(a.pv.front(), "h5f7");
  // Mated: no move, and mate in none.
  ASSERT_FALSE(engine_->Search("r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4", {},
                               {SearchLimit::Depth, 6}, a));
  EXPECT_EQ(a.bestMove, "(none)");
  EXPECT_EQ(a.score, (Score{true, 0, Bound::Exact}));
  EXPECT_TRUE(a.pv.empty());
  // A long search ends at the stop, and the engine takes the next one.
  ASSERT_FALSE(engine_->Go(kStart, {}, {SearchLimit::Depth, 60}));
  Analysis seen;
  // Depth 60 is far more than 300 ms allow, so the search is still under way when the poll
  // returns.
  ASSERT_FALSE(engine_->Poll(300, seen));
  EXPECT_TRUE(engine_->Searching());
  ASSERT_FALSE(engine_->Stop());
  EXPECT_FALSE(engine_->Searching());
  // No new Start in between: the stop has to leave the same process ready, with no late line of
  // the old search taken for this one's result.
  ASSERT_FALSE(engine_->Search(kStart, {}, {SearchLimit::Nodes, 2000}, a));
  EXPECT_TRUE(IsCoordinateMove(a.bestMove));
}

}  // namespace
}  // namespace chessrec::engine
