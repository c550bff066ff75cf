#pragma once
// What a window shows of the surface: its picture with the text cursor drawn in.
#include <cstdint>
#include <vector>

#include "platform/surface.h"

namespace chessrec {
void RenderShown(const Surface& s, std::vector<uint32_t>& rgb);
}  // namespace chessrec
