#pragma once
// A UCI engine: the greeting, its options, the positions it is given and its searches. Every
// wait has a time limit; whatever goes wrong comes back as a message naming the engine, and the
// engine is ended, so the caller goes on without it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine_process.h"
#include "engine/uci_line.h"

namespace chessrec::engine {

struct EngineWaits {
  int replyMs = 10000;    // for an answer: "uciok", "readyok", the bestmove after "stop"
  int searchMs = 120000;  // for the next line while it searches to a depth or a number of nodes
};

struct SearchLimit {
  enum Kind { Depth, Nodes, MoveTime } kind = Depth;
  long long value = 12;
};

// What a search has found so far: the last info of its first line that had a score.
struct Analysis {
  int depth = 0;
  std::optional<Score> score;  // from the side to move
  std::vector<std::string> pv;
  std::string bestMove;  // when the search is done
  bool done = false;
};

class UciEngine {
 public:
  explicit UciEngine(std::string path, EngineWaits waits = {});
  UciEngine(const UciEngine&) = delete;
  UciEngine& operator=(const UciEngine&) = delete;

  // Starts the engine, greets it and sets its options. The error, naming the engine, on failure.
  std::optional<std::string> Start(int threads = 1, int hashMb = 16);
  // The name the engine gives itself, else its path.
  const std::string& Name() const { return name_; }
  const std::string& Path() const { return path_; }
  bool Running() const { return process_.Running(); }

  // Forgets what earlier searches taught it, and waits until it is ready.
  std::optional<std::string> NewGame();
  // Starts a search of fen after moves (coordinates); the last one is stopped first.
  std::optional<std::string> Go(const std::string& fen, const std::vector<std::string>& moves, SearchLimit limit);
  // Takes what the engine wrote within waitMs into analysis; true in *changed when it changed.
  std::optional<std::string> Poll(int waitMs, Analysis& analysis, bool* changed = nullptr);
  // Ends a search and waits for its bestmove.
  std::optional<std::string> Stop();
  // A whole search: Go, then Poll until its bestmove.
  std::optional<std::string> Search(const std::string& fen, const std::vector<std::string>& moves, SearchLimit limit,
                                    Analysis& analysis);
  bool Searching() const { return searching_; }
  // The pipe the engine writes to, for a host's wait; -1 when it is not running.
  int ReadFd() const { return process_.ReadFd(); }

 private:
  std::optional<std::string> Send(const std::string& line);
  // Reads lines until one of kind want, at most waitMs without a line; each info goes to onInfo.
  std::optional<std::string> WaitFor(UciKind want, const std::string& what, int waitMs, UciLine* got = nullptr);
  std::optional<std::string> Failure(EngineProcess::Read why, const std::string& line, const std::string& waitingFor);
  void Take(const UciLine& line, Analysis& analysis, bool* changed);

  std::string path_;
  std::string name_;
  EngineWaits waits_;
  EngineProcess process_;
  bool searching_ = false;
  int silence_ = 0;  // how long a search may say nothing
  long long quietSince_ = 0;
  int unknownRun_ = 0;
};

}  // namespace chessrec::engine
