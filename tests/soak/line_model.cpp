/*
 * Models a recorded game as a list of lines, each with a start board, its moves and, for a
 * variation, the move it branched from. The cursor is line_ and k_, the number of moves shown, and
 * board_ must match that place. Show keeps this true by replaying the line from its start; only
 * Drag updates board and cursor step by step when it adds a move. Whether a move is legal is
 * decided by the caller, and the model works out its kind, its outcome and the limits on lines and
 * moves.
 */
#include "line_model.h"

namespace chessrec::soak {

namespace {
constexpr int kLastLine = kLineCount - 1;
}  // namespace

LineModel::LineModel() {
  ModelLine first;
  // Squares are coded 10 * rank + file, so e2 is 25; the codes that lie off the board are filled
  // too.
  for (int c = 0; c <= 99; ++c) first.start[c] = InitialCode(c);
  lines_.push_back(first);
  board_ = first.start;
}

std::optional<ModelMove> LineModel::lastMove() const {
  const ModelLine& l = Line(line_);
  if (k_ > 0) return l.moves[static_cast<std::size_t>(k_ - 1)];
  // A line's start is the position after its branch move, so that move counts as the last one,
  // which en passant on a variation's first move needs. Branch indexes count from 1.
  if (l.branch) return Line(l.branch->line).moves[static_cast<std::size_t>(l.branch->index - 1)];
  return std::nullopt;
}

int LineModel::MoveCount() const {
  int n = 0;
  for (const ModelLine& l : lines_) n += static_cast<int>(l.moves.size());
  return n;
}

// With decide, the kind is worked out from the board and written back into m; without it, the
// stored kind is replayed and last is not needed.
void LineModel::Apply(Board& b, ModelMove& m, const std::optional<ModelMove>& last, bool decide) {
  const PieceCode piece = b[m.from];
  if (decide) {
    m.kind = 'R';
    const int home = piece.colour() == 'W' ? 15 : 85;
    if (piece.kind() == 'K' && m.from == home && (m.to == home + 2 || m.to == home - 2)) m.kind = 'C';
    if (piece.kind() == 'P') {
      const int lastRank = piece.colour() == 'W' ? 8 : 1;
      if (m.to / 10 == lastRank) {
        m.kind = 'P';
      } else if (m.to % 10 != m.from % 10 && b[m.to] == kEmpty && last) {
        // Only a pawn that has just gone two ranks beside it can be taken this way.
        const int beside = 10 * (m.from / 10) + m.to % 10;
        // White e5xd6 after d7-d5: from 55 to 64, beside is 54, and last went 74 to 54, so dr is
        // -2 and the kind is 'E'.
        const int dr = last->to / 10 - last->from / 10;
        if (last->to == beside && (dr == 2 || dr == -2) && b[beside].kind() == 'P') m.kind = 'E';
      }
    }
    // Clears a stray letter, which could make the same move compare unequal in Predict.
    if (m.kind != 'P') m.promotion = 0;
  }
  b[m.to] = m.kind == 'P' ? PieceCode(piece.colour(), m.promotion) : piece;
  b[m.from] = kEmpty;
  if (m.kind == 'C') {
    // For a king on 15, back is 10: the rook goes from 18 to 16, or from 11 to 14.
    const int back = m.from - 5;
    const PieceCode rook(piece.colour(), 'R');
    const bool kingSide = m.to > m.from;
    b[kingSide ? back + 8 : back + 1] = kEmpty;
    b[kingSide ? back + 6 : back + 4] = rook;
  } else if (m.kind == 'E') {
    b[10 * (m.from / 10) + m.to % 10] = kEmpty;
  }
}

Board LineModel::BoardAt(int l, int k) const {
  const ModelLine& line = Line(l);
  Board b = line.start;
  for (int i = 0; i < k; ++i) {
    ModelMove m = line.moves[static_cast<std::size_t>(i)];
    Apply(b, m, std::nullopt, false);
  }
  return b;
}

bool LineModel::Branched(MoveRef m) const {
  for (const ModelLine& l : lines_)
    if (l.branch == m) return true;
  return false;
}

void LineModel::Show(int l, int k) {
  line_ = l;
  k_ = k;
  board_ = BoardAt(l, k);
}

// At a line's start a new line becomes its sibling, sharing its branch; from the first line's
// start there is no branch.
std::optional<MoveRef> LineModel::BranchHere() const {
  if (k_ >= 1) return MoveRef{line_, k_};
  return Line(line_).branch;
}

// Callers check the line limit first. Board, number and branch are read before Show moves the
// cursor.
void LineModel::RecordLine() {
  ModelLine m;
  m.start = board_;
  m.number = number();
  m.branch = BranchHere();
  lines_.push_back(m);
  Show(highest(), 0);
}

DragOutcome LineModel::Predict(int from, int to, char promotion, bool legal) const {
  if (!legal) return DragOutcome::Illegal;
  const ModelLine& l = Line(line_);
  if (k_ < static_cast<int>(l.moves.size())) {
    ModelMove m{from, to, promotion, 'R'};
    Board b = board_;
    Apply(b, m, lastMove(), true);
    // Tested before the limits, so a full game can still be replayed by dragging its own moves.
    if (m == l.moves[static_cast<std::size_t>(k_)]) return DragOutcome::Forward;
    if (highest() >= kLastLine || MoveCount() >= kMaxMoves) return DragOutcome::Refused;
    return DragOutcome::NewLine;
  }
  return MoveCount() >= kMaxMoves ? DragOutcome::Refused : DragOutcome::Appended;
}

DragOutcome LineModel::Drag(int from, int to, char promotion, bool legal) {
  const DragOutcome o = Predict(from, to, promotion, legal);
  ModelMove m{from, to, promotion, 'R'};
  switch (o) {
    case DragOutcome::Illegal:
    case DragOutcome::Refused: break;
    case DragOutcome::Forward: Forward(); break;
    case DragOutcome::NewLine: RecordLine(); [[fallthrough]];
    case DragOutcome::Appended: {
      // Read before the move is stored and k_ grows, or it would be the new move itself. After
      // RecordLine it comes through the branch.
      const std::optional<ModelMove> last = lastMove();
      Apply(board_, m, last, true);
      At(line_).moves.push_back(m);
      ++k_;
      break;
    }
  }
  return o;
}

void LineModel::Forward() {
  if (k_ < static_cast<int>(Line(line_).moves.size())) Show(line_, k_ + 1);
}

void LineModel::ToEnd() { Show(line_, static_cast<int>(Line(line_).moves.size())); }

void LineModel::Back() {
  if (k_ > 0) return Show(line_, k_ - 1);
  if (const auto b = Line(line_).branch) Show(b->line, b->index - 1);
}

// The line must have a move. Lines that branched from it keep their boards and moves but lose the
// link.
void LineModel::RemoveLast(int l) {
  ModelLine& line = At(l);
  const MoveRef gone{l, static_cast<int>(line.moves.size())};
  line.moves.pop_back();
  for (ModelLine& other : lines_)
    if (other.branch == gone) other.branch.reset();
  Show(l, gone.index - 1);
}

// Only the last move of a line can be taken back; at a variation's start that means its branch
// move, in the parent line.
bool LineModel::TakeBackRefused() const {
  const ModelLine& l = Line(line_);
  if (k_ > 0) return k_ < static_cast<int>(l.moves.size());
  if (!l.branch) return false;
  return l.branch->index < static_cast<int>(Line(l.branch->line).moves.size());
}

std::optional<MoveRef> LineModel::TakeBackTarget() const {
  if (TakeBackRefused()) return std::nullopt;
  if (k_ > 0) return MoveRef{line_, k_};
  return Line(line_).branch;
}

// True means not refused, even when there was nothing to take back.
bool LineModel::TakeBack() {
  if (TakeBackRefused()) return false;
  if (const auto m = TakeBackTarget()) RemoveLast(m->line);
  return true;
}

// Entry k is the board after k moves, so there is one more board than moves.
std::vector<Board> LineModel::Positions(int l) const {
  const ModelLine& line = Line(l);
  std::vector<Board> out{line.start};
  for (ModelMove m : line.moves) {
    out.push_back(out.back());
    Apply(out.back(), m, std::nullopt, false);
  }
  return out;
}

void LineModel::NewLine() {
  if (highest() < kLastLine) RecordLine();
}

void LineModel::Up() {
  if (line_ >= kLastLine) return;
  // Going up from the highest line records a new one from the position shown.
  if (line_ + 1 > highest()) return RecordLine();
  Show(line_ + 1, 0);
}

void LineModel::Down() {
  if (line_ > 0) Show(line_ - 1, 0);
}

bool LineModel::Jump(int l) {
  if (l > highest()) return false;
  Show(l, 0);
  return true;
}

// Opens on the first line after its first move, or at its start if it has none.
void LineModel::Loaded() { Show(0, Line(0).moves.empty() ? 0 : 1); }

}  // namespace chessrec::soak
