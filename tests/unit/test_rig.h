#pragma once
// A program on a host driven by the test: virtual clock, queued keys, collected trace.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/machine.h"
#include "shell/program.h"

namespace chessrec::test {

class ManualHost : public Host {
 public:
  void Pump(Machine& m) override {
    ++ms;
    if (++pumps > pumpLimit) throw FatalError("test host: program did not return");
    if (m.keys().empty() && !keys.empty()) {
      m.keys().Push(keys.front());
      keys.pop_front();
    }
  }
  double TimeOfDay() override { return static_cast<double>((dayStartMs + ms) % 86400000) / 1000.0; }
  void Trace(std::string_view e) override { trace.emplace_back(e); }
  int TakeFault(FaultOp op) override {
    auto& q = faults[op];
    if (q.empty()) return 0;
    int c = q.front();
    q.pop_front();
    return c;
  }
  // Where the folder is stored after a save or a notes record; a fault makes that fail.
  int FilesChanged() override {
    ++filesChanged;
    if (syncFaults.empty()) return 0;
    int c = syncFaults.front();
    syncFaults.pop_front();
    return c;
  }
  int Bells() const {
    int n = 0;
    for (const auto& t : trace) n += t == "bell";
    return n;
  }

  long long ms = 0;
  long long dayStartMs = 36000LL * 1000;
  long long pumps = 0;
  long long pumpLimit = 50'000'000;
  std::deque<std::string> keys;
  std::vector<std::string> trace;
  std::map<FaultOp, std::deque<int>> faults;
  int filesChanged = 0;
  std::deque<int> syncFaults;
};

// A fresh program on the graphics screen with its board window, as start-up leaves it.
struct Rig {
  Rig() : machine(host), p(std::make_unique<Program>(machine)) {
    machine.SetDataFolders({CHESSREC_TEST_DATA_DIR});
    machine.screen().SetGraphicsMode();
    machine.screen().SetBoardWindow(0, 0, 480, 199);
  }
  Program& prog() { return *p; }
  ManualHost host;
  Machine machine;
  std::unique_ptr<Program> p;
};

}  // namespace chessrec::test
