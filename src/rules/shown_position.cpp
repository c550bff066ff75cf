/*
 * Builds the position shown for the rules, its en passant square included.
 */
#include "rules/shown_position.h"

#include <cstdlib>

namespace chessrec::rules {

Position ShownPosition(const Game& game) {
  Position pos =
      Position::FromBoard(game.board, game.whiteToMove != 0, game.lineInfo[0].fullmove + game.currentNodeNumber() / 2);
  const PlayedMove last = LastMove(game);
  // Ranks lie 10 apart, so a pawn that went from 35 to 55 passed over 45, the average.
  if (last.to && game.board[last.to].kind() == 'P' && std::abs(last.to - last.from) == 20)
    pos.epSquare = (last.from + last.to) / 2;
  return pos;
}

}  // namespace chessrec::rules
