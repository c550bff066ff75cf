#include "pgn/exporter.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <charconv>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

#include "pgn/position.h"
#include "rules/move_rules.h"

namespace chessrec::pgn {
namespace {

struct PlayedMove {
  int node = 0;
  int nodeNum = 0;
  bool white = true;  // the side that made it
  int moveNumber = 1;
  std::string san;
  ChessMove move;
  const Position* after = nullptr;  // kept only where a line branches off
};

struct LineOut {
  bool written = false;  // decided: a variation or a game of its own
  bool standalone = false;
  std::string origin;  // the comment a game of its own opens with
  int replaces = -1;   // as a variation: the index of the parent's move it replaces
  int startNodeNumber = 0;
  Position start;
  std::optional<std::string> startProblem;
  std::vector<int> chain;  // the nodes of the line, in order
  std::vector<PlayedMove> moves;
  std::optional<std::string> stop;  // why the line is cut off
  std::vector<int> children;
  bool noMoveLeft = false;  // after its last move: mate, or stalemate when not in check
  bool checkAtEnd = false;
};

std::string Num(int v) { return std::to_string(v); }

// Tokens of the movetext; breaks fall only between units. The units lie end to end in one
// text, each ending where ends_ says.
class Movetext {
 public:
  void Word(std::string_view w) {
    if ((glueNext_ || glueSpace_) && !ends_.empty()) {
      if (!glueNext_) text_ += ' ';
      text_ += w;
      ends_.back() = text_.size();
    } else {
      text_ += w;
      ends_.push_back(text_.size());
    }
    glueNext_ = glueSpace_ = false;
  }
  // A move number stays on the line of its move: "12." or "12...".
  void Number(int number, bool white) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    Word(std::string_view(digits, static_cast<size_t>(end - digits)));
    text_ += white ? "." : "...";
    ends_.back() = text_.size();
    glueSpace_ = true;
  }
  void Open() {
    Word("(");
    glueNext_ = true;
  }
  void Close() {
    text_ += ')';
    if (ends_.empty()) {
      ends_.push_back(text_.size());
    } else {
      ends_.back() = text_.size();
    }
  }
  void Comment(const std::string& text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && text[i] == ' ') ++i;
      size_t j = i;
      while (j < text.size() && text[j] != ' ') ++j;
      if (j > i) words.push_back(text.substr(i, j - i));
      i = j;
    }
    if (words.empty()) return;
    words.front() = "{" + words.front();
    words.back() += "}";
    for (size_t k = 0; k < words.size(); ++k) {
      // A line starting with '%' is skipped by readers: such a word never starts one.
      if (k > 0 && words[k][0] == '%') {
        text_ += ' ';
        text_ += words[k];
        ends_.back() = text_.size();
      } else {
        Word(words[k]);
      }
    }
  }
  std::string Wrap() const {
    std::string out, line;
    out.reserve(text_.size() + 2 * ends_.size() / 8 + 2);
    auto flush = [&] {
      if (!line.empty()) {
        out += line;
        out += '\n';
      }
      line.clear();
    };
    size_t start = 0;
    for (const size_t end : ends_) {
      const std::string_view u(text_.data() + start, end - start);
      start = end;
      // A unit longer than a line (a long word of a comment, an address) stands whole on a line of
      // its own: a break inside would read as a blank.
      if (line.empty()) {
        line = u;
      } else if (line.size() + 1 + u.size() <= kMaxLineLength) {
        line += ' ';
        line += u;
      } else {
        flush();
        line = u;
      }
    }
    flush();
    return out;
  }

 private:
  std::string text_;
  std::vector<size_t> ends_;
  bool glueNext_ = false;
  bool glueSpace_ = false;
};

class Exporter {
 public:
  Exporter(const GameImage& game, const NotesMap& notes, const TagList& tags, MoveAnnotator* annotator)
      : g_(game), notes_(notes), tags_(tags), annotator_(annotator) {}

