/*
 * Encodes a pixel buffer through libpng row by row and turns libpng's error jumps and stdio
 * failures into a returned message.
 */
#include "platform/png_writer.h"

#include <cstdio>
#include <memory>

#include <png.h>

namespace chessrec {

std::string WritePng(std::FILE* f, const std::string& path, int width, int height, const std::vector<uint32_t>& rgb) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    return "out of memory writing " + path;
  }
  // Must be built before setjmp: an error jumps back there, and jumping over the destructor of a
  // later vector would be undefined.
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "cannot write " + path;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The buffer must hold width * height pixels, top row first. 0x123456 becomes the bytes
      // 0x12, 0x34, 0x56.
      uint32_t c = rgb[static_cast<std::size_t>(y) * width + x];
      row[static_cast<std::size_t>(x) * 3] = static_cast<png_byte>(c >> 16);
      row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(c >> 8);
      row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(c);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered data may fail only when flushed, so success is not reported before this.
  if (std::fflush(f) != 0 || std::ferror(f)) return "cannot write " + path;
  return {};
}

}  // namespace chessrec
