// Opens the notes of a position whose file is made of the input, types keys, and leaves.
//
// Input: one byte n, then n & 63 keys (0xF0 up arrow, 0xF1 down arrow, other bytes as they
// are), then the notes file.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "files/notes.h"
#include "fuzz_env.h"
#include "platform/errors.h"
#include "platform/keyboard.h"

using namespace chessrec;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::size_t keys = data[0] & 63;
  ++data;
  --size;
  if (keys > size) keys = size;

  fuzz::Session s;
  Program& p = *s.p;
  p.gameName = "KINGS.HBD";
  s.host.keys.clear();
  for (std::size_t i = 0; i < keys; ++i) {
    const uint8_t b = data[i];
    if (b == 0xF0) {
      s.host.keys.push_back(ExtendedKey(kScanUp));
    } else if (b == 0xF1) {
      s.host.keys.push_back(ExtendedKey(kScanDown));
    } else {
      s.host.keys.emplace_back(1, static_cast<char>(b));
    }
  }
  s.host.keys.emplace_back(1, '\x11');  // Ctrl+Q
  const std::size_t fileSize = size - keys;
  s.Write("KINGS/TXT00000.DAT", data + keys, fileSize);
  try {
    EditPositionNotes(p.m, p.session(), p.errors(), p.panel(), p.game());
  } catch (const ProgramExit&) {
  }
  // A visit stores no line beyond the 100 blank ones after the file's own.
  std::error_code ec;
  const auto after = std::filesystem::file_size(fuzz::Folder() / "KINGS" / "TXT00000.DAT", ec);
  const std::size_t records = fileSize / 16 < 24 ? 24 : fileSize / 16;
  if (!ec && after > fileSize && after > (records + 100) * 16) __builtin_trap();
  return 0;
}
