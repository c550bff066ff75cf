#include "platform/font.h"

namespace chessrec {
namespace {
// Made at build time from a console font of Debian's console-data.
const uint8_t kFont[256][8] = {
#include "font8x8.inc"
};
}  // namespace

const uint8_t* Glyph(uint8_t ch) { return kFont[ch]; }
}  // namespace chessrec
