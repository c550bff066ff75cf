#include "input/help_viewer.h"

namespace chessrec {
void ShowHelp(Program&) {}
}  // namespace chessrec