  ExportResult Run() {
    const int highest = g_.highestLine;
    for (int line = 0; line <= highest; ++line) lines_[line].chain = Chain(line);
    for (int line = 1; line <= highest; ++line) {
      const int b = g_.lines[line].branchNode;
      if (b >= 0 && b < kNodeCount) branches_.set(static_cast<size_t>(b));
    }

    // Line 0 is the main line whatever its start board.
    StartFromStoredBoard(0);
    lines_[0].written = true;

    std::vector<int> pending;
    for (int line = 1; line <= highest; ++line) {
      if (!lines_[line].chain.empty()) {
        pending.push_back(line);
      } else {
        EmptyLine(line);
      }
    }
    // A line is placed once the line it branches from is; lines whose parents
    // form a loop are written as games of their own.
    while (!pending.empty()) {
      bool progress = false;
      for (auto it = pending.begin(); it != pending.end();) {
        if (TryPlace(*it)) {
          it = pending.erase(it);
          progress = true;
        } else {
          ++it;
        }
      }
      if (!progress) {
        const int line = pending.front();
        pending.erase(pending.begin());
        MakeStandalone(line, "the lines it branches from lead back to it");
      }
    }

    for (int line = 0; line <= highest; ++line) {
      std::sort(lines_[line].children.begin(), lines_[line].children.end());
    }
    ExportResult result;
    result.pgn += Game(0);
    for (int line = 1; line <= highest; ++line) {
      if (lines_[line].written && lines_[line].standalone) result.pgn += Game(line);
    }
    result.error = error_;
    for (const auto& [key, note] : notes_) {
      if (!used_.contains(key)) {
        result.warnings.push_back("notes " + note.file + " belong to no written position (line " + Num(key.first) +
                                  ", node " + Num(key.second) + ")");
      }
    }
    return result;
  }

 private:
  std::vector<int> Chain(int line) const {
    std::vector<int> chain;
    int i = g_.lines[line].firstNode;
    while (i >= 0 && i != kNoNext && chain.size() < static_cast<size_t>(kNodeCount)) {
      const NodeRecord& n = g_.nodes[i];
      if (!NodeInUse(n) || n.lineNum != line) break;  // a link never leaves its line
      if (!IsPlaceholderNode(g_.nodes, i)) chain.push_back(i);
      i = n.nextIndex;
    }
    return chain;
  }

  // The side to move at a line's start follows the number of the move it
  // branches after; the stored board says nothing of castling, so that is
  // allowed wherever king and rook stand at home.
  void StartFromStoredBoard(int line) {
    LineOut& out = lines_[line];
    const LineDerived& info = g_.lines[line];
    out.startNodeNumber = info.branchNodeNumber;
    const int number = out.startNodeNumber;
    // Moves are numbered on from line 0's start, which a game set up from a position keeps.
    Position pos = FromCells(g_.lineCells[line], number % 2 == 0, g_.lines[0].fullmove + number / 2);
    if (line == 0) pos.halfmoveClock = g_.lines[0].halfmoveClock;
    if (info.branchNode >= 0) {
      // A pawn's double step just before the start allows en passant.
      const NodeRecord& b = g_.nodes[info.branchNode];
      const bool moverWhite = !pos.whiteToMove;
      if (OnBoard(b.fromSquare) && OnBoard(b.toSquare) && b.fromSquare % 10 == b.toSquare % 10 &&
          b.fromSquare / 10 == (moverWhite ? 2 : 7) && b.toSquare / 10 == (moverWhite ? 4 : 5)) {
        const int passed = (b.fromSquare + b.toSquare) / 2;
        if (pos.board[b.toSquare] == PieceCode(moverWhite ? 'W' : 'B', 'P') && pos.board[passed] == kEmpty &&
            pos.board[b.fromSquare] == kEmpty) {
          pos.epSquare = passed;
        }
      }
    }
    Replay(line, pos);
  }

