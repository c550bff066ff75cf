#include "movelist/move_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <type_traits>

#include "chess/square.h"
#include "platform/keyboard.h"
#include "record/stepping.h"
#include "rules/chess_rules.h"
#include "rules/move_rules.h"
#include "rules/shown_position.h"

namespace chessrec {
namespace {

using rules::ChessMove;

const std::string kLineUpKey = ExtendedKey(kScanUp);
const std::string kLineDownKey = ExtendedKey(kScanDown);

bool InStore(int i) { return i >= 0 && i < kNodeCount - 1; }

// A line's moves from its first, by their links, never leaving the line nor going round.
std::vector<int16_t> ChainOf(const Game& g, int line) {
  std::vector<int16_t> chain;
  int i = FirstMoveOfLine(g, g, line);
  std::set<int> seen;
  while (InStore(i) && g.nodes[i].lineNum == line && seen.insert(i).second) {
    chain.push_back(static_cast<int16_t>(i));
    i = g.nodes[i].nextIndex;
  }
  return chain;
}

// The moves that lead to the shown line's start, from the first move of the game (or of the
// line where the links end), by their links back.
std::vector<int16_t> LeadIn(const Game& g, int line, std::set<int>& seen) {
  std::vector<int16_t> back;
  int i = BranchNodeOf(g, g, line);
  while (InStore(i) && g.nodes[i].lineNum != -1 && seen.insert(i).second) {
    back.push_back(static_cast<int16_t>(i));
    if (i == 0) break;  // node 0 holds the game's first move
    i = g.nodes[i].prevIndex;
  }
  std::reverse(back.begin(), back.end());
  return back;
}

// The recorded moves played on a position of chess, each written in SAN with its sign; a move
// that chess does not allow is written by its squares and played as recorded.
class Replay {
 public:
  explicit Replay(const rules::Position& start) : pos_(start) {}

  std::string Play(const NodeRecord& n) {
    if (!legalKnown_) rules::LegalMoves(pos_, legal_);
    const rules::Resolved r = rules::ResolveRecordedMove(pos_, n, legal_);
    std::string san;
    if (r.move) {
      san = rules::San(pos_, *r.move, legal_);
      rules::Make(pos_, *r.move);
      rules::LegalMoves(pos_, legal_);
      legalKnown_ = true;
      san += rules::CheckSign(pos_, legal_);
      return san;
    }
    san = SquareText(n.fromSquare) + "-" + SquareText(n.toSquare);
    ChessMove m;
    m.from = n.fromSquare;
    m.to = n.toSquare;
    if (n.special.first() == 'P') m.promotion = n.special.second();
    m.castling = (n.special == PieceCode("CK") || n.special == PieceCode("CQ")) && rules::CastleFor(m.from, m.to);
    m.enPassant = n.special == PieceCode("EP");
    if (rules::OnBoard(m.from) && rules::OnBoard(m.to)) rules::Make(pos_, m);
    legalKnown_ = false;
    return san;
  }

  const rules::Position& position() const { return pos_; }
  bool white() const { return pos_.whiteToMove; }
  int fullmove() const { return pos_.fullmove; }

 private:
  static std::string SquareText(int sq) { return rules::OnBoard(sq) ? SquareName(sq) : "??"; }

  rules::Position pos_;
  std::vector<ChessMove> legal_;
  bool legalKnown_ = false;
};

std::string NumberText(int fullmove, bool white) { return std::to_string(fullmove) + (white ? "." : "..."); }

std::size_t Width(const std::string& s) { return PaneCharacters(s); }

// Cut to `width` characters, an ellipsis saying something was left out.
std::string Cut(std::string text, int width) {
  if (Width(text) <= static_cast<std::size_t>(width)) return text;
  std::size_t keep = 0;
  for (int chars = 0; keep < text.size() && chars < width - 1; ++chars) {
    ++keep;
    while (keep < text.size() && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) ++keep;
  }
  return text.substr(0, keep) + "\u2026";
}

PaneRow TextRow(const std::string& text) {
  PaneRow r;
  r.spans.push_back({Cut(text, kPaneColumns)});
  return r;
}

std::string Padded(const std::string& s, std::size_t width) {
  const std::size_t w = Width(s);
  return w >= width ? s + " " : s + std::string(width - w, ' ');
}

struct Branch {
  int line = 0;       // the variation's line
  int16_t first = 0;  // its first move
};

class Builder {
 public:
  Builder(const Game& g, const TagList& tags, PlayedPlies& cache) : g_(g), tags_(tags), cache_(cache) {}

