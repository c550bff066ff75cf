#include "platform/printer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

#include <spawn.h>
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

// Runs argv without a shell with text on its standard input; true when it exits with 0.
bool RunWithInput(const std::vector<std::string>& argv, const std::string& text) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  if (rc != 0) {
    ::close(fds[1]);
    return false;
  }
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fds[1], p, left);
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  ::close(fds[1]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return left == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

void PrinterTab(std::string& line, int col) {
  if (static_cast<int>(line.size()) < col - 1) line.append(static_cast<std::size_t>(col - 1) - line.size(), ' ');
}

int Printer::PrintLine(const std::string& line) {
  if (destination_.empty() || destination_[0] == '|') {
    if (destination_.empty() && !OnPath("lp")) return 68;
    if (!destination_.empty() && SplitWords(destination_.substr(1)).empty()) return 68;
    job_ += line;
    job_ += '\n';
    return 0;
  }
  std::FILE* f = std::fopen(destination_.c_str(), "a");
  if (!f) return 68;
  bool ok = std::fputs(line.c_str(), f) >= 0 && std::fputc('\n', f) != EOF;
  int err = errno;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) return err == ENOSPC ? 61 : 68;
  return 0;
}

int Printer::Finish() {
  if (job_.empty()) return 0;
  std::string job;
  job.swap(job_);
  std::vector<std::string> argv =
      destination_.empty() ? std::vector<std::string>{"lp", "-s"} : SplitWords(destination_.substr(1));
  if (argv.empty() || !RunWithInput(argv, job)) return 68;
  return 0;
}

}  // namespace chessrec
