#pragma once
// Text read as a number, as the command line and typed numbers are read.
#include <string_view>

namespace chessrec {

// Blanks ignored, reading stops at the first character that cannot continue the number, no
// number at all is 0.
double ReadCommandLineNumber(std::string_view text);

}  // namespace chessrec
