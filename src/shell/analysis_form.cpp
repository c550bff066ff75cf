#include "shell/analysis_form.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "display/panel.h"
#include "engine/engine_path.h"
#include "engine/score_text.h"
#include "input/move_entry.h"
#include "record/lines.h"
#include "rules/coordinate_moves.h"
#include "rules/shown_position.h"
#include "shell/program.h"

namespace chessrec {
namespace {

using Clock = std::chrono::steady_clock;

// The panel follows a thinking engine a few times a second, no more.
constexpr auto kShowEvery = std::chrono::milliseconds(250);
constexpr double kWakeSeconds = 0.25;
constexpr int kScriptDepth = 12;
constexpr int kWindowDepth = 30;
// More moves of the line than the rows can hold.
constexpr size_t kLineMoves = 40;

// Words wrapped into rows of the panel's width, a word too long for a row (a path) over several;
// what does not fit in the rows is left out.
std::vector<std::string> Rows(const std::vector<std::string>& units) {
  constexpr auto kWidth = static_cast<size_t>(kAnalysisCols);
  std::vector<std::string> rows;
  for (const std::string& u : units) {
    if (!rows.empty() && rows.back().size() + 1 + u.size() <= kWidth) {
      rows.back() += " " + u;
      continue;
    }
    for (size_t at = 0; at < u.size() && rows.size() < kAnalysisLineRows; at += kWidth) {
      rows.push_back(u.substr(at, kWidth));
    }
    if (rows.size() >= kAnalysisLineRows) break;
  }
  return rows;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    const size_t j = std::min(text.find(' ', i), text.size());
    if (j > i) words.push_back(text.substr(i, j - i));
    i = j + 1;
  }
  return words;
}

// The line in SAN, each move with its number where a reader needs one.
std::vector<std::string> LineUnits(const rules::Position& pos, const std::vector<std::string>& pv) {
  std::vector<std::string> units;
  bool white = pos.whiteToMove;
  int number = pos.fullmove;
  for (const std::string& san : rules::SanLine(pos, pv, kLineMoves)) {
    if (white) {
      units.push_back(std::to_string(number) + ". " + san);
    } else {
      units.push_back(units.empty() ? std::to_string(number) + "... " + san : san);
      ++number;
    }
    white = !white;
  }
  return units;
}

}  // namespace

int AnalysisForm::Depth() const {
  if (settings_.depth > 0) return settings_.depth;
  return settings_.settled ? kScriptDepth : kWindowDepth;
}

bool AnalysisForm::StartEngine(Program& p) {
  const engine::EngineChoice found = engine::FindEngine(settings_.engine);
  if (found.path.empty()) {
    Fail(p, found.error);
    return false;
  }
  engine_ = std::make_unique<engine::UciEngine>(found.path);
  // A script's answers are the same on every run only with one thread; the window may use more.
  const int threads =
      settings_.settled ? 1 : static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
  if (auto e = engine_->Start(threads, settings_.settled ? 16 : 64)) {
    Fail(p, *e);
    return false;
  }
  return true;
}

void AnalysisForm::Fail(Program& p, const std::string& why) {
  engine_.reset();
  failed_ = true;
  analysis_ = {};
  AnalysisRows& rows = p.panel().analysis;
  rows.eval = rows.depth = "-";
  rows.line = Rows(Words(why));
  ++rows.version;
  DrawPanel(p.m, p.panel(), p.game());
}

void AnalysisForm::Show(Program& p) {
  AnalysisRows& rows = p.panel().analysis;
  rows.eval = analysis_.score ? engine::ScoreText(engine::FromWhite(*analysis_.score, pos_.whiteToMove), true) : "-";
  rows.depth = analysis_.score ? std::to_string(analysis_.depth) : "-";
  rows.line = Rows(LineUnits(pos_, analysis_.pv));
  ++rows.version;
  unshown_ = false;
  shownAt_ = Clock::now();
  DrawPanel(p.m, p.panel(), p.game());
}

void AnalysisForm::Toggle(Program& p) {
  p.analysisPanel = !p.analysisPanel;
  BlankPanel(p.m);
  fen_.clear();
  failed_ = false;
  analysis_ = {};
  if (p.analysisPanel) return Follow(p);
  if (engine_ && engine_->Stop()) engine_.reset();
}

void AnalysisForm::Follow(Program& p) {
  if (!p.analysisPanel || failed_) return;
  const rules::Position pos = rules::ShownPosition(p.game());
  const std::string fen = rules::Fen(pos);
  if (fen != fen_) {
    fen_ = fen;
    pos_ = pos;
    analysis_ = {};
    if (const auto problem = rules::SetupProblem(pos)) {
      if (engine_ && engine_->Stop()) engine_.reset();
      AnalysisRows& rows = p.panel().analysis;
      rows.eval = rows.depth = "-";
      rows.line = Rows(Words("No position of chess: " + *problem));
      ++rows.version;
      DrawPanel(p.m, p.panel(), p.game());
      return;
    }
    if (!engine_ && !StartEngine(p)) return;
    const engine::SearchLimit limit{engine::SearchLimit::Depth, Depth()};
    if (settings_.settled) {
      // A fresh game each time: the answer does not hang on what was searched before.
      auto e = engine_->NewGame();
      if (!e) e = engine_->Search(fen, {}, limit, analysis_);
      if (e) return Fail(p, *e);
      return Show(p);
    }
    if (auto e = engine_->Go(fen, {}, limit)) return Fail(p, *e);
    Show(p);
  }
  if (!engine_ || settings_.settled) return;
  if (engine_->Searching()) {
    bool changed = false;
    if (auto e = engine_->Poll(0, analysis_, &changed)) return Fail(p, *e);
    unshown_ = unshown_ || changed;
  }
  if (unshown_ && (analysis_.done || Clock::now() - shownAt_ >= kShowEvery)) Show(p);
  // The engine's next word is looked for a few times a second while it thinks, never after.
  if (engine_->Searching() || unshown_) p.m.WakeAt(std::fmod(p.m.host().TimeOfDay() + kWakeSeconds, 86400.0));
}

void AnalysisForm::RecordLine(Program& p) {
  if (!p.analysisPanel || analysis_.pv.empty() || fen_ != rules::Fen(rules::ShownPosition(p.game()))) {
    p.m.Bell();
    return;
  }
  const std::vector<std::string> line = analysis_.pv;
  RecordNewLine(p.game());
  PlayTypedMoves(p.m, p.errors(), p.picture(), p.panel(), p.pointer(), p.game(), line);
}

}  // namespace chessrec
