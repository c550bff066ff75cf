#pragma once
// An engine as a child process spoken to through two pipes, line by line. No shell comes in
// between; the child ends with the process that started it however that ends, and with this
// object at the latest.
#include <sys/types.h>
#include <csignal>
#include <optional>
#include <string>

namespace chessrec::engine {

class EngineProcess {
 public:
  EngineProcess() = default;
  ~EngineProcess();
  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;

  // Why the program cannot be started; nullopt once it runs.
  std::optional<std::string> Start(const std::string& path);
  // Writes a line whole within waitMs; false when the engine is gone or takes nothing.
  bool WriteLine(const std::string& line, int waitMs);

  enum class Read { Line, Nothing, Ended, Nonsense };
  // The next line, waiting at most waitMs (0: only what is there). Nonsense: bytes no text
  // holds, or a line too long to be one.
  Read ReadLine(std::string& line, int waitMs);
  // How the child ended, in words, once ReadLine said Ended: "exit status 1".
  std::string HowEnded();
  // Ends the child (a quit first, then a kill) and reaps it.
  void Kill();

  int ReadFd() const { return out_; }
  bool Running() const { return pid_ > 0; }

 private:
  bool TakeLine(std::string& line);

  pid_t pid_ = -1;
  int in_ = -1;   // the engine's standard input
  int out_ = -1;  // its standard output
  std::string buffer_;
  bool bad_ = false;
  int status_ = 0;
  bool reaped_ = false;
  struct sigaction oldPipe_ {};
};

}  // namespace chessrec::engine
