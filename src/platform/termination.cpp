#include "platform/termination.h"

#include <csignal>

namespace chessrec {

namespace {
// Written by the signal handler, read by the main flow: the one global a handler may touch.
volatile std::sig_atomic_t terminationSignal = 0;

extern "C" void RecordTermination(int sig) { terminationSignal = sig; }
}  // namespace

void WatchTerminationSignals() {
  struct sigaction sa {};
  sa.sa_handler = RecordTermination;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGHUP, &sa, nullptr);
}

bool TerminationRequested() { return terminationSignal != 0; }

}  // namespace chessrec
