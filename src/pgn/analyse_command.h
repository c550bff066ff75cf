#pragma once
// chessrec-pgn --analyse: the options that choose the engine and how far it searches, and the
// engine started for the export.
#include <memory>
#include <optional>
#include <string>

#include "engine/uci_engine.h"
#include "pgn/analysis.h"

namespace chessrec::pgn {

struct AnalyseOptions {
  bool wanted = false;  // --analyse
  bool optionGiven = false;
  bool limitGiven = false;
  std::string engine;  // --engine PATH
  engine::SearchLimit limit{engine::SearchLimit::Depth, 12};
};

// Takes argv[i] and its value when it is one of the options above: true when taken, false when
// it is none of them; *bad when it is one used wrongly.
bool TakeAnalyseOption(int argc, char** argv, int& i, AnalyseOptions& options, bool* bad);

// The engine for the export, with one thread so that a search by depth or nodes says the same on
// every run.
class GameAnalysis {
 public:
  // Why the engine cannot be had; nullopt once it has greeted.
  std::optional<std::string> Start(const AnalyseOptions& options);
  const std::string& EngineName() const { return engine_->Name(); }
  // The annotator for one game of count, named name; it tells standard error how far it is.
  MoveAnnotator& For(const std::string& name, size_t number, size_t count);
  // Ends the progress of the game last begun.
  void Done();

 private:
  std::unique_ptr<engine::UciEngine> engine_;
  std::unique_ptr<EngineAnnotator> annotator_;
  std::string game_;
  int moves_ = 0;
};

}  // namespace chessrec::pgn
