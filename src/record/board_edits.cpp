#include "record/board_edits.h"

#include <string>

#include "platform/errors.h"

namespace chessrec {

namespace {
// A move changes at most a few squares: more is a fault of the program.
void Room(int count, const char* what) {
  if (count >= BoardEdits::kMost) throw FatalError(std::string("board edits: too many ") + what);
}
}  // namespace

void BoardEdits::Set(Board& board, int square, PieceCode code) {
  Room(count, "squares");
  squares[static_cast<std::size_t>(count++)] = {static_cast<Square>(square), board[square], code};
  board[square] = code;
}

void BoardEdits::Toggle(PieceCode code, int square) {
  Room(toggleCount, "toggles");
  toggles[static_cast<std::size_t>(toggleCount++)] = {static_cast<Square>(square), code};
}

void BoardEdits::Slide(const Board& board, PieceCode piece, int from, int to) {
  slideFrom = static_cast<Square>(from);
  slideTo = static_cast<Square>(to);
  slid = piece;
  slideFromWas = board[from];
  slideToWas = board[to];
}

}  // namespace chessrec
