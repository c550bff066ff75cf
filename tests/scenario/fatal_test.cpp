// Any failure nothing handles, the program's own or not, reaches the fatal report: the game
// with an unsaved move is kept first, and the window is given the report to show.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/machine.h"
#include "platform/script_host.h"
#include "shell/run_main.h"

namespace chessrec {
namespace {

namespace fs = std::filesystem;

// The steps of a script, then a failure thrown from the host at the given virtual time.
class FailingHost : public ScriptHost {
 public:
  // The two references are the test's own locals: the host belongs to the run, so what it saw must
  // be stored outside it to be checked afterwards.
  FailingHost(std::vector<ScriptStep> steps, int64_t failAtMs, int kind, int& shownFor, std::string& screen)
      : ScriptHost(std::move(steps), "failing"),
        failAtMs_(failAtMs),
        kind_(kind),
        shownFor_(shownFor),
        screen_(screen) {}
  void Pump(Machine& m) override {
    // Tested before the base class pumps, so from that time on no further script step is taken and
    // each further pump throws again.
    if (elapsedMs() >= failAtMs_) {
      if (kind_ == 0) throw std::logic_error("a failure of a library");
      if (kind_ == 1) throw FatalError("index outside its table");
      // An int is no std::exception, so only a catch-all handler can stop it.
      throw 42;
    }
    ScriptHost::Pump(m);
  }
  void ShowFinal(Machine& m, int seconds) override {
    shownFor_ = seconds;
    screen_ = TextDump(m.screen());
  }

 private:
  int64_t failAtMs_;
  int kind_;
  int& shownFor_;
  std::string& screen_;
};

TEST(FatalReport, EveryFailureReachesItAfterTheGameIsKept) {
  // The drag goes up one file in steps of 25 pixels, y 162 to 137 to 112, which is e2-e4. The last
  // wait keeps the script busy past 6000 ms, so the failure comes before the steps run out.
  const std::string script =
      "wait 3\nmouse 270 162\nmouse 270 162 left\nmouse 270 137 left\nmouse 270 112 left\nmouse 270 112\n"
      "mouse 600 195\nwait 10\n";
  for (int kind : {0, 1, 2}) {
    SCOPED_TRACE(kind);
    char tmpl[] = "/tmp/chessrec-run-XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    const auto old = fs::current_path();
    // The recovery game is looked for in this folder, so the run must start inside it.
    fs::current_path(dir);
    int shownFor = 0;
    std::string screen;
    std::istringstream in(script);
    std::vector<ScriptStep> steps;
    ASSERT_FALSE(ParseScript(in, steps));
    HostFactory window = [&](const HostOptions&, std::string&) -> std::unique_ptr<Host> {
      return std::make_unique<FailingHost>(steps, 6000, kind, shownFor, screen);
    };
    testing::internal::CaptureStderr();
    const int status = RunMain({"chessrec"}, window);
    const std::string err = testing::internal::GetCapturedStderr();
    fs::current_path(old);

    EXPECT_EQ(status, 3);
    EXPECT_EQ(shownFor, 5) << "the window shows the report";
    std::istringstream rows(screen);
    std::string row;
    // Twelve reads leave row 12 in the string; offset 19 is its column 20.
    for (int r = 0; r < 12; ++r) std::getline(rows, row);
    EXPECT_EQ(row.substr(19, 30), "Fatal error - program stopped.");
    EXPECT_NE(err.find("fatal error"), std::string::npos) << err;
    EXPECT_NE(err.find("kept as RECOVER"), std::string::npos) << err;
    std::ifstream gam(dir / "RECOVER.GAM", std::ios::binary);
    std::string first(8, '\0');
    gam.read(first.data(), 8);
    // The length is given because the literal holds zero bytes and would otherwise end after the
    // first one. A missing file leaves eight zeros, which fails here.
    EXPECT_EQ(first, std::string("\x01\0\0\0\x19\0\x2d\0", 8)) << "the move played";
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace chessrec