  MoveList Build() {
    Head();
    Moves();
    Foot();
    return std::move(out_);
  }

 private:
  void Head() {
    auto tag = [&](const char* name) {
      std::string v = TagValue(tags_, name);
      return v == "?" ? std::string() : v;
    };
    const std::string white = tag("White"), black = tag("Black");
    out_.rows.push_back(TextRow((white.empty() ? "?" : white) + " \u2013 " + (black.empty() ? "?" : black)));
    for (const char* name : {"Event", "Date", "Result"}) {
      if (const std::string v = tag(name); !v.empty()) out_.rows.push_back(TextRow(v));
    }
    out_.rows.push_back(TextRow("Line " + std::to_string(g_.currentLine)));
    for (PaneRow& r : out_.rows) r.part = PanePart::Head;
  }

  void Moves() {
    const int shown = g_.currentLine;
    std::set<int> seen;
    path_ = LeadIn(g_, shown, seen);
    for (int16_t n : ChainOf(g_, shown)) {
      if (!seen.insert(n).second) break;
      path_.push_back(n);
    }
    FindBranches(shown);

    const std::vector<PlayedPly>& plies = Plies(StartPosition(shown));
    const int current = HasCurrentMove(g_) ? g_.currentNode : -1;
    Variations(-1, cache_.start);
    PaneRow row;
    for (std::size_t i = 0; i < path_.size(); ++i) {
      const PlayedPly& ply = plies[i];
      const bool white = ply.white;
      if (white || row.spans.empty()) {
        if (!row.spans.empty()) EndRow(row);
        row.spans.push_back({Padded(NumberText(ply.number, white), 5)});
        if (!white) row.spans.push_back({Padded("", 8)});
      }
      row.spans.push_back({ply.san, Goal(path_[i], g_.nodes[path_[i]].lineNum), path_[i] == current});
      row.spans.push_back({white ? Padded("", 8 - std::min<std::size_t>(7, Width(ply.san))) : std::string()});
      if (!white) EndRow(row);
      if (branches_.count(static_cast<int>(i))) {
        if (!row.spans.empty()) EndRow(row);
        Variations(static_cast<int>(i), ply.after);
      }
    }
    if (!row.spans.empty()) EndRow(row);
  }

  // The path's moves played from its start; those the last list played from the same start in
  // the same way are taken from it, so recording a move plays only that move.
  const std::vector<PlayedPly>& Plies(const rules::Position& start) {
    std::size_t same = 0;
    if (cache_.start == start) {
      while (same < cache_.plies.size() && same < path_.size() && cache_.plies[same].node == path_[same] &&
             cache_.plies[same].record == g_.nodes[path_[same]])
        ++same;
    } else {
      cache_.start = start;
    }
    cache_.plies.resize(same);
    Replay replay(same == 0 ? start : cache_.plies.back().after);
    for (std::size_t i = same; i < path_.size(); ++i) {
      const NodeRecord& n = g_.nodes[path_[i]];
      PlayedPly ply;
      ply.node = path_[i];
      ply.record = n;
      ply.white = replay.white();
      ply.number = replay.fullmove();
      ply.san = replay.Play(n);
      ply.after = replay.position();
      cache_.plies.push_back(std::move(ply));
    }
    return cache_.plies;
  }

  void EndRow(PaneRow& row) {
    // No blanks at the end of a row.
    while (!row.spans.empty() && row.spans.back().target == kNoPaneTarget &&
           row.spans.back().text.find_first_not_of(' ') == std::string::npos)
      row.spans.pop_back();
    if (!row.spans.empty()) out_.rows.push_back(std::move(row));
    row = PaneRow{};
  }

  // The position at the start of the path: the start of the line its first move belongs to
  // (the shown line's own start when nothing was played before it).
  int StartLine(int shown) const { return path_.empty() ? shown : g_.nodes[path_.front()].lineNum; }
  int StartNumber(int shown) const {
    return path_.empty() ? ReadLineNodeNumber(g_.lineStarts[shown]) : g_.nodes[path_.front()].nodeNum - 1;
  }

