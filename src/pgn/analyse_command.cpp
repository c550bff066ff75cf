/*
 * Reads the analysis options from the command line and runs one engine for a whole export.
 * TakeAnalyseOption fills AnalyseOptions argument by argument, and Start uses them to launch the
 * engine and make the annotator. Start must succeed before For, which hands out that same
 * annotator for each game. The game label and move count that For sets are shared with the
 * progress callback and Done.
 */
#include "pgn/analyse_command.h"

#include <charconv>
#include <iostream>

#include "engine/engine_path.h"

namespace chessrec::pgn {
namespace {

// How often a long run says how far it is.
constexpr int kProgressEvery = 10;

// The whole text must be a number from 1 up: "12" gives 12, but "12x", "0", an empty text or an
// overflow gives nullopt.
std::optional<long long> Positive(const char* text) {
  long long v = 0;
  const std::string_view t(text);
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size() || v < 1) return std::nullopt;
  return v;
}

}  // namespace

// Leaves i on the last argument taken: for "--depth 10" it ends on the 10, but a misused option
// leaves it unmoved.
bool TakeAnalyseOption(int argc, char** argv, int& i, AnalyseOptions& options, bool* bad) {
  const std::string arg = argv[i];
  if (arg == "--analyse") {
    options.wanted = true;
    return true;
  }
  static constexpr std::pair<const char*, engine::SearchLimit::Kind> kLimits[] = {
      {"--depth", engine::SearchLimit::Depth},
      {"--nodes", engine::SearchLimit::Nodes},
      {"--movetime", engine::SearchLimit::MoveTime}};
  for (const auto& [name, kind] : kLimits) {
    if (arg != name) continue;
    const std::optional<long long> v = i + 1 < argc ? Positive(argv[i + 1]) : std::nullopt;
    // One limit: --depth 10 --nodes 5000 asks for two things at once.
    if (!v || options.limitGiven) {
      *bad = true;
    } else {
      options.limit = {kind, *v};
      options.limitGiven = options.optionGiven = true;
      ++i;
    }
    return true;
  }
  if (arg == "--engine") {
    if (i + 1 >= argc || !*argv[i + 1] || !options.engine.empty()) {
      *bad = true;
    } else {
      options.engine = argv[++i];
      options.optionGiven = true;
    }
    return true;
  }
  return false;
}

std::optional<std::string> GameAnalysis::Start(const AnalyseOptions& options) {
  const engine::EngineChoice found = engine::FindEngine(options.engine);
  if (found.path.empty()) return found.error;
  engine_ = std::make_unique<engine::UciEngine>(found.path);
  if (auto e = engine_->Start(1)) return e;
  // The callback keeps this object's address, so the object must not be moved once started.
  annotator_ = std::make_unique<EngineAnnotator>(*engine_, options.limit, [this] {
    if (++moves_ % kProgressEvery == 0) std::cerr << "chessrec-pgn: " << game_ << ": " << moves_ << " moves\n";
  });
  return std::nullopt;
}

MoveAnnotator& GameAnalysis::For(const std::string& name, size_t number, size_t count) {
  game_ = count > 1 ? "game " + std::to_string(number) + " of " + std::to_string(count) + ", " + name : name;
  moves_ = 0;
  return *annotator_;
}

void GameAnalysis::Done() { std::cerr << "chessrec-pgn: " << game_ << ": analysed, " << moves_ << " moves\n"; }

}  // namespace chessrec::pgn
