#include "files/listing.h"

namespace chessrec {
void ListMoves(Program&) {}
void ShowLineInfo(Program&) {}
}  // namespace chessrec
