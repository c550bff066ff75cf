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

// A print child and its pipe, cleaned up however the wait for it ends: a child still running
// when the program leaves is stopped, and SIGPIPE is as it was.
class PrintJob {
 public:
  PrintJob() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &oldPipe_);
  }
  ~PrintJob() {
    if (fd_ >= 0) ::close(fd_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Reap(0);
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
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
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

  // 0 when the command read all of text and succeeded; 24 when it took nothing for timeout
  // seconds; 68 when it failed or left text unread.
  int Run(const std::string& text, double timeout, const std::function<void()>& busy) {
    std::size_t sent = 0;
    double progress = Now();
    while (sent < text.size()) {
      if (Reap(WNOHANG)) return 68;  // gone before it read everything
      pollfd pfd{fd_, POLLOUT, 0};
      if (::poll(&pfd, 1, 20) > 0) {
        const ssize_t n = ::write(fd_, text.data() + sent, text.size() - sent);
        if (n > 0) {
          sent += static_cast<std::size_t>(n);
          progress = Now();
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
          return 68;
        }
      }
      if (Now() - progress > timeout) return 24;
      busy();
    }
    // Whatever the command leaves in the pipe when it ends it has not taken.
    for (;;) {
      int unread = 0;
      if (::ioctl(fd_, FIONREAD, &unread) == 0 && unread > 0 && Reap(WNOHANG)) return 68;
      if (unread == 0) break;
      if (Now() - progress > timeout) return 24;
      busy();
      ::usleep(10000);
    }
    ::close(fd_);
    fd_ = -1;
    const double closed = Now();
    while (!Reap(WNOHANG)) {
      if (Now() - closed > timeout) return 24;
      busy();
      ::usleep(10000);
    }
    return exitedWell_ ? 0 : 68;
  }

 private:
  // True once the child has ended.
  bool Reap(int options) {
    if (pid_ <= 0) return true;
    int status = 0;
    pid_t r;
    while ((r = ::waitpid(pid_, &status, options)) < 0 && errno == EINTR) {
    }
    if (r == 0) return false;
    exitedWell_ = r == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    pid_ = -1;
    return true;
  }

  struct sigaction oldPipe_ {};
  pid_t pid_ = -1;
  int fd_ = -1;
  bool exitedWell_ = false;
};

}  // namespace

void PrinterTab(std::string& line, int col) {
  if (static_cast<int>(line.size()) < col - 1) line.append(static_cast<std::size_t>(col - 1) - line.size(), ' ');
}

bool Printer::Available() const { return !destination_.empty() || OnPath("lp"); }

int Printer::PrintLine(const std::string& line, std::vector<std::string>& taken) {
  taken.clear();
  if (destination_.empty() || destination_[0] == '|') {
    if (destination_.empty() && !OnPath("lp")) return 68;
    if (!destination_.empty() && SplitWords(destination_.substr(1)).empty()) return 68;
    job_.push_back(line);
    return 0;
  }
  // Appended to a plain file or a device; never through a link planted in its place.
  const int fd =
      ::open(destination_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return errno == ENOSPC ? 61 : 68;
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
  if (!ok) return err == ENOSPC ? 61 : 68;
  taken.push_back(line);
  return 0;
}

int Printer::Finish(const std::function<void()>& busy, std::vector<std::string>& taken) {
  taken.clear();
  if (job_.empty()) return 0;
  std::vector<std::string> lines;
  lines.swap(job_);
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  std::vector<std::string> argv =
      destination_.empty() ? std::vector<std::string>{"lp", "-s"} : SplitWords(destination_.substr(1));
  if (argv.empty()) return 68;
  PrintJob job;
  if (!job.Start(argv)) return 68;
  const int e = job.Run(text, timeoutSeconds_, busy);
  if (e == 0) taken = lines;
  // A timeout may be tried again: the job is kept for it.
  if (e == 24) job_ = lines;
  return e;
}

}  // namespace chessrec
