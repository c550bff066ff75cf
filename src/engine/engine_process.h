#pragma once
// An engine spoken to line by line: a child process through two pipes, no shell in between, that
// ends with the process that started it however that ends, and with this object at the latest;
// in the page a Web Worker, whose messages are its lines.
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

  // Why the program (in the page: the worker's script) cannot be started; nullopt once it runs.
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

  // The pipe it writes to, for a host's wait; -1 when there is none.
  int ReadFd() const;
  bool Running() const;

 private:
  bool TakeLine(std::string& line);
  // Moves what the engine wrote into buffer_; false when nothing came and it has not ended.
  bool Pull();
  // Waits at most ms for the engine to write or end.
  void Await(int ms);

  std::string buffer_;
  bool bad_ = false;
  bool ended_ = false;  // its output is closed: what is in buffer_ is all there is
#ifdef __EMSCRIPTEN__
  int worker_ = 0;
#else
  pid_t pid_ = -1;
  int in_ = -1;   // the engine's standard input
  int out_ = -1;  // its standard output
  int status_ = 0;
  bool reaped_ = false;
  struct sigaction oldPipe_ {};
#endif
};

}  // namespace chessrec::engine
