#pragma once
// The lines of the game: recording a line's start, and making a line's start the shown position.
#include <cstdint>

#include "chess/board.h"
#include "platform/checked_array.h"

namespace chessrec {

struct Position;
struct GameRecord;
struct Game;

// The lines of the game: where each starts, and which is shown.
struct Lines {
  CheckedArray<LineCells, 0, kLineCount - 1> lineStarts;
  CheckedArray<LineInfo, 0, kLineCount - 1> lineInfo;
  int16_t currentLine = 0;
  int16_t highestLine = 0;

  bool operator==(const Lines&) const = default;
};

// There is a line left for one more variation.
bool LineRoom(const Lines& lines);

// Records `line` (the next after the highest) as starting from `cells` after the shown
// position's move, or from no move when none stands behind it. The side to move is not set.
void RecordLineStart(Lines& lines, const GameRecord& record, int line, const LineCells& cells);

// The board's playing squares as a line's cells, and back.
LineCells CellsOf(const Board& board);
void PlaceCells(Board& board, const LineCells& cells);

// White to move after an even node number, Black after an odd one; the table is rebuilt.
void SetSideFromCurrentNode(Position& pos, const GameRecord& record);

// The shown position becomes the start of `line`: its board, the move it starts after (or none
// when that is gone), and its side to move.
void EnterLineStart(Game& game, int line);
// The shown line starts at the shown position, recorded as V records a line.
void RecordLine(Game& game);
// A new line, numbered after the highest, starting at the position shown on whatever line; with
// every line in use only the side to move is set again.
void RecordNewLine(Game& game);
// The line commands' record halves: true when the start of the line now current is to be shown
// (EnterLineStart); otherwise the record has done all there is to do.
[[nodiscard]] bool LineForward(Game& game);
[[nodiscard]] bool LineBack(Game& game);

}  // namespace chessrec
