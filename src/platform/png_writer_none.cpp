#include "platform/png_writer.h"

namespace chessrec {
// A build without libpng (the page) writes no pictures; nothing there asks for one.
std::string WritePng(std::FILE*, const std::string& name, int, int, const std::vector<uint32_t>&) {
  return "cannot write " + name + ": this build has no PNG support";
}
}  // namespace chessrec
