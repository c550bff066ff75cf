// Arbitrary bytes as the help file, scrolled through by the arrows: the viewer must show what it
// can and give back the board screen on Q, whatever the file holds.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "input/help_viewer.h"
#include "platform/errors.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "shell/program.h"

namespace {

using namespace chessrec;

class FuzzHost : public Host {
 public:
  void Pump(Machine& m) override {
    ++ms;
    if (++pumps > 5'000'000) throw FatalError("fuzz host: no return");
    if (m.keys().empty() && !keys.empty()) {
      m.keys().Push(keys.front());
      keys.pop_front();
    }
  }
  double TimeOfDay() override { return static_cast<double>((36000000 + ms) % 86400000) / 1000.0; }
  long long ms = 0, pumps = 0;
  std::deque<std::string> keys;
};

void Folder() {
  static const bool done = [] {
    char tmpl[] = "/tmp/chessrec-fuzz-help-XXXXXX";
    std::filesystem::current_path(::mkdtemp(tmpl));
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Folder();
  if (size < 2) return 0;
  // The first two bytes say how far down and back up the reader goes: past the 1000 lines the
  // viewer holds, and back to the top.
  const int downs = data[0] * 5;
  const int ups = data[1] * 5;
  {
    std::ofstream out("NOTE.HLP", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 2), static_cast<std::streamsize>(size - 2));
  }
  FuzzHost host;
  for (int i = 0; i < downs; ++i) host.keys.push_back(ExtendedKey(kScanDown));
  for (int i = 0; i < ups; ++i) host.keys.push_back(ExtendedKey(kScanUp));
  host.keys.push_back("q");
  Machine machine(host);
  auto p = std::make_unique<Program>(machine);
  Surface& s = machine.screen();
  s.SetGraphicsMode();
  s.SetBoardWindow(0, 0, 480, 199);
  s.MoveTextCursor(1, 62);
  s.PrintText("Curr Linenum:", true);
  ImageBuffer before(kScreenSaveBytes);
  s.CaptureScreen(before);
  try {
    ShowHelp(machine, p->errors());
  } catch (const ProgramExit&) {
  }
  // Back on the board screen with every pixel and every cell as before.
  ImageBuffer after(kScreenSaveBytes);
  s.CaptureScreen(after);
  if (s.mode() != DisplayMode::Graphics) std::abort();
  for (std::size_t i = 0; i < Surface::kCaptureBytes; ++i)
    if (before.data()[i] != after.data()[i]) std::abort();
  if (!host.keys.empty()) std::abort();
  return 0;
}