  void Replay(int line, const Position& start) {
    LineOut& out = lines_[line];
    out.start = start;
    out.moves.clear();
    out.stop.reset();
    out.startProblem = SetupProblem(start);
    if (out.startProblem) return;
    Position pos = start;
    // The one-byte board goes along with the position, move by move. A list of all legal moves
    // is made only where the moves of single pieces cannot tell: a recorded move that is not
    // legal, a check (mate or not), the end of the line.
    rules::Mailbox box = rules::Mailbox::Of(pos);
    rules::KingGuard guard(box, pos.whiteToMove);
    out.moves.reserve(out.chain.size());
    out.noMoveLeft = out.checkAtEnd = false;
    bool moved = false;
    for (int node : out.chain) {
      const NodeRecord& n = g_.nodes[node];
      std::optional<ChessMove> move = rules::LegalRecordedMove(pos, box, guard, n, scratch_);
      const std::vector<ChessMove>* among = &rivals_;
      if (move) {
        rules::Rivals(pos, box, guard, *move, scratch_, rivals_);
      } else {
        rules::LegalMoves(pos, box, legal_, nullptr);
        if (moved) out.noMoveLeft = legal_.empty();
        const Resolved r = ResolveRecordedMove(pos, n, legal_);
        if (!r.move) {
          out.stop = "Recorded move " + SquareText(n.fromSquare) + "-" + SquareText(n.toSquare) +
                     " is not legal in chess: " + r.why + ". Line " + Num(line) + " is cut off here.";
          return;
        }
        move = r.move;
        among = &legal_;
      }
      PlayedMove& pm = out.moves.emplace_back();
      pm.node = node;
      pm.nodeNum = n.nodeNum;
      pm.white = pos.whiteToMove;
      pm.moveNumber = pos.fullmove;
      pm.san = San(pos, *move, *among);
      pm.move = *move;
      Make(pos, *move);
      box.Moved(pos, *move);
      moved = true;
      guard.Look(box, pos.whiteToMove);
      const bool check = guard.inCheck();
      if (check) {
        rules::LegalMoves(pos, box, legal_, nullptr);
        pm.san += legal_.empty() ? '#' : '+';
      }
      if (branches_[static_cast<size_t>(node)]) pm.after = &afters_.emplace_back(pos);
      out.checkAtEnd = check;
    }
    if (moved) {
      rules::LegalMoves(pos, box, legal_, nullptr);
      out.noMoveLeft = legal_.empty();
    }
  }

  std::string MoveText(const PlayedMove& m) const { return Num(m.moveNumber) + (m.white ? ". " : "... ") + m.san; }

  void MakeStandalone(int line, const std::string& why) {
    LineOut& out = lines_[line];
    const LineDerived& info = g_.lines[line];
    out.written = true;
    out.standalone = true;
    out.origin = "Line " + Num(line);
    if (info.branchNode >= 0) {
      out.origin += ", branching from line " + Num(info.parentLine) + " after node " + Num(info.branchNodeNumber);
    }
    out.origin += ", written as a game of its own: " + why + ".";
    StartFromStoredBoard(line);
  }

