#pragma once
// Which engine to run: the one named (an option, else the environment), else stockfish where
// Debian puts it.
#include <optional>
#include <string>

namespace chessrec::engine {

struct EngineChoice {
  std::string path;   // found, or empty
  std::string error;  // why none was found
};

// named: --engine PATH (or empty); fromEnvironment: CHESSREC_ENGINE (or null); searchPath: PATH.
// A name without a slash is looked for along the PATH, as a shell would.
EngineChoice FindEngine(const std::string& named, const char* fromEnvironment, const char* searchPath);
// The same with the program's own environment; in the page the one it carries, unless named.
EngineChoice FindEngine(const std::string& named);

}  // namespace chessrec::engine
