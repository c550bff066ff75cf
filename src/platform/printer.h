#pragma once
// The printer on the first port. Lines go to a file or device (appended), to a command's input
// ("|COMMAND", run without a shell, one job per listing), or to the system spooler (lp).
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace chessrec {

class PrintJob;

class Printer {
 public:
  Printer();
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  void SetDestination(std::string destination) { destination_ = std::move(destination); }
  const std::string& destination() const { return destination_; }
  // False when no destination was given and the spooler is not installed.
  bool Available() const;
  // A job that takes nothing for this long is a device timeout.
  void SetTimeout(double seconds) { timeoutSeconds_ = seconds; }
  // One printed line. 0, or the error code: kDeviceUnavailable, kDiskFull, kDeviceIoError.
  // taken: the lines the destination has taken by now.
  int PrintLine(const std::string& line, std::vector<std::string>& taken);
  // The listing is over: a job for a command or the spooler goes out now; busy is called
  // while it runs. taken: the job's lines, once the command has read them all and succeeded.
  // After a timeout the command is kept for the retry, which goes on where it stopped.
  int Finish(const std::function<void()>& busy, std::vector<std::string>& taken);

 private:
  std::string destination_;
  std::vector<std::string> job_;
  std::unique_ptr<PrintJob> running_;
  double timeoutSeconds_ = 15;
};

// Pads a printed line with blanks to print column col (from 1), as the printer's tab does.
void PrinterTab(std::string& line, int col);

}  // namespace chessrec
