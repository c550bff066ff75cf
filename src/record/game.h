#pragma once
// The game as chess and the record know it: the position, the record of its moves, its lines.
#include "chess/position.h"
#include "record/game_record.h"
#include "record/lines.h"

namespace chessrec {

struct Game : Position, GameRecord, Lines {};

}  // namespace chessrec
