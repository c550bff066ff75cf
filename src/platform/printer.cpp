#include "platform/printer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/errors.h"

extern char** environ;

namespace chessrec {
namespace {

std::vector<std::string> SplitWords(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool OnPath(const std::string& program) {
  if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string p(path);
  std::size_t start = 0;
  for (;;) {
    std::size_t colon = p.find(':', start);
    std::string dir = p.substr(start, colon == std::string::npos ? colon : colon - start);
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (colon == std::string::npos) return false;
    start = colon + 1;
  }
}

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// A print command and its pipe. The command leads a process group of its own that ends with
// the job: however the wait for it ends, nothing the command started keeps running. SIGPIPE is
// ignored while the job lasts, so a command that goes away cannot end the program.
class PrintJob {
 public:
  explicit PrintJob(std::string text) : text_(std::move(text)) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &oldPipe_);
  }
  ~PrintJob() {
    if (fd_ >= 0) ::close(fd_);
    if (pid_ > 0) {
      ::kill(-pid_, SIGKILL);
      while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    ::sigaction(SIGPIPE, &oldPipe_, nullptr);
  }
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // The command gets the pipe as its input and nothing else of the program.
  bool Start(const std::vector<std::string>& argv) {
#ifdef __EMSCRIPTEN__
    // A page starts no programs.
    (void)argv;
    return false;
#else
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (rc != 0) {
      ::close(fds[1]);
      return false;
    }
    pid_ = pid;
    fd_ = fds[1];
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    return true;
#endif
  }

  // Goes on from where the last run stopped, so nothing the command has taken is sent again.
  // 0 when the command read all of the text and succeeded; kDeviceTimeout when it took nothing for
  // timeout seconds; kDeviceUnavailable when it failed or left text unread.
  int Run(double timeout, const std::function<void()>& busy) {
    double progress = Now();
    while (sent_ < text_.size()) {
      if (Ended()) return kDeviceUnavailable;  // gone before it read everything
      pollfd pfd{fd_, POLLOUT, 0};
      if (::poll(&pfd, 1, 20) > 0) {
        const ssize_t n = ::write(fd_, text_.data() + sent_, text_.size() - sent_);
        if (n > 0) {
          sent_ += static_cast<std::size_t>(n);
          progress = Now();
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
          return kDeviceUnavailable;
        }
      }
      if (Now() - progress > timeout) return kDeviceTimeout;
      busy();
    }
    if (fd_ >= 0) {
      // Whatever the command leaves in the pipe when it ends it has not taken.
      for (std::size_t before = Unread(), now; (now = Unread()) > 0; before = now) {
        if (Ended()) return kDeviceUnavailable;
        if (now != before) progress = Now();
        if (Now() - progress > timeout) return kDeviceTimeout;
        busy();
        ::usleep(10000);
      }
      ::close(fd_);
      fd_ = -1;
      progress = Now();
    }
    while (!Ended()) {
      if (Now() - progress > timeout) return kDeviceTimeout;
      busy();
      ::usleep(10000);
    }
    return exitedWell_ ? 0 : kDeviceUnavailable;
  }

  // Nothing of the text has left the pipe yet: the job may start again from its beginning.
  bool TookNothing() const { return fd_ >= 0 && Unread() == sent_; }

 private:
  std::size_t Unread() const {
    int unread = 0;
    if (fd_ < 0 || ::ioctl(fd_, FIONREAD, &unread) != 0 || unread < 0) return 0;
    return static_cast<std::size_t>(unread);
  }

  // True once the command has ended; what it left running in its group is ended then. The
  // group is ended before the command is reaped, while its number cannot belong to another.
  bool Ended() {
    if (pid_ <= 0) return true;
    siginfo_t info{};
    int r;
    while ((r = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT)) < 0 && errno == EINTR) {
    }
    if (r == 0 && info.si_pid == 0) return false;
    if (r == 0) ::kill(-pid_, SIGKILL);
    int status = 0;
    pid_t reaped;
    while ((reaped = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
    }
    exitedWell_ = reaped == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    pid_ = -1;
    return true;
  }

  std::string text_;
  std::size_t sent_ = 0;
  struct sigaction oldPipe_ {};
  pid_t pid_ = -1;
  int fd_ = -1;
  bool exitedWell_ = false;
};

Printer::Printer() = default;
Printer::~Printer() = default;

void PrinterTab(std::string& line, int col) {
  if (static_cast<int>(line.size()) < col - 1) line.append(static_cast<std::size_t>(col - 1) - line.size(), ' ');
}

bool Printer::Available() const { return !destination_.empty() || OnPath("lp"); }

int Printer::PrintLine(const std::string& line, std::vector<std::string>& taken) {
  taken.clear();
  if (destination_.empty() || destination_[0] == '|') {
    if (destination_.empty() && !OnPath("lp")) return kDeviceUnavailable;
    if (!destination_.empty() && SplitWords(destination_.substr(1)).empty()) return kDeviceUnavailable;
    job_.push_back(line);
    return 0;
  }
  // Appended to a plain file or a device; never through a link planted in its place.
  const int fd =
      ::open(destination_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return errno == ENOSPC ? kDiskFull : kDeviceUnavailable;
  const std::string text = line + "\n";
  bool ok = true;
  int err = 0;
  std::size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t n = ::write(fd, text.data() + sent, text.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      err = n < 0 ? errno : EIO;
      break;
    }
    sent += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) return err == ENOSPC ? kDiskFull : kDeviceUnavailable;
  taken.push_back(line);
  return 0;
}

int Printer::Finish(const std::function<void()>& busy, std::vector<std::string>& taken) {
  taken.clear();
  if (job_.empty()) return 0;
  if (!running_) {
    const std::vector<std::string> argv =
        destination_.empty() ? std::vector<std::string>{"lp", "-s"} : SplitWords(destination_.substr(1));
    std::string text;
    for (const std::string& l : job_) text += l + "\n";
    auto job = std::make_unique<PrintJob>(std::move(text));
    if (argv.empty() || !job->Start(argv)) {
      job_.clear();
      return kDeviceUnavailable;
    }
    running_ = std::move(job);
  }
  const int e = running_->Run(timeoutSeconds_, busy);
  if (e == kDeviceTimeout) {
    // A retry waits for the same command, which may have taken part of the listing; one that
    // has taken none of it is started afresh.
    if (running_->TookNothing()) running_.reset();
    return e;
  }
  running_.reset();
  if (e == 0) taken = job_;
  job_.clear();
  return e;
}

}  // namespace chessrec
