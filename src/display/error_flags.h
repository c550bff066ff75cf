#pragma once
// The flags the run-time error handler raises, and what is being written meanwhile.
#include <cstdint>

namespace chessrec {

struct ErrorFlags {
  int16_t fileNotFoundFlag = 0;
  int16_t badFileNameFlag = 0;
  int16_t fileAccessFlag = 0;
  int16_t pathNotFoundFlag = 0;
  int16_t deviceUnavailableFlag = 0;
  bool inErrorHandler = false;
  // What is being written while a full disk must not end the program ("game", "note",
  // "listing"), or null, and what its loss is called ("saved", "printed").
  const char* writing = nullptr;
  const char* writingLost = "saved";
};

}  // namespace chessrec
