#pragma once
// An image in memory: u16 width, u16 height, then rows of ceil(w/8) bytes, MSB leftmost.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/text_grid.h"

namespace chessrec {

class ImageBuffer {
 public:
  explicit ImageBuffer(std::size_t capacity = 0) : bytes_(capacity, 0) {}

  std::size_t capacity() const { return bytes_.size(); }
  uint8_t* data() { return bytes_.data(); }
  const uint8_t* data() const { return bytes_.data(); }
  int width() const { return capacity() < 4 ? 0 : bytes_[0] | (bytes_[1] << 8); }
  int height() const { return capacity() < 4 ? 0 : bytes_[2] | (bytes_[3] << 8); }
  int rowBytes() const { return (width() + 7) / 8; }
  // The image's rows lie inside the buffer.
  bool Consistent() const {
    return capacity() >= 4 &&
           4 + static_cast<std::size_t>(height()) * static_cast<std::size_t>(rowBytes()) <= capacity();
  }
  bool Pixel(int x, int y) const {
    return (bytes_[4 + static_cast<std::size_t>(y) * rowBytes() + static_cast<std::size_t>(x / 8)] >> (7 - x % 8)) & 1;
  }

  // A whole-screen capture also keeps the characters of its text cells, so a restored screen
  // can be read back like the one saved.
  std::optional<TextGrid> text;

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace chessrec
