#include "platform/termination.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace chessrec {

namespace {
// Written by the signal handler, read by the main flow: the only globals a handler may touch.
volatile std::sig_atomic_t terminationSignal = 0;
// Where the handler also writes a byte, so that a host blocked on its events wakes up.
volatile std::sig_atomic_t wakeFd = -1;

extern "C" void RecordTermination(int sig) {
  terminationSignal = sig;
  const int fd = wakeFd;
  if (fd >= 0) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    errno = saved;
  }
}
}  // namespace

void WakeOnTermination(int fd) { wakeFd = fd; }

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
