#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace chessrec {
// Writes 0xRRGGBB pixels as an 8-bit RGB PNG to an open file, flushed; the caller closes it.
// Empty on success, else what went wrong (name says which file).
std::string WritePng(std::FILE* f, const std::string& name, int width, int height, const std::vector<uint32_t>& rgb);
}  // namespace chessrec
