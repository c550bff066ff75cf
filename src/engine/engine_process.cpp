/*
 * Runs a program as a child process and trades text lines with it over two pipes. ReadLine drives
 * the reading side: Pull appends raw bytes to buffer_, TakeLine cuts whole lines off its front,
 * and Await sleeps in between until the deadline. Start has to succeed before lines can pass; Kill
 * undoes it and restores the SIGPIPE handling that Start replaced. TakeLine and ReadLine stand
 * outside the platform guard, so the Emscripten build shares them.
 */
#include "engine/engine_process.h"

#include <chrono>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

extern char** environ;
#endif

namespace chessrec::engine {
namespace {

// A line longer than this is no UCI a real engine writes.
constexpr size_t kLongestLine = 1 << 16;

long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

EngineProcess::~EngineProcess() { Kill(); }

// Without a newline in buffer_, line stays untouched and false comes back. A line with bad bytes
// is still handed over, so the caller can quote it; bad_ then stays set until Kill.
bool EngineProcess::TakeLine(std::string& line) {
  const size_t nl = buffer_.find('\n');
  if (nl == std::string::npos) {
    if (buffer_.size() > kLongestLine) bad_ = true;
    return false;
  }
  line.assign(buffer_, 0, nl);
  buffer_.erase(0, nl + 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > kLongestLine) bad_ = true;
  for (char c : line) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass, so UTF-8 text is accepted.
    if ((u < 0x20 && c != '\t') || u == 0x7f) bad_ = true;
  }
  return true;
}

EngineProcess::Read EngineProcess::ReadLine(std::string& line, int waitMs) {
  const long long end = NowMs() + waitMs;
  for (;;) {
    if (TakeLine(line) || bad_) return bad_ ? Read::Nonsense : Read::Line;
    // Asked after TakeLine has found no whole line, so lines written just before the end are still
    // delivered.
    if (ended_) return Read::Ended;
    if (Pull()) continue;
    const long long left = end - NowMs();
    if (left <= 0) return Read::Nothing;
    Await(static_cast<int>(left));
  }
}

#ifndef __EMSCRIPTEN__

namespace {

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

std::optional<std::string> EngineProcess::Start(const std::string& path) {
  int toChild[2], fromChild[2], failed[2];
  if (::pipe2(toChild, O_CLOEXEC) != 0) return std::strerror(errno);
  if (::pipe2(fromChild, O_CLOEXEC) != 0) {
    const int err = errno;
    ::close(toChild[0]);
    ::close(toChild[1]);
    return std::strerror(err);
  }
  if (::pipe2(failed, O_CLOEXEC) != 0) {
    const int err = errno;
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
    return std::strerror(err);
  }
  const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only calls that are safe after fork, up to exec.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);  // the parent ended before the line above
    ::dup2(toChild[0], 0);
    ::dup2(fromChild[1], 1);
    if (devNull >= 0) ::dup2(devNull, 2);
    ::execve(path.c_str(), argv, environ);
    const int err = errno;
    [[maybe_unused]] const ssize_t n = ::write(failed[1], &err, sizeof err);
    ::_exit(127);
  }
  const int forkErr = errno;
  // The parent gives up the child's ends. With failed[1] still open here the read below would
  // never see end of file, and with fromChild[1] open the engine's end would go unnoticed.
  if (devNull >= 0) ::close(devNull);
  ::close(toChild[0]);
  ::close(fromChild[1]);
  ::close(failed[1]);
  if (pid < 0) {
    for (int fd : {toChild[1], fromChild[0], failed[0]}) ::close(fd);
    return std::strerror(forkErr);
  }
  // The exec's failure comes through the third pipe; its closing without a word means success.
  int err = 0;
  ssize_t got;
  while ((got = ::read(failed[0], &err, sizeof err)) < 0 && errno == EINTR) {
  }
  ::close(failed[0]);
  // Set before got is checked, since Kill needs pid_ to reap a child whose exec failed.
  pid_ = pid;
  in_ = toChild[1];
  out_ = fromChild[0];
  ::fcntl(in_, F_SETFL, ::fcntl(in_, F_GETFL) | O_NONBLOCK);
  ::fcntl(out_, F_SETFL, ::fcntl(out_, F_GETFL) | O_NONBLOCK);
  // An engine that goes away while written to must not end the program.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &oldPipe_);
  if (got == sizeof err) {
    Kill();
    return std::strerror(err);
  }
  ended_ = false;
  return std::nullopt;
}

