#pragma once
// The table of targets for every piece of the side to move.
#include "chess/board.h"

namespace chessrec {

struct Program;

// Rebuilds the table when it is stale or the side to move changed, and then beeps once.
void GenerateMoves(Program& p);
// -1 when `to` is not among the targets of `from`, 0 when it is.
int16_t TargetNotListed(const Program& p, int from, int to);

void AddKingSteps(Program& p, int s);
void GenerateWhiteKingMoves(Program& p, int s);
void GenerateBlackKingMoves(Program& p, int s);
void GenerateWhitePawnMoves(Program& p, int s);
void GenerateBlackPawnMoves(Program& p, int s);
void GenerateKnightMoves(Program& p, int s);
void GenerateBishopMoves(Program& p, int s);
void GenerateRookMoves(Program& p, int s);
void GenerateQueenMoves(Program& p, int s);

}  // namespace chessrec