  // Decides where a line goes once its parent is placed; false while it is not.
  bool TryPlace(int line) {
    const LineDerived& info = g_.lines[line];
    if (info.branchNode < 0) {
      // A take-back unlinks the lines after the move it takes: their start still counts the
      // moves before it.
      const bool never = g_.nodes[info.firstNode].prevIndex < 0 && info.branchNodeNumber == 0;
      // A line from the game's start beside its parent's first move: a variation of that move.
      if (never && info.branchNodeNumber == 0 && line != info.parentLine) {
        const LineOut& p = lines_[info.parentLine];
        if (!p.written) return false;
        const Position stored = FromCells(g_.lineCells[line], true, 1);
        if (!p.standalone && p.startNodeNumber == 0 && !p.moves.empty() && !p.startProblem &&
            stored.whiteToMove == p.start.whiteToMove && stored.SameBoard(p.start)) {
          LineOut& out = lines_[line];
          out.startNodeNumber = 0;
          Replay(line, p.start);
          if (out.moves.empty()) {
            MakeStandalone(line, "its first move is not legal in chess");
            return true;
          }
          out.written = true;
          out.replaces = 0;
          lines_[info.parentLine].children.push_back(line);
          return true;
        }
      }
      MakeStandalone(line, never ? "it follows no recorded move" : "the move it follows is no longer recorded");
      return true;
    }
    const int parent = info.parentLine;
    const LineOut& p = lines_[parent];
    if (!p.written) return false;
    const std::string in = " of line " + Num(parent);

    int j = -1;
    for (size_t k = 0; k < p.moves.size(); ++k) {
      if (p.moves[k].node == info.branchNode) j = static_cast<int>(k);
    }
    if (j < 0) {
      const bool onChain = std::find(p.chain.begin(), p.chain.end(), info.branchNode) != p.chain.end();
      MakeStandalone(line, onChain ? "line " + Num(parent) + " is cut off before the move it follows"
                                   : "the move it follows is no longer a move" + in);
      return true;
    }
    const PlayedMove& branch = p.moves[static_cast<size_t>(j)];
    if (static_cast<size_t>(j) + 1 >= p.moves.size()) {
      const bool more = static_cast<size_t>(j) + 1 < p.chain.size();
      MakeStandalone(line,
                     more ? "the move it replaces is not legal in chess" : "it branches after the last move" + in);
      return true;
    }
    const Position stored = FromCells(g_.lineCells[line], info.branchNodeNumber % 2 == 0, 1);
    if (stored.whiteToMove != branch.after->whiteToMove || !stored.SameBoard(*branch.after)) {
      MakeStandalone(line, "its start board is not the position after " + MoveText(branch) + in);
      return true;
    }
    LineOut& out = lines_[line];
    out.startNodeNumber = info.branchNodeNumber;
    Replay(line, *branch.after);
    if (out.moves.empty()) {
      MakeStandalone(line, "its first move is not legal in chess");
      return true;
    }
    out.written = true;
    out.replaces = j + 1;
    lines_[parent].children.push_back(line);
    return true;
  }

  // A line recorded without a move carries only its start board, and notes at
  // most. Its branch node number was not saved: the lowest-numbered notes of the
  // line are taken for its start, and their number gives the side to move.
  void EmptyLine(int line) {
    auto it = notes_.lower_bound({line, 0});
    if (it == notes_.end() || it->first.first != line) return;
    LineOut& out = lines_[line];
    out.written = true;
    out.standalone = true;
    out.origin = "Line " + Num(line) + ", recorded without a move.";
    const int number = it->first.second;
    out.startNodeNumber = number;
    Replay(line, FromCells(g_.lineCells[line], number % 2 == 0, number / 2 + 1));
  }

  void Note(Movetext& mt, int line, int nodeNum, bool& numberNext) {
    const auto key = std::make_pair(line, nodeNum);
    const auto it = notes_.find(key);
    if (it == notes_.end() || used_.contains(key)) return;
    used_.insert(key);
    mt.Comment(it->second.text);
    numberNext = true;
  }

  // The annotator's NAG and comment of one move, after it; nothing once it has failed.
  MoveNotes Annotate(Movetext& mt, const Position& before, const PlayedMove& m, const Position& after,
                     bool& numberNext) {
    MoveNotes notes;
    if (error_) return notes;
    error_ = annotator_->Annotate(before, m.move, after, notes);
    if (error_) return {};
    if (!notes.nag.empty()) mt.Word(notes.nag);
    if (!notes.comment.empty()) {
      mt.Comment(notes.comment);
      numberNext = true;
    }
    return notes;
  }

  // The annotator's line in place of a move, before the variations the game records there.
  static void Instead(Movetext& mt, const Position& before, const MoveNotes& notes, bool& numberNext) {
    if (notes.instead.empty()) return;
    mt.Open();
    bool white = before.whiteToMove;
    int number = before.fullmove;
    for (size_t k = 0; k < notes.instead.size(); ++k) {
      if (white || k == 0) mt.Number(number, white);
      mt.Word(notes.instead[k]);
      if (!white) ++number;
      white = !white;
    }
    mt.Close();
    numberNext = true;
  }

