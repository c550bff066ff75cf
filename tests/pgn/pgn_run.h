#pragma once
// Running chessrec-pgn (and other programs) in a scratch directory of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace chessrec::pgntest {

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Single quotes around every argument: the tests' names hold no quote.
inline std::string Quote(const std::string& arg) { return "'" + arg + "'"; }

class ScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "chessrec-pgn-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  RunResult Command(const std::string& program, const std::vector<std::string>& args) const {
    std::string cmd = "cd " + Quote(dir_.string()) + " && " + Quote(program);
    for (const std::string& a : args) cmd += " " + Quote(a);
    cmd += " >" + Quote((dir_ / ".out").string()) + " 2>" + Quote((dir_ / ".err").string());
    RunResult run;
    const int raw = std::system(cmd.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadText(dir_ / ".out");
    run.err = ReadText(dir_ / ".err");
    std::filesystem::remove(dir_ / ".out");
    std::filesystem::remove(dir_ / ".err");
    return run;
  }

  RunResult Pgn(const std::vector<std::string>& args) const { return Command(CHESSREC_PGN_EXE, args); }

#ifdef CHESSREC_CHESSOPS_DIR
  // The game tree chessops reads from a PGN file here; the run must succeed.
  std::string Chessops(const std::string& pgnFile) const {
    namespace fs = std::filesystem;
    const fs::path chessops = CHESSREC_CHESSOPS_DIR;
    if (!fs::exists(chessops / "node_modules" / "chessops" / "package.json")) {
      ADD_FAILURE() << "chessops is not installed in " << chessops
                    << ": the ctest fixture pgn_chessops_setup (tests/pgn/setup.sh) installs it";
      return "";
    }
    // The script imports chessops from a node_modules beside it; each test has its own copy.
    if (!fs::exists(dir_ / "node_modules")) {
      fs::create_directory_symlink(chessops / "node_modules", dir_ / "node_modules");
    }
    fs::copy_file(CHESSREC_PGN_CHECK, dir_ / "check_pgn.mjs", fs::copy_options::overwrite_existing);
    const RunResult node = Command(CHESSREC_NODE, {(dir_ / "check_pgn.mjs").string(), (dir_ / pgnFile).string()});
    EXPECT_EQ(node.status, 0) << node.out << node.err << "\n" << ReadText(dir_ / pgnFile);
    return node.out;
  }
#endif

  std::filesystem::path dir_;
};

}  // namespace chessrec::pgntest
