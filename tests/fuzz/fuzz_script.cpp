// Arbitrary text as a script: it is read into steps or refused with a message naming its line;
// every step read lies within what the host can carry out.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/script_host.h"

using chessrec::ScriptStep;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<ScriptStep> steps;
  auto err = chessrec::ParseScript(in, steps);
  if (err && err->rfind("script line ", 0) != 0) std::abort();
  for (const ScriptStep& s : steps) {
    if (s.line < 1) std::abort();
    switch (s.kind) {
      case ScriptStep::Mouse:
        if (s.x < 0 || s.x > 639 || s.y < 0 || s.y > 199 || s.ms < 0) std::abort();
        break;
      case ScriptStep::Key:
        if (s.key.empty() || s.key.size() > 2 || (s.key.size() == 2 && s.key[0] != '\0')) std::abort();
        break;
      case ScriptStep::Wait:
        if (s.ms < 0) std::abort();
        break;
      case ScriptStep::Clock:
        if (!(s.seconds >= 0 && s.seconds < 86400)) std::abort();
        break;
      case ScriptStep::Shot:
      case ScriptStep::Text:
        if (s.file.empty()) std::abort();
        break;
      case ScriptStep::Fault:
        if (s.code <= 0 || s.code > 32767) std::abort();
        break;
      case ScriptStep::Setting:
        if (!chessrec::SettingKeyAllowed(s.key)) std::abort();
        break;
      default: break;
    }
  }
  return 0;
}
