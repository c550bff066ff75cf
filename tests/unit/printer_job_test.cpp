// Print jobs piped to a command: one that exits at once, one that never reads, one that reads
// everything, one that lingers or stalls; what the command inherits and what it leaves running;
// and the listing's word when there is no printer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "files/listing.h"
#include "files_test_rig.h"
#include "platform/printer.h"

namespace chessrec {
namespace {

namespace fs = std::filesystem;

struct JobDir {
  JobDir() {
    char tmpl[] = "/tmp/chessrec-print-XXXXXX";
    dir = ::mkdtemp(tmpl);
  }
  ~JobDir() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // An executable shell script as the print command.
  std::string Command(const std::string& body) const {
    const fs::path script = dir / "print.sh";
    std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(script, fs::perms::owner_all);
    return "|" + script.string();
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
};

// Whether each process of a list of ids, one a line, has ended within a few seconds (a killed
// process is gone at once, but a moment may pass before its end is seen; a zombie has ended).
bool AllEnd(const std::string& pids) {
  auto running = [](const std::string& pid) {
    std::ifstream in("/proc/" + pid + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return false;
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && stat.compare(close + 1, 3, " Z ") != 0;
  };
  std::istringstream list(pids);
  for (std::string pid; std::getline(list, pid);) {
    for (int i = 0; i < 300 && running(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (running(pid)) return false;
  }
  return true;
}

std::vector<std::string> Lines(int n, std::size_t width) {
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i) lines.push_back(std::to_string(i) + std::string(width, 'x'));
  return lines;
}

struct Outcome {
  int code;
  std::vector<std::string> taken;
  int busy;
  double seconds;
};

Outcome Print(Printer& printer, const std::vector<std::string>& lines) {
  std::vector<std::string> taken;
  for (const std::string& l : lines) EXPECT_EQ(printer.PrintLine(l, taken), 0);
  EXPECT_TRUE(taken.empty()) << "a job's lines are not taken before it runs";
  int busy = 0;
  const auto start = std::chrono::steady_clock::now();
  const int code = printer.Finish([&] { ++busy; }, taken);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {code, taken, busy, seconds};
}

// A command that goes away without reading neither kills the program (SIGPIPE) nor counts as
// printed; a big job and a small one, whatever the pipe holds.
TEST(PrintJob, CommandThatExitsAtOnce) {
  for (int lines : {2, 5000}) {
    Printer printer;
    printer.SetDestination("|true");
    const Outcome o = Print(printer, Lines(lines, 40));
    EXPECT_EQ(o.code, 68) << lines;
    EXPECT_TRUE(o.taken.empty()) << lines;
  }
}

// One that never reads and never ends: given up as a device timeout, the window kept alive
// meanwhile, and ended; the job stays for a retry, which starts it afresh as nothing was taken.
TEST(PrintJob, CommandThatNeverReadsTimesOut) {
  JobDir d;
  Printer printer;
  printer.SetDestination(d.Command("echo $$ > " + (d.dir / "pid").string() + "\nexec sleep 60"));
  printer.SetTimeout(1);
  const Outcome o = Print(printer, Lines(3, 10));
  EXPECT_EQ(o.code, 24);
  EXPECT_TRUE(o.taken.empty());
  EXPECT_LT(o.seconds, 5);
  EXPECT_GT(o.busy, 5) << "the host was called while the job waited";
  EXPECT_TRUE(AllEnd(d.Read("pid"))) << "the command given up is ended";
  printer.SetDestination("|cat");
  std::vector<std::string> taken;
  EXPECT_EQ(printer.Finish([] {}, taken), 0);
  EXPECT_EQ(taken, Lines(3, 10)) << "the retry sends the same job";
}

// A command that takes the listing, in one go or in two with a stall between, and then lingers
// past the timeout: every retry waits for that same command, which gets one copy and is started
// once; whatever it started ends with the job, when it ends by itself and when it is given up.
TEST(PrintJob, ARetryNeverSendsWhatTheCommandTook) {
  const std::vector<std::string> lines = Lines(200, 30);
  std::string copy;
  for (const std::string& l : lines) copy += l + "\n";
  struct Case {
    const char* what;
    std::string body;        // after its start is noted: JOB the listing, CHILDREN what it starts
    std::vector<int> codes;  // of the first attempt and the retries
  } cases[] = {
      {"takes it all, then lingers", "cat >> JOB\nsleep 40 &\necho $! >> CHILDREN\nwait", {24, 24}},
      {"takes part, stalls, takes the rest", "dd bs=1 count=100 >> JOB 2>/dev/null\nsleep 2\ncat >> JOB", {24, 0}},
      {"takes it all and leaves a child running", "cat >> JOB\nsleep 40 &\necho $! >> CHILDREN\nexit 0", {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JobDir d;
    std::string body = c.body;
    for (const auto& [word, file] : {std::pair{"JOB", "job"}, std::pair{"CHILDREN", "children"}}) {
      for (std::size_t at; (at = body.find(word)) != std::string::npos;)
        body.replace(at, std::string(word).size(), (d.dir / file).string());
    }
    {
      Printer printer;
      printer.SetDestination(d.Command("echo $$ >> " + (d.dir / "starts").string() + "\n" + body));
      printer.SetTimeout(1);
      std::vector<std::string> taken;
      for (const std::string& l : lines) ASSERT_EQ(printer.PrintLine(l, taken), 0);
      for (std::size_t k = 0; k < c.codes.size(); ++k) {
        EXPECT_EQ(printer.Finish([] {}, taken), c.codes[k]) << "attempt " << k;
        EXPECT_EQ(taken, c.codes[k] == 0 ? lines : std::vector<std::string>{}) << "attempt " << k;
      }
      const std::string starts = d.Read("starts");
      EXPECT_EQ(std::count(starts.begin(), starts.end(), '\n'), 1) << "started once";
      if (c.codes.back() == 0) {
        EXPECT_TRUE(AllEnd(starts + d.Read("children"))) << "nothing of the job runs once it is done";
      }
    }
    EXPECT_EQ(d.Read("job"), copy) << "one copy";
    EXPECT_TRUE(AllEnd(d.Read("starts") + d.Read("children"))) << "nothing of the job runs once it is given up";
  }
}

// Through the listing: the timeout is said, a key tries again, and the command that lingers
// still gets the listing once.
TEST(PrintJob, TheListingRetriedAfterATimeoutIsPrintedOnce) {
  JobDir d;
  test::FilesRig rig;
  test::SmallGame(rig.prog());
  rig.prog().m.printer().SetDestination(d.Command("cat >> " + (d.dir / "job").string() + "\nsleep 2"));
  rig.prog().m.printer().SetTimeout(0.5);
  rig.Type("0\rP\r");
  rig.Type("   ");
  rig.Type("kkkkkk");  // the answers to the timeout messages
  ListMoves(rig.machine, rig.prog().errors(), rig.prog().picture(), rig.prog().game());
  EXPECT_GE(rig.Count("error 24 retry"), 1);
  EXPECT_EQ(d.Read("job"), "Printing line number 0\nE 2-E 4            E 7 - E 5\nG 1-F 3\n");
  EXPECT_EQ(rig.Count("print Printing line number 0"), 1);
}

// A command that reads it all is given the pipe as its input and nothing else of the program:
// no other descriptor stays open in it.
TEST(PrintJob, CommandGetsOnlyThePipe) {
  JobDir d;
  std::ofstream(d.dir / "planted") << "x";
  const int planted = ::open((d.dir / "planted").c_str(), O_RDONLY);  // open in the program, not close-on-exec
  ASSERT_GE(planted, 3);
  Printer printer;
  printer.SetDestination(
      d.Command("ls -l /proc/$$/fd > " + (d.dir / "fds").string() + "\ncat > " + (d.dir / "job").string()));
  const Outcome o = Print(printer, Lines(200, 30));
  ::close(planted);
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.taken, Lines(200, 30));
  std::string want;
  for (const std::string& l : Lines(200, 30)) want += l + "\n";
  EXPECT_EQ(d.Read("job"), want);
  // The shell's own are its script and the pipe; nothing the program had open.
  const std::string fds = d.Read("fds");
  EXPECT_NE(fds.find("0 -> pipe:"), std::string::npos) << fds;
  EXPECT_EQ(fds.find("planted"), std::string::npos) << fds;
  EXPECT_EQ(fds.find("socket:"), std::string::npos) << fds;
  std::istringstream lines(fds);
  int pipes = 0;
  for (std::string line; std::getline(lines, line);) pipes += line.find("pipe:") != std::string::npos;
  EXPECT_EQ(pipes, 1) << fds;
}

// Only what the command took is traced as printed.
TEST(PrintJob, TraceNamesOnlyTakenLines) {
  for (const char* destination : {"|true", "|cat"}) {
    test::FilesRig rig;
    test::SmallGame(rig.prog());
    rig.prog().m.printer().SetDestination(destination);
    rig.Type("0\rP\r");
    rig.Type("  ");
    rig.Type(" ");
    rig.Type("n");  // the answer to a device-unavailable message
    ListMoves(rig.machine, rig.prog().errors(), rig.prog().picture(), rig.prog().game());
    const bool took = std::string(destination) == "|cat";
    EXPECT_EQ(rig.Count("print Printing line number 0"), took ? 1 : 0) << destination;
    EXPECT_EQ(rig.Count("error 68 continue"), took ? 0 : 1) << destination;
  }
}

TEST(PrintJob, NoPrinterAtAllIsSaidAtTheChoice) {
  test::FilesRig rig;
  test::SmallGame(rig.prog());
  rig.prog().m.printer().SetDestination("");
  const char* path = std::getenv("PATH");
  const std::string saved = path ? path : "";
  ::setenv("PATH", "/nonexistent", 1);  // no lp to find
  rig.Type("0\rP\r");
  rig.ShotAtKey();
  rig.Type("S\r");
  rig.Type("   ");
  ListMoves(rig.machine, rig.prog().errors(), rig.prog().picture(), rig.prog().game());
  ::setenv("PATH", saved.c_str(), 1);
  const test::Snapshot& s = rig.shot(0);
  EXPECT_EQ(s.Panel(4) + " " + s.Panel(5) + " " + s.Panel(6), "No printer: start chessrec with --printer FILE");
  EXPECT_EQ(s.Panel(3), "(S/P):") << "asked again";
  EXPECT_EQ(rig.Count("error 68 continue"), 0);
}

}  // namespace
}  // namespace chessrec
