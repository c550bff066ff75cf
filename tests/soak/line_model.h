#pragma once
// The soak's own picture of the record: a tree of move lists. Every line has its start
// position, the number of half-moves before it, the move it branches from (or none) and its
// moves; the shown position is a line and how many of its moves are played. Written apart from
// the program's record: it names no node and follows no link.
#include <optional>
#include <string>
#include <vector>

#include "chess/board.h"

namespace chessrec::soak {

struct ModelMove {
  int from = 0, to = 0;
  char promotion = 0;  // the piece letter chosen, 0 for a move that promotes nothing
  // Told when the move is made and kept: 'R' regular, 'C' castling, 'E' en passant, 'P' promotion.
  char kind = 'R';
  bool operator==(const ModelMove& o) const { return from == o.from && to == o.to && promotion == o.promotion; }
};

// A move of a line: line `line`, its `index`-th move (from 1).
struct MoveRef {
  int line = 0, index = 0;
  bool operator==(const MoveRef&) const = default;
};

struct ModelLine {
  Board start{};
  int number = 0;  // half-moves before the line's start
  std::optional<MoveRef> branch;
  std::vector<ModelMove> moves;
};

// What a drag made of the record.
enum class DragOutcome { Illegal, Refused, Forward, NewLine, Appended };

class LineModel {
 public:
  static constexpr int kMaxMoves = 1000;

  LineModel();

  // The shown position.
  int line() const { return line_; }
  int played() const { return k_; }
  int highest() const { return static_cast<int>(lines_.size()) - 1; }
  int number() const { return lines_[static_cast<std::size_t>(line_)].number + k_; }
  bool whiteToMove() const { return number() % 2 == 0; }
  const Board& board() const { return board_; }
  // The move that led to the shown position (the line's last move played, else its branch move).
  std::optional<ModelMove> lastMove() const;
  const std::vector<ModelLine>& lines() const { return lines_; }
  const ModelLine& Line(int l) const { return lines_[static_cast<std::size_t>(l)]; }
  int MoveCount() const;
  // The board after the first k moves of line l.
  Board BoardAt(int l, int k) const;
  // Lines that start after this move.
  bool Branched(MoveRef m) const;

  // A drag the soak's own rules call legal (or not); the promotion letter is the one chosen.
  DragOutcome Drag(int from, int to, char promotion, bool legal);
  // What the same drag would do, without doing it.
  DragOutcome Predict(int from, int to, char promotion, bool legal) const;
  void Forward();
  void ToEnd();
  void Back();
  // False when refused (not the last move).
  bool TakeBack();
  // Whether T here would be refused, and the move it would take back (none: nothing happens).
  bool TakeBackRefused() const;
  std::optional<MoveRef> TakeBackTarget() const;
  // Every position of line l, from its start to its end.
  std::vector<Board> Positions(int l) const;
  void NewLine();
  void Up();
  void Down();
  // False when the line is past the highest (nothing changes).
  bool Jump(int l);
  // After a load: line 0 at its first move, when it has one.
  void Loaded();

 private:
  ModelLine& At(int l) { return lines_[static_cast<std::size_t>(l)]; }
  void Show(int l, int k);
  void RecordLine();
  std::optional<MoveRef> BranchHere() const;
  void RemoveLast(int l);
  static void Apply(Board& b, ModelMove& m, const std::optional<ModelMove>& last, bool decide);

  std::vector<ModelLine> lines_;
  int line_ = 0, k_ = 0;
  Board board_{};
};

}  // namespace chessrec::soak
