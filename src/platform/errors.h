#pragma once
// The codes of the run-time errors, as the machine's operations return them (0: none), and the
// two ways out of the program that unwind to the entry point.
#include <stdexcept>
#include <string>

namespace chessrec {

inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kOutOfStringSpace = 14;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kBadFileNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kBadFileName = 64;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMediaError = 72;
inline constexpr int kFileAccessError = 75;
inline constexpr int kPathNotFound = 76;

// The disk takes no more: a write cannot go on, however often it is tried.
constexpr bool DiskGivesOut(int code) { return code == kDiskFull || code == kDiskMediaError; }

// The program ends in order with this status (exit after "N", an error row that ends, the
// window closed, the script run out).
struct ProgramExit {
  int status = 0;
  // The end was not the user's choice (an error row, the window closed, a signal): a game
  // with unsaved moves is kept as the recovery game first.
  bool keepGame = false;
};

// A failure nothing handles: the program stops with the fatal report.
class FatalError : public std::runtime_error {
 public:
  explicit FatalError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace chessrec