  rules::Position StartPosition(int shown) const {
    const int line = StartLine(shown);
    const int number = StartNumber(shown);
    Board board;
    board.fill(kOffBoard);
    PlaceCells(board, g_.lineStarts[line]);
    return rules::Position::FromBoard(board, number % 2 == 0, g_.lineInfo[0].fullmove + std::max(0, number) / 2);
  }

  // The lines that leave the path: after a move of it, or where the path itself leaves a line
  // for another, that line's own continuation.
  void FindBranches(int shown) {
    std::map<int, int> indexOf;
    std::set<int> onPath{shown};
    for (std::size_t i = 0; i < path_.size(); ++i) {
      indexOf[path_[i]] = static_cast<int>(i);
      onPath.insert(g_.nodes[path_[i]].lineNum);
    }
    for (std::size_t i = 0; i < path_.size(); ++i) {
      const NodeRecord& n = g_.nodes[path_[i]];
      const int nextLine = i + 1 < path_.size() ? g_.nodes[path_[i + 1]].lineNum : shown;
      if (n.lineNum != nextLine && InStore(n.nextIndex) && g_.nodes[n.nextIndex].lineNum == n.lineNum)
        branches_[static_cast<int>(i)].push_back({n.lineNum, n.nextIndex});
    }
    for (int line = 0; line <= g_.highestLine; ++line) {
      if (onPath.count(line)) continue;
      const int16_t first = FirstMoveOfLine(g_, g_, line);
      if (!InStore(first)) continue;
      const int16_t b = BranchNodeOf(g_, g_, line);
      if (b == kNoBranch) {
        // A line from the same start with no move behind it: another first move.
        if (SameStart(line, StartLine(shown), StartNumber(shown))) branches_[-1].push_back({line, first});
        continue;
      }
      auto at = indexOf.find(b);
      if (at != indexOf.end()) branches_[at->second].push_back({line, first});
    }
  }

  bool SameStart(int line, int startLine, int number) const {
    if (ReadLineNodeNumber(g_.lineStarts[line]) != number) return false;
    for (int sq = 11; sq <= 88; ++sq)
      if (g_.lineStarts[line][sq] != g_.lineStarts[startLine][sq]) return false;
    return true;
  }

  void Variations(int index, const rules::Position& at) {
    auto it = branches_.find(index);
    if (it == branches_.end()) return;
    for (const Branch& b : it->second) {
      Replay replay(at);
      std::string text = "(" + std::to_string(b.line) + ")";
      int i = b.first;
      std::set<int> seen;
      for (int k = 0; k < kVariationPlies && InStore(i) && g_.nodes[i].lineNum == g_.nodes[b.first].lineNum &&
                      seen.insert(i).second;
           ++k) {
        const bool white = replay.white();
        const int number = replay.fullmove();
        if (white || k == 0) text += " " + NumberText(number, white);
        text += " " + replay.Play(g_.nodes[i]);
        i = g_.nodes[i].nextIndex;
      }
      if (InStore(i) && g_.nodes[i].lineNum == g_.nodes[b.first].lineNum) text += " \u2026";
      PaneRow row;
      row.spans.push_back({"  "});
      row.spans.push_back({Cut(text, kPaneColumns - 2), Goal(b.first, static_cast<int16_t>(b.line))});
      out_.rows.push_back(std::move(row));
    }
  }

  int Goal(int16_t node, int16_t line) {
    out_.goals.push_back({node, line});
    return static_cast<int>(out_.goals.size() - 1);
  }

  void Foot() {
    const rules::Position pos = rules::ShownPosition(g_);
    std::vector<ChessMove> legal;
    rules::LegalMoves(pos, legal);
    // Where chess cannot say (a king taken, a move out of turn), only whose move it is.
    const std::optional<std::string> problem = rules::SetupProblem(pos);
    std::string status = pos.whiteToMove ? "White to move" : "Black to move";
    if (problem) {
      status += " (" + *problem + ")";
    } else if (legal.empty()) {
      status = rules::InCheck(pos, pos.whiteToMove) ? "checkmate" : "stalemate";
    }
    PaneRow r = TextRow(status);
    r.part = PanePart::Foot;
    out_.rows.push_back(std::move(r));
  }

