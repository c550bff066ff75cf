#pragma once
// The analysis form of the panel (A): an engine's evaluation and best line of the position
// shown, following every move, step and line change while the form is open; E records the line
// as a new variation, as V and the line's moves typed would.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "engine/uci_engine.h"
#include "rules/chess_rules.h"

namespace chessrec {

struct Program;

struct AnalysisSettings {
  std::string engine;  // --engine PATH; else CHESSREC_ENGINE, else stockfish
  int depth = 0;       // --engine-depth N; 0: 12 in a script, deeper in the window
  // A script: each answer is complete before the next step, so a run shows the same every time.
  bool settled = false;
};

class AnalysisForm {
 public:
  void Configure(AnalysisSettings settings) { settings_ = std::move(settings); }
  // A: opens the form, or leaves it and stops the engine.
  void Toggle(Program& p);
  // Every turn of the main loop: a new position is searched, and what the engine found shown, at
  // most a few times a second.
  void Follow(Program& p);
  // E: the engine's line as a new variation from the position shown.
  void RecordLine(Program& p);
  // What the engine has said of the position shown (its line is what E records).
  const engine::Analysis& analysis() const { return analysis_; }

 private:
  bool StartEngine(Program& p);
  void Fail(Program& p, const std::string& why);
  void Show(Program& p);
  int Depth() const;

  AnalysisSettings settings_;
  std::unique_ptr<engine::UciEngine> engine_;
  bool failed_ = false;  // until the form is opened again
  std::string fen_;      // of the position analysed
  rules::Position pos_;
  engine::Analysis analysis_;
  bool unshown_ = false;  // the engine said more than is shown
  std::chrono::steady_clock::time_point shownAt_{};
};

}  // namespace chessrec
