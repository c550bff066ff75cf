// Arbitrary bytes as a picture file: loaded into each kind of buffer the program has and drawn
// where the program draws, so a damaged file can only be refused, never read or drawn past an end.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "display/pictures.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "shell/program.h"

namespace {

using namespace chessrec;

// Virtual clock; the handler's waits pass without keys, and a program that never returns is cut.
class FuzzHost : public Host {
 public:
  void Pump(Machine&) override {
    ++ms;
    if (++pumps > 2'000'000) throw FatalError("fuzz host: no return");
  }
  double TimeOfDay() override { return static_cast<double>((36000000 + ms) % 86400000) / 1000.0; }
  long long ms = 0, pumps = 0;
};

struct Where {
  int x, y;
};
// The board's origin, a piece's place on a square, a mark on the top rank (outside the window),
// the right end of the window, and the bottom right corner.
constexpr Where kPlaces[] = {{0, 0}, {19, 150}, {370, -5}, {440, 175}, {479, 198}};

std::filesystem::path Folder() {
  static const std::filesystem::path dir = [] {
    char tmpl[] = "/tmp/chessrec-fuzz-picture-XXXXXX";
    std::filesystem::path d = ::mkdtemp(tmpl);
    std::filesystem::current_path(d);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Folder();
  if (size < 1) return 0;
  const uint8_t choice = data[0];
  {
    std::ofstream out("WQUEEN.GRH", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  FuzzHost host;
  Machine machine(host);
  auto p = std::make_unique<Program>(machine);
  machine.screen().SetGraphicsMode();
  machine.screen().SetBoardWindow(0, 0, 480, 199);
  ImageBuffer* buffers[] = {&p->boardImage, &p->pieceImages[kImgWQ], &p->pieceImages[kImgWP], &p->markImage};
  ImageBuffer& buffer = *buffers[choice % 4];
  const Where at = kPlaces[(choice / 4) % 5];
  try {
    LoadImageFile(machine, p->errors(), "wqueen.grh", buffer);
    DrawImage(machine, p->errors(), at.x, at.y, buffer);
    // Drawn twice, exclusive-or leaves the screen as it was.
    DrawImage(machine, p->errors(), at.x, at.y, buffer);
    ImageBuffer shown(Surface::kCaptureBytes);
    machine.screen().CaptureScreen(shown);
    for (std::size_t i = 4; i < Surface::kCaptureBytes; ++i)
      if (shown.data()[i] != 0) std::abort();
  } catch (const ProgramExit&) {
  }
  return 0;
}
