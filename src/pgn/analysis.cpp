#include "pgn/analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/score_text.h"
#include "rules/coordinate_moves.h"

namespace chessrec::pgn {
namespace {

// The moves of the engine's line written as a variation.
constexpr size_t kLineMoves = 6;

double RawChances(double cp) { return 2.0 / (1.0 + std::exp(-0.00368208 * cp)) - 1.0; }

}  // namespace

double WinningChances(const engine::Score& s) {
  if (!s.mate) return RawChances(std::clamp(s.value, -1000, 1000));
  // A mate counts as more than any number of pawns, a near one more than a far one; mate in
  // none is the side to move mated.
  const double cp = (21 - std::min(10, std::abs(s.value))) * 100.0;
  return RawChances(s.value > 0 ? cp : -cp);
}

std::string JudgementNag(double drop) {
  if (drop >= 0.3) return "$4";
  if (drop >= 0.2) return "$2";
  if (drop >= 0.1) return "$6";
  return "";
}

std::optional<std::string> EngineAnnotator::Analyse(const Position& pos, const engine::Analysis*& out) {
  const std::string fen = Fen(pos);
  auto it = seen_.find(fen);
  if (it == seen_.end()) {
    engine::Analysis a;
    if (auto e = engine_.NewGame()) return e;
    if (auto e = engine_.Search(fen, {}, limit_, a)) return e;
    if (!a.score) return "the engine " + engine_.Path() + " gave no score for " + fen;
    it = seen_.emplace(fen, std::move(a)).first;
  }
  out = &it->second;
  return std::nullopt;
}

std::optional<std::string> EngineAnnotator::Annotate(const Position& before, const ChessMove& move,
                                                     const Position& after, MoveNotes& notes) {
  const engine::Analysis* was = nullptr;
  const engine::Analysis* now = nullptr;
  if (auto e = Analyse(before, was)) return e;
  if (auto e = Analyse(after, now)) return e;
  notes.comment = "[%eval " + engine::ScoreText(engine::FromWhite(*now->score, after.whiteToMove), false) + "]";
  // Both from the mover's side: after the move the other side is to move.
  const double drop = WinningChances(*was->score) + WinningChances(*now->score);
  notes.nag = JudgementNag(drop);
  if ((notes.nag == "$2" || notes.nag == "$4") && !was->pv.empty() && was->pv.front() != rules::Coordinates(move)) {
    notes.instead = rules::SanLine(before, was->pv, kLineMoves);
  }
  if (progress_) progress_();
  return std::nullopt;
}

}  // namespace chessrec::pgn
