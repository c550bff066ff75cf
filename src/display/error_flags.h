#pragma once
// The flags the run-time error handler raises, and what is being written meanwhile.
#include <cstdint>

#include "platform/errors.h"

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

// The flag the handler raises for a code, or null.
constexpr int16_t ErrorFlags::*RaisedFlag(int code) {
  switch (code) {
    case kFileNotFound: return &ErrorFlags::fileNotFoundFlag;
    case kBadFileName: return &ErrorFlags::badFileNameFlag;
    case kDeviceUnavailable: return &ErrorFlags::deviceUnavailableFlag;
    case kFileAccessError: return &ErrorFlags::fileAccessFlag;
    case kPathNotFound: return &ErrorFlags::pathNotFoundFlag;
    default: return nullptr;
  }
}

}  // namespace chessrec
