#pragma once
#include <cstdint>

namespace chessrec {
// The 8 x 8 glyph of a character, rows top to bottom, MSB leftmost.
const uint8_t* Glyph(uint8_t ch);
}  // namespace chessrec