  const Game& g_;
  const TagList& tags_;
  PlayedPlies& cache_;
  MoveList out_;
  std::vector<int16_t> path_;
  std::map<int, std::vector<Branch>> branches_;
};

// The game after one of the program's line or step commands, as the record does it.
void Apply(Game& g, const std::string& key) {
  if (key == "B") {
    (void)StepBack(g);
  } else if (key == "F") {
    (void)StepForward(g);
  } else if (key == kLineUpKey) {
    if (LineForward(g)) EnterLineStart(g, g.currentLine);
  } else if (key == kLineDownKey) {
    if (LineBack(g)) EnterLineStart(g, g.currentLine);
  }
}

// A step that does nothing leaves the record and the lines as they were.
bool Unchanged(const Game& a, const Game& b) {
  return static_cast<const GameRecord&>(a) == static_cast<const GameRecord&>(b) &&
         static_cast<const Lines&>(a) == static_cast<const Lines&>(b);
}

bool Reached(const Game& g, const PaneGoal& goal) { return HasCurrentMove(g) && g.currentNode == goal.node; }

}  // namespace

MoveList BuildMoveList(const Game& game, const TagList& tags, PlayedPlies& cache) {
  return Builder(game, tags, cache).Build();
}

MoveList BuildMoveList(const Game& game, const TagList& tags) {
  PlayedPlies cache;
  return BuildMoveList(game, tags, cache);
}

std::vector<std::string> KeysToReach(const Game& game, const PaneGoal& goal) {
  if (!InStore(goal.node) || goal.line < 0 || goal.line > game.highestLine) return {};
  if (Reached(game, goal)) return {};
  // Back along the links, or on along the shown line.
  for (const char* step : {"B", "F"}) {
    Game g = game;
    std::vector<std::string> keys;
    for (int k = 0; k < kNodeCount; ++k) {
      const Game before = g;
      Apply(g, step);
      if (Unchanged(g, before)) break;
      keys.push_back(step);
      if (Reached(g, goal)) return keys;
    }
  }
  // Else to the goal's line, and on along it from its start.
  std::vector<std::string> keys;
  const int line = game.currentLine;
  for (int l = line; l != goal.line; l += goal.line > line ? 1 : -1)
    keys.push_back(goal.line > line ? kLineUpKey : kLineDownKey);
  Game g = game;
  for (const std::string& k : keys) Apply(g, k);
  for (int k = 0; k < kNodeCount && !Reached(g, goal); ++k) {
    const Game before = g;
    Apply(g, "F");
    if (Unchanged(g, before)) return {};
    keys.push_back("F");
  }
  return keys;
}

}  // namespace chessrec

namespace chessrec {

namespace {
// Asked on every turn of the main loop: a compare of the bytes, whatever the build.
template <class T>
bool SameBytes(const T& a, const T& b) {
  static_assert(std::has_unique_object_representations_v<T>);
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void MoveListKeeper::Update(const Game& game, const TagList& tags, SidePane& pane) {
  if (!pane.wanted()) return;
  const bool sameRecord = built_ && SameBytes(nodes_, game.nodes) && SameBytes(lines_.lineStarts, game.lineStarts) &&
                          SameBytes(lines_.lineInfo, game.lineInfo) && lines_.highestLine == game.highestLine;
  if (sameRecord && lines_.currentLine == game.currentLine && shown_.currentNode == game.currentNode &&
      shown_.noMoveBehind == game.noMoveBehind && SameBytes(shown_.nodeCache, game.nodeCache) &&
      SameBytes(board_, game.board) && whiteToMove_ == game.whiteToMove && tags_ == tags)
    return;
  MoveList list = BuildMoveList(game, tags, plies_);
  pane.Set(std::move(list.rows));
  if (!sameRecord) recordSince_ = pane.version();
  goals_.emplace_back(pane.version(), std::move(list.goals));
  constexpr std::size_t kKept = 16;
  while (goals_.size() > kKept) goals_.pop_front();
  built_ = true;
  nodes_ = game.nodes;
  lines_ = game;
  shown_ = game;
  board_ = game.board;
  whiteToMove_ = game.whiteToMove;
  tags_ = tags;
}

std::optional<PaneGoal> MoveListKeeper::GoalOf(const PaneClick& click) const {
  if (click.version < recordSince_ || click.target < 0) return std::nullopt;
  for (auto it = goals_.rbegin(); it != goals_.rend(); ++it) {
    if (it->first != click.version) continue;
    if (static_cast<std::size_t>(click.target) >= it->second.size()) return std::nullopt;
    return it->second[static_cast<std::size_t>(click.target)];
  }
  return std::nullopt;
}

}  // namespace chessrec
