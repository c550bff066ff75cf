// Reads every line of the input as a line an engine wrote, and checks what the reader keeps of it:
// moves are moves, a string has no blank at its ends, a bound belongs to a score.
//
// Input: text, lines ending in '\n'.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/uci_line.h"

using namespace chessrec::engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    const std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    const UciLine read = ReadUciLine(line);
    for (const std::string& m : read.info.pv) {
      if (!IsCoordinateMove(m)) std::abort();
    }
    const std::string& s = read.info.string;
    if (!s.empty() && (s.front() == ' ' || s.back() == ' ')) std::abort();
    if (read.kind != UciKind::Info && (read.info.score || !read.info.pv.empty())) std::abort();
    if (read.kind == UciKind::BestMove && read.bestMove.find(' ') != std::string::npos) std::abort();
  }
  return 0;
}
