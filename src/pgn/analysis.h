#pragma once
// Games annotated by an engine: the evaluation after every move, the NAGs of inaccuracies,
// mistakes and blunders by the winning chances the move gave away, and the engine's better line
// after each mistake and blunder.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/uci_engine.h"
#include "pgn/exporter.h"

namespace chessrec::pgn {

// The side to move's chances, -1 (lost) to 1 (won), of a score from its side.
double WinningChances(const engine::Score& fromSideToMove);
// "$6", "$2", "$4" for a drop in the mover's chances (before minus after the move), or "".
std::string JudgementNag(double drop);

class EngineAnnotator : public MoveAnnotator {
 public:
  // progress is told of every move annotated.
  EngineAnnotator(engine::UciEngine& engine, engine::SearchLimit limit, std::function<void()> progress = {})
      : engine_(engine), limit_(limit), progress_(std::move(progress)) {}
  std::optional<std::string> Annotate(const Position& before, const ChessMove& move, const Position& after,
                                      MoveNotes& notes) override;

 private:
  // The engine's analysis of pos, searched once: every search starts from a fresh game, so it
  // says the same whatever came before.
  std::optional<std::string> Analyse(const Position& pos, const engine::Analysis*& out);

  engine::UciEngine& engine_;
  engine::SearchLimit limit_;
  std::function<void()> progress_;
  std::map<std::string, engine::Analysis> seen_;
};

}  // namespace chessrec::pgn
