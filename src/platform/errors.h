#pragma once
// The two ways out of the program that unwind to the entry point.
#include <stdexcept>
#include <string>

namespace chessrec {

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
