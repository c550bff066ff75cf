#pragma once
// A fresh program per input, on the test host, with a folder of its own for the files.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "shell/program.h"
#include "shell/startup.h"
#include "test_rig.h"

namespace chessrec::fuzz {

inline const std::filesystem::path& Folder() {
  static const std::filesystem::path dir = [] {
    char tmpl[] = "/tmp/chessrec-fuzz-XXXXXX";
    return std::filesystem::path(::mkdtemp(tmpl));
  }();
  return dir;
}

struct Session {
  Session() : machine(host), p(std::make_unique<Program>(machine)) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(Folder())) std::filesystem::remove_all(e.path(), ec);
    machine.games() = DosFolder(Folder());
    machine.SetDataFolders({CHESSREC_TEST_DATA_DIR});
    machine.screen().SetGraphicsMode();
    machine.screen().SetBoardWindow(0, 0, 480, 199);
    // A dialogue still waiting when the keys run out is a fault of the target, not a finding.
    host.pumpLimit = 5'000'000;
    NewGame(*p);
  }
  void Write(const std::string& name, const uint8_t* data, std::size_t size) const {
    std::filesystem::create_directories((Folder() / name).parent_path());
    std::ofstream(Folder() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  void Keys(const std::string& k, int times = 1) {
    host.keys.clear();
    for (int i = 0; i < times; ++i) host.keys.push_back(k);
  }

  test::ManualHost host;
  Machine machine;
  std::unique_ptr<Program> p;
};

}  // namespace chessrec::fuzz