  void Moves(Movetext& mt, int line) {
    const LineOut& out = lines_[line];
    bool numberNext = true;
    Position pos = out.start, before;
    for (size_t j = 0; j < out.moves.size(); ++j) {
      const PlayedMove& m = out.moves[j];
      if (m.white) {
        mt.Number(m.moveNumber, true);
      } else if (numberNext) {
        mt.Number(m.moveNumber, false);
      }
      mt.Word(m.san);
      numberNext = false;
      MoveNotes notes;
      if (annotator_) {
        before = pos;
        Make(pos, m.move);
        notes = Annotate(mt, before, m, pos, numberNext);
      }
      Note(mt, line, m.nodeNum, numberNext);
      Instead(mt, before, notes, numberNext);
      for (int child : out.children) {
        if (lines_[child].replaces != static_cast<int>(j)) continue;
        mt.Open();
        bool unused = false;
        Note(mt, child, lines_[child].startNodeNumber, unused);
        Moves(mt, child);
        mt.Close();
        numberNext = true;
      }
    }
    if (out.stop) mt.Comment(*out.stop);
  }

  // How line 0 ends when it ends the game: mate or stalemate, also where the recorder played on
  // and the line is cut off after it; "*" otherwise.
  static std::string Outcome(const LineOut& out) {
    if (out.startProblem || out.moves.empty() || !out.noMoveLeft) return "*";
    if (!out.checkAtEnd) return "1/2-1/2";
    return out.moves.back().white ? "1-0" : "0-1";
  }

  std::string Tag(const char* name, const char* unknown) const {
    for (const auto& [k, v] : tags_) {
      if (k == name) return v;
    }
    return unknown;
  }

  std::string Game(int line) {
    const LineOut& out = lines_[line];
    const bool main = line == 0;
    // A kept result that is none of the four would end the movetext with a word no reader takes.
    const std::string kept = Tag("Result", "");
    const std::string result = !main ? "*" : IsResult(kept) ? kept : Outcome(out);
    std::string text;
    if (main) {
      static constexpr const char* kRoster[][2] = {{"Event", "?"}, {"Site", "?"},  {"Date", "????.??.??"},
                                                   {"Round", "?"}, {"White", "?"}, {"Black", "?"}};
      for (const auto& [name, unknown] : kRoster) text += TagLine(name, Tag(name, unknown)) + "\n";
    } else {
      text +=
          "[Event \"?\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"?\"]\n"
          "[White \"?\"]\n[Black \"?\"]\n";
    }
    text += TagLine("Result", result) + "\n";
    static const std::string standard = Fen(Position::Standard());
    const std::string fen = Fen(out.start);
    if (!out.startProblem && fen != standard) {
      text += "[FEN \"" + fen + "\"]\n[SetUp \"1\"]\n";
    }
    if (main) {
      static const std::set<std::string> kWritten = {"Event", "Site",   "Date", "Round", "White",
                                                     "Black", "Result", "FEN",  "SetUp"};
      for (const auto& [k, v] : tags_) {
        if (!kWritten.contains(k)) text += TagLine(k, v) + "\n";
      }
    }
    text += "\n";
    Movetext mt;
    if (out.standalone) mt.Comment(out.origin);
    if (out.startProblem) {
      mt.Comment("The start board of line " + Num(line) + " (" + fen +
                 ") is no position of chess: " + *out.startProblem + "; its moves are left out.");
    }
    bool unused = false;
    Note(mt, line, out.startNodeNumber, unused);
    Moves(mt, line);
    mt.Word(result);
    return text + mt.Wrap() + "\n";
  }

  const GameImage& g_;
  const NotesMap& notes_;
  const TagList& tags_;
  MoveAnnotator* annotator_;
  std::optional<std::string> error_;
  std::array<LineOut, kLineCount> lines_{};
  std::set<std::pair<int, int>> used_;
  std::vector<ChessMove> legal_, rivals_, scratch_;
  std::deque<Position> afters_;       // where they stay put while more are added
  std::bitset<kNodeCount> branches_;  // the nodes a line branches after
};

}  // namespace

ExportResult ExportPgn(const GameImage& game, const NotesMap& notes, const TagList& tags, MoveAnnotator* annotator) {
  auto exporter = std::make_unique<Exporter>(game, notes, tags, annotator);
  return exporter->Run();
}

}  // namespace chessrec::pgn
