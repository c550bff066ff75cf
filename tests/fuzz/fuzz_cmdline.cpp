// Arbitrary text as the command-line number: always a number, never a fault; text without a
// digit reads as 0, and the reading does not depend on blanks.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const double v = chessrec::ReadCommandLineNumber(text);
  if (std::isnan(v)) std::abort();
  if (text.find_first_of("0123456789") == std::string::npos && v != 0) std::abort();
  std::string squeezed;
  for (char c : text)
    if (c != ' ' && c != '\t') squeezed.push_back(c);
  const double w = chessrec::ReadCommandLineNumber(squeezed);
  if (!(v == w)) std::abort();
  return 0;
}
