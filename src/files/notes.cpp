#include "files/notes.h"

namespace chessrec {
void EditPositionNotes(Program&) {}
}  // namespace chessrec
