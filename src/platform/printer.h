#pragma once
// The printer on the first port. Lines go to a file or device (appended), to a command's input
// ("|COMMAND", run without a shell, one job per listing), or to the system spooler (lp).
#include <string>

namespace chessrec {

class Printer {
 public:
  void SetDestination(std::string destination) { destination_ = std::move(destination); }
  const std::string& destination() const { return destination_; }
  // One printed line. 0, or the error code: 68 device unavailable, 61 disk full, 57 I/O error.
  int PrintLine(const std::string& line);
  // The listing is over: a job for a command or the spooler goes out now.
  int Finish();

 private:
  std::string destination_;
  std::string job_;
};

// Pads a printed line with blanks to print column col (from 1), as the printer's tab does.
void PrinterTab(std::string& line, int col);

}  // namespace chessrec