bool EngineProcess::WriteLine(const std::string& line, int waitMs) {
  if (in_ < 0) return false;
  const std::string text = line + "\n";
  size_t sent = 0;
  const long long end = NowMs() + waitMs;
  // A pipe may take part of the text; sent marks where the next write goes on. A full pipe gives
  // EAGAIN, and poll then waits for room during what is left of waitMs.
  while (sent < text.size()) {
    const ssize_t n = ::write(in_, text.data() + sent, text.size() - sent);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return false;
    const long long left = end - NowMs();
    if (left <= 0) return false;
    pollfd pfd{in_, POLLOUT, 0};
    ::poll(&pfd, 1, static_cast<int>(left));
  }
  return true;
}

int EngineProcess::ReadFd() const { return out_; }
bool EngineProcess::Running() const { return pid_ > 0; }

// True tells ReadLine to look again, also after an interrupted read or at the end; false means
// nothing to read now, so it waits. Errors other than EINTR and EAGAIN count as the end, like a
// read of 0 bytes.
bool EngineProcess::Pull() {
  if (out_ < 0) {
    ended_ = true;
    return true;
  }
  char chunk[4096];
  const ssize_t n = ::read(out_, chunk, sizeof chunk);
  if (n > 0) {
    buffer_.append(chunk, static_cast<size_t>(n));
    return true;
  }
  if (n < 0 && errno == EINTR) return true;
  if (n < 0 && errno == EAGAIN) return false;
  CloseFd(out_);
  ended_ = true;
  return true;
}

void EngineProcess::Await(int ms) {
  pollfd pfd{out_, POLLIN, 0};
  ::poll(&pfd, 1, ms);
}

// Tries up to 100 times, 10 ms apart, so about one second. reaped_ records that status_ is final,
// which keeps Kill from signalling a pid the system may have given to another process.
std::string EngineProcess::HowEnded() {
  if (pid_ > 0 && !reaped_) {
    // The pipe closes a moment before the process is gone.
    for (int i = 0; i < 100 && !reaped_; ++i) {
      if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
        reaped_ = true;
      } else {
        ::usleep(10000);
      }
    }
  }
  if (!reaped_) return "its output closed";
  if (WIFEXITED(status_)) return "exit status " + std::to_string(WEXITSTATUS(status_));
  if (WIFSIGNALED(status_)) return "killed by signal " + std::to_string(WTERMSIG(status_));
  return "ended";
}

void EngineProcess::Kill() {
  if (pid_ <= 0) return;
  if (!reaped_) {
    WriteLine("quit", 50);
    // End of input is a second hint to leave. The loop then allows 20 waits of 5 ms, about 100 ms,
    // before SIGKILL.
    CloseFd(in_);
    // A moment to go by itself, then the kill.
    for (int i = 0; i < 20 && !reaped_; ++i) {
      if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
        reaped_ = true;
      } else {
        ::usleep(5000);
      }
    }
    if (!reaped_) {
      ::kill(pid_, SIGKILL);
      while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
      }
    }
  }
  CloseFd(in_);
  CloseFd(out_);
  pid_ = -1;
  reaped_ = false;
  buffer_.clear();
  bad_ = false;
  ::sigaction(SIGPIPE, &oldPipe_, nullptr);
}

#endif  // __EMSCRIPTEN__

}  // namespace chessrec::engine
