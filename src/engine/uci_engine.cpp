/*
 * Speaks the UCI protocol with an engine process: greeting, options, positions and searches.
 * Commands leave through Send; answers come back through WaitFor, which blocks for one kind of
 * line, or through Poll, which feeds a running search into an Analysis by way of Take. searching_
 * ties these together: Go sets it, and a bestmove or a failure clears it. Start has to come first,
 * since Send refuses when no process runs. Errors are returned as text, and one met while talking
 * to the engine also kills the process.
 */
#include "engine/uci_engine.h"

#include <chrono>

namespace chessrec::engine {
namespace {

// Lines in a row the protocol does not know: a greeting has a few, an engine speaking something
// else has many.
constexpr int kMostUnknown = 200;

long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string Seconds(int ms) {
  if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
  return std::to_string(ms) + " ms";
}

// Makes a line fit for a message: 60 bytes at most, then "...", with a question mark for each
// control or non-ASCII byte, so a cut inside a UTF-8 character leaves nothing broken.
std::string Shown(const std::string& line) {
  std::string out;
  for (char c : line.substr(0, 60)) {
    const auto u = static_cast<unsigned char>(c);
    out += u < 0x20 || u >= 0x7f ? '?' : c;
  }
  return line.size() > 60 ? out + "..." : out;
}

std::string Within(const char* answer, int ms) { return std::string("\"") + answer + "\" within " + Seconds(ms); }

}  // namespace

UciEngine::UciEngine(std::string path, EngineWaits waits) : path_(std::move(path)), name_(path_), waits_(waits) {}

// Order matters: HowEnded reads the exit state that Kill clears, so the message is built before
// the process is killed.
std::optional<std::string> UciEngine::Failure(EngineProcess::Read why, const std::string& line,
                                              const std::string& waitingFor) {
  std::string message = "the engine " + path_ + " ";
  switch (why) {
    case EngineProcess::Read::Ended: message += "has ended (" + process_.HowEnded() + ")"; break;
    case EngineProcess::Read::Nothing: message += "does not answer (no " + waitingFor + ")"; break;
    case EngineProcess::Read::Nonsense:
    case EngineProcess::Read::Line: message += "does not speak UCI: it wrote \"" + Shown(line) + "\""; break;
  }
  process_.Kill();
  searching_ = false;
  return message;
}

std::optional<std::string> UciEngine::Send(const std::string& line) {
  if (!process_.Running()) return "the engine " + path_ + " is not running";
  if (process_.WriteLine(line, waits_.replyMs)) return std::nullopt;
  std::string unused;
  // A failed write does not say why; a read without waiting tells an engine that has ended from
  // one that is stuck.
  if (process_.ReadLine(unused, 0) == EngineProcess::Read::Ended) return Failure(EngineProcess::Read::Ended, "", "");
  process_.Kill();
  searching_ = false;
  return "the engine " + path_ + " takes no input";
}

std::optional<std::string> UciEngine::WaitFor(UciKind want, const std::string& what, int waitMs, UciLine* got) {
  std::string text;
  // The answer within the time, however much else comes before it.
  const long long end = NowMs() + waitMs;
  for (;;) {
    const long long left = end - NowMs();
    if (left < 0) return Failure(EngineProcess::Read::Nothing, text, what);
    const EngineProcess::Read r = process_.ReadLine(text, static_cast<int>(left));
    if (r != EngineProcess::Read::Line) return Failure(r, text, what);
    const UciLine line = ReadUciLine(text);
    if (line.kind == UciKind::Unknown) {
      // 200 unknown lines in a row are allowed and the 201st fails. The count runs on between
      // WaitFor and Poll; blank lines here neither raise nor reset it.
      if (++unknownRun_ > kMostUnknown) return Failure(EngineProcess::Read::Nonsense, text, what);
    } else if (line.kind != UciKind::Empty) {
      unknownRun_ = 0;
    }
    if (line.kind == UciKind::IdName && !line.text.empty()) name_ = line.text;
    // Lines of another kind are passed over, so infos written between "stop" and its bestmove
    // reach no Analysis.
    if (line.kind == want) {
      if (got) *got = line;
      return std::nullopt;
    }
  }
}

std::optional<std::string> UciEngine::Start(int threads, int hashMb) {
  if (auto why = process_.Start(path_)) return "the engine " + path_ + " cannot be started: " + *why;
  if (auto e = Send("uci")) return e;
  if (auto e = WaitFor(UciKind::UciOk, Within("uciok", waits_.replyMs), waits_.replyMs)) return e;
  // The options follow uciok, as the protocol has it, and the isready in NewGame makes sure the
  // engine has got through them.
  if (auto e = Send("setoption name Threads value " + std::to_string(threads))) return e;
  if (auto e = Send("setoption name Hash value " + std::to_string(hashMb))) return e;
  return NewGame();
}

std::optional<std::string> UciEngine::NewGame() {
  if (searching_) {
    if (auto e = Stop()) return e;
  }
  if (auto e = Send("ucinewgame")) return e;
  if (auto e = Send("isready")) return e;
  return WaitFor(UciKind::ReadyOk, Within("readyok", waits_.replyMs), waits_.replyMs);
}

std::optional<std::string> UciEngine::Go(const std::string& fen, const std::vector<std::string>& moves,
                                         SearchLimit limit) {
  if (searching_) {
    if (auto e = Stop()) return e;
  }
  std::string position = "position fen " + fen;
  if (!moves.empty()) {
    position += " moves";
    for (const std::string& m : moves) position += " " + m;
  }
  if (auto e = Send(position)) return e;
  // Indexed by limit.kind, so the words must keep the order of SearchLimit::Kind.
  static constexpr const char* kWords[] = {"depth", "nodes", "movetime"};
  if (auto e = Send(std::string("go ") + kWords[limit.kind] + " " + std::to_string(limit.value))) return e;
  searching_ = true;
  // A timed search may be quiet for its own time plus the reply time: movetime 5000 with replyMs
  // 10000 gives 15000 ms.
  silence_ = limit.kind == SearchLimit::MoveTime ? static_cast<int>(limit.value) + waits_.replyMs : waits_.searchMs;
  quietSince_ = NowMs();
  return std::nullopt;
}

void UciEngine::Take(const UciLine& line, Analysis& analysis, bool* changed) {
  if (line.kind == UciKind::BestMove) {
    analysis.bestMove = line.bestMove;
    analysis.done = true;
    searching_ = false;
    if (changed) *changed = true;
    return;
  }
  if (line.kind != UciKind::Info) return;
  const UciInfo& info = line.info;
  // Only the first of several lines, and only a full one: a bound is no evaluation.
  if (info.multipv.value_or(1) != 1 || !info.score) return;
  // A bound is taken only while analysis has no score; after that only exact scores replace it.
  if (info.score->bound != Bound::Exact && analysis.score) return;
  analysis.depth = info.depth.value_or(analysis.depth);
  analysis.score = info.score;
  // A mated side has no line to show.
  if (!info.pv.empty() || info.depth.value_or(1) == 0) analysis.pv = info.pv;
  if (changed) *changed = true;
}

std::optional<std::string> UciEngine::Poll(int waitMs, Analysis& analysis, bool* changed) {
  if (changed) *changed = false;
  if (!searching_) return std::nullopt;
  std::string text;
  // What comes within the wait, and no more: an engine that never stops writing cannot hold the
  // caller.
  const long long end = NowMs() + waitMs;
  // The first read may wait waitMs; the later ones take just what is already there.
  for (int wait = waitMs; searching_ && NowMs() <= end; wait = 0) {
    const EngineProcess::Read r = process_.ReadLine(text, wait);
    if (r == EngineProcess::Read::Nothing) {
      // Silence is measured from the last line, or from Go, across calls of Poll, so short waits
      // add up: with silence_ at 120000, polls of 50 ms fail after two minutes without a line.
      if (NowMs() - quietSince_ > silence_)
        return Failure(r, text, "line within " + Seconds(silence_) + " of a search");
      return std::nullopt;
    }
    if (r != EngineProcess::Read::Line) return Failure(r, text, "bestmove");
    quietSince_ = NowMs();
    const UciLine line = ReadUciLine(text);
    if (line.kind == UciKind::Unknown && ++unknownRun_ > kMostUnknown) {
      return Failure(EngineProcess::Read::Nonsense, text, "bestmove");
    }
    if (line.kind != UciKind::Unknown) unknownRun_ = 0;
    Take(line, analysis, changed);
  }
  return std::nullopt;
}

std::optional<std::string> UciEngine::Stop() {
  if (!searching_) return std::nullopt;
  if (auto e = Send("stop")) return e;
  if (auto e = WaitFor(UciKind::BestMove, Within("bestmove", waits_.replyMs) + " of \"stop\"", waits_.replyMs)) {
    return e;
  }
  searching_ = false;
  return std::nullopt;
}

std::optional<std::string> UciEngine::Search(const std::string& fen, const std::vector<std::string>& moves,
                                             SearchLimit limit, Analysis& analysis) {
  analysis = Analysis{};
  if (auto e = Go(fen, moves, limit)) return e;
  // Poll returns without error when its wait runs out, so the loop goes on until Take clears
  // searching_ on a bestmove or Poll reports a failure.
  while (searching_) {
    if (auto e = Poll(waits_.replyMs, analysis)) return e;
  }
  return std::nullopt;
}

}  // namespace chessrec::engine
