#include "record/lines.h"

#include "record/node_store.h"
#include "shell/program.h"

namespace chessrec {

const char* const kLinesFull = "All lines in use";

bool LineRoom(const Program& p) { return p.highestLine < kLineCount - 1; }

void RecordLineStart(Program& p, int line, const LineCells& cells) {
  LineInfo& info = p.lineInfo[line];
  info.recorded = -1;
  info.branchNodeNumber = p.currentNodeNumber();
  info.parentLine = p.currentNodeLine();
  info.branchNode = HasCurrentMove(p) ? p.currentNode : kNoBranch;
  info.fullmove = 1;
  info.halfmoveClock = 0;
  p.highestLine = static_cast<int16_t>(line);
  LineCells& to = p.lineStarts[line];
  for (int i = 11; i <= 88; ++i) to[i] = cells[i];
  WriteLineNodeNumber(to, p.currentNodeNumber());
}

}  // namespace chessrec
