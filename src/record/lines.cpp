#include "record/lines.h"

#include "record/game.h"
#include "record/game_record.h"

namespace chessrec {

bool LineRoom(const Lines& lines) { return lines.highestLine < kLineCount - 1; }

void RecordLineStart(Lines& lines, const GameRecord& record, int line, const LineCells& cells) {
  LineInfo& info = lines.lineInfo[line];
  info.recorded = -1;
  info.branchNodeNumber = record.currentNodeNumber();
  info.parentLine = record.currentNodeLine();
  info.branchNode = HasCurrentMove(record) ? record.currentNode : kNoBranch;
  info.fullmove = 1;
  info.halfmoveClock = 0;
  lines.highestLine = static_cast<int16_t>(line);
  LineCells& to = lines.lineStarts[line];
  for (int i = 11; i <= 88; ++i) to[i] = cells[i];
  WriteLineNodeNumber(to, record.currentNodeNumber());
}

LineCells CellsOf(const Board& board) {
  LineCells cells;
  for (int i = 11; i <= 88; ++i) cells[i] = board[i];
  return cells;
}

void PlaceCells(Board& board, const LineCells& cells) {
  for (int i = 11; i <= 88; ++i) board[i] = cells[i];
}

void SetSideFromCurrentNode(Position& pos, const GameRecord& record) {
  // The shown position's number: at a line's start with no node behind it, node 0 only stands in.
  pos.whiteToMove = record.currentNodeNumber() % 2 == 0 ? -1 : 0;
  pos.movesStale = -1;
}

void EnterLineStart(Game& g, int line) {
  PlaceCells(g.board, g.lineStarts[line]);
  const int16_t number = static_cast<int16_t>(ReadLineNodeNumber(g.lineStarts[line]));
  const int16_t n = BranchNodeOf(g, g, line);
  if (n == kNoBranch) {
    // The game's start, or a line whose branch move is gone: no move stands behind the board.
    ClearCurrentMove(g, number, line == 0 ? 0 : g.lineInfo[line].parentLine);
  } else {
    g.currentNode = n;
    CopyNodeToCache(g, n);
  }
  SetSideFromCurrentNode(g, g);
}

void RecordLine(Game& g) {
  RecordLineStart(g, g, g.currentLine, CellsOf(g.board));
  SetSideFromCurrentNode(g, g);
}

void RecordNewLine(Game& g) {
  // Line 99 is the last the table holds.
  if (g.highestLine >= kLineCount - 1) {
    SetSideFromCurrentNode(g, g);
    return;
  }
  g.currentLine = static_cast<int16_t>(g.highestLine + 1);
  RecordLine(g);
}

bool LineForward(Game& g) {
  // Line 99 is the last the table holds.
  if (g.currentLine >= kLineCount - 1) {
    SetSideFromCurrentNode(g, g);
    return false;
  }
  ++g.currentLine;
  if (g.currentLine > g.highestLine) {
    RecordLine(g);
    return false;
  }
  return true;
}

bool LineBack(Game& g) {
  if (g.currentLine > 0) {
    --g.currentLine;
    return true;
  }
  SetSideFromCurrentNode(g, g);
  return false;
}

}  // namespace chessrec
