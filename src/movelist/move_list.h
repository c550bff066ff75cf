#pragma once
// The game as a player reads it: the tags, the moves of the line shown in SAN with their
// numbers, the variations where they branch off, and whose move it is. One model for every host:
// the program turns it into the rows of the pane beside the screen.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "files/game_tags.h"
#include "platform/side_pane.h"
#include "record/game.h"
#include "rules/chess_rules.h"

namespace chessrec {

// The pane's width in characters: rows are cut to it.
constexpr int kPaneColumns = 30;
// How many moves of a variation its row shows.
constexpr int kVariationPlies = 4;

// Where a click on the list asks to go: the position after a recorded move.
struct PaneGoal {
  int16_t node = 0;
  int16_t line = 0;  // the line that move belongs to
  bool operator==(const PaneGoal&) const = default;
};

struct MoveList {
  std::vector<PaneRow> rows;  // span targets index goals
  std::vector<PaneGoal> goals;
};

// A move of the list as played: its SAN from the position before it, and the position after.
struct PlayedPly {
  int16_t node = 0;
  NodeRecord record{};
  bool white = true;
  int number = 1;
  std::string san;
  rules::Position after;
};

// The moves the last list played, from its start: the next list plays only what changed.
struct PlayedPlies {
  rules::Position start;
  std::vector<PlayedPly> plies;
};

// The list for the game as it stands: its tags, the line shown and the position shown.
MoveList BuildMoveList(const Game& game, const TagList& tags);
MoveList BuildMoveList(const Game& game, const TagList& tags, PlayedPlies& cache);

// The program's own commands that go from the shown position to the goal ("B", "F", the line
// keys), found by trying them on a copy of the game; empty when they cannot reach it.
std::vector<std::string> KeysToReach(const Game& game, const PaneGoal& goal);

// Keeps the pane's rows up to date with the game, and knows what the clicks made on the rows
// shown lately ask for: a quick second click still counts while the record is unchanged.
class MoveListKeeper {
 public:
  // Builds the list again when the game, the shown position or the tags changed.
  void Update(const Game& game, const TagList& tags, SidePane& pane);
  // The goal of a click, while the record is as it was when the click's rows were shown.
  std::optional<PaneGoal> GoalOf(const PaneClick& click) const;

 private:
  bool built_ = false;
  NodeStore nodes_;
  Lines lines_;
  GameRecord shown_;
  Board board_;
  int16_t whiteToMove_ = 0;
  TagList tags_;
  uint64_t recordSince_ = 0;  // the first version of the pane that showed this record
  std::deque<std::pair<uint64_t, std::vector<PaneGoal>>> goals_;
  PlayedPlies plies_;
};

}  // namespace chessrec
