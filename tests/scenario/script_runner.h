#pragma once
// Runs the whole program under a script in a fresh folder of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "shell/run_main.h"

namespace chessrec::test {

struct ScriptRun {
  ScriptRun() = default;
  ScriptRun(ScriptRun&& o) noexcept : status(o.status), dir(std::move(o.dir)) { o.dir.clear(); }
  ScriptRun& operator=(ScriptRun&& o) noexcept {
    std::swap(status, o.status);
    std::swap(dir, o.dir);
    return *this;
  }
  // The run's folder goes with it, unless CHESSREC_KEEP_RUNS is set (to look at what a test saw;
  // a folder named there gets a copy of every run, by test, for comparing two builds).
  ~ScriptRun() {
    if (!dir.empty() && !std::getenv("CHESSREC_KEEP_RUNS") && dir.string().rfind("/tmp/chessrec-run-", 0) == 0) {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  }

  int status = -1;
  std::filesystem::path dir;

  std::string Read(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Row r (from 1) of a text dump.
  std::string Row(const std::string& dump, int r) const {
    std::istringstream in(Read(dump));
    std::string line;
    for (int i = 0; i < r && std::getline(in, line); ++i) {
    }
    return line;
  }
  std::vector<std::string> TraceEvents() const {
    std::vector<std::string> out;
    std::istringstream in(Read("trace.txt"));
    for (std::string line; std::getline(in, line);) out.push_back(line.substr(line.find(' ') + 1));
    return out;
  }
  // Virtual seconds of the first trace line holding this event.
  double TraceTime(const std::string& event) const {
    std::istringstream in(Read("trace.txt"));
    for (std::string line; std::getline(in, line);)
      if (line.substr(line.find(' ') + 1) == event) return std::stod(line);
    return -1;
  }
};

// A copy of a finished run under KEEP/<test>/<n>, the n-th run of that test. Links are copied
// as links, a run folder they name as <run> (its name is new each time); a pipe or device is
// kept as a file naming its kind.
inline void KeepCopy(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  const char* keep = std::getenv("CHESSREC_KEEP_RUNS");
  if (!keep || keep[0] != '/') return;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "none";
  for (char& c : test)
    if (c == '/') c = '_';
  static std::map<std::string, int> runs;
  const fs::path to = fs::path(keep) / test / std::to_string(runs[test]++);
  fs::create_directories(to);
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
    const fs::path target = to / e.path().lexically_relative(dir);
    const fs::file_status st = e.symlink_status();
    if (fs::is_symlink(st)) {
      static const std::regex run("/tmp/chessrec-run-[A-Za-z0-9]{6}");
      fs::create_symlink(std::regex_replace(fs::read_symlink(e.path()).string(), run, "<run>"), target);
    } else if (fs::is_directory(st)) {
      fs::create_directories(target);
    } else if (fs::is_regular_file(st)) {
      fs::copy_file(e.path(), target);
    } else {
      std::ofstream(target.string() + ".kind") << (fs::is_fifo(st) ? "fifo" : "special") << '\n';
    }
  }
}

// Fresh folder per run; files placed there before the run are given as name -> bytes.
inline ScriptRun RunScript(const std::string& script, std::vector<std::string> extraArgs = {},
                           const std::vector<std::pair<std::string, std::string>>& files = {},
                           std::filesystem::path dir = {}) {
  ScriptRun run;
  if (dir.empty()) {
    char tmpl[] = "/tmp/chessrec-run-XXXXXX";
    run.dir = ::mkdtemp(tmpl);
  } else {
    run.dir = dir;
  }
  for (const auto& [name, bytes] : files) {
    std::filesystem::create_directories((run.dir / name).parent_path());
    std::ofstream(run.dir / name, std::ios::binary) << bytes;
  }
  std::ofstream(run.dir / "session.script") << script;
  auto old = std::filesystem::current_path();
  std::filesystem::current_path(run.dir);
  std::vector<std::string> args = {"chessrec", "--script", "session.script", "--trace", "trace.txt"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  run.status = RunMain(args, nullptr);
  std::filesystem::current_path(old);
  KeepCopy(run.dir);
  return run;
}

}  // namespace chessrec::test
