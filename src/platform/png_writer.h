#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace chessrec {
// Writes 0xRRGGBB pixels as an 8-bit RGB PNG. Empty on success, else what went wrong.
std::string WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& rgb);
}  // namespace chessrec
