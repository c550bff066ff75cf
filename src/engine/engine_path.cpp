/*
 * Chooses the engine to run and returns its path or the reason none was found. A named engine
 * comes first, the option before the environment, and if it is not found there is no falling back
 * to stockfish.
 */
#include "engine/engine_path.h"

#include <unistd.h>
#include <cstdlib>
#include <string_view>

namespace chessrec::engine {
namespace {

std::optional<std::string> Along(const std::string& name, std::string_view dirs) {
  while (true) {
    const size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    // An empty entry means the current directory, so "/a::/b" tries /a, then ., then /b.
    if (dir.empty()) dir = ".";
    const std::string full = dir + "/" + name;
    if (::access(full.c_str(), X_OK) == 0) return full;
    if (colon == std::string_view::npos) return std::nullopt;
    // The last entry must have returned by now: npos + 1 is 0, which would remove nothing and loop
    // forever.
    dirs.remove_prefix(colon + 1);
  }
}

}  // namespace

EngineChoice FindEngine(const std::string& named, const char* fromEnvironment, const char* searchPath) {
  const std::string chosen = !named.empty() ? named : fromEnvironment ? fromEnvironment : "";
  const std::string_view dirs = searchPath ? searchPath : "";
  if (!chosen.empty()) {
    // A name with a slash is returned as given, without testing that it exists or can run.
    if (chosen.find('/') != std::string::npos) return {chosen, ""};
    if (auto full = Along(chosen, dirs)) return {*full, ""};
    return {"", "the engine " + chosen + " is not on the PATH"};
  }
  if (auto full = Along("stockfish", dirs)) return {*full, ""};
  if (::access("/usr/games/stockfish", X_OK) == 0) return {"/usr/games/stockfish", ""};
  return {"",
          "no engine: stockfish is neither on the PATH nor in /usr/games (install Debian's stockfish, or name an "
          "engine with --engine PATH)"};
}

EngineChoice FindEngine(const std::string& named) {
#ifdef __EMSCRIPTEN__
  // The page's engine is a script it carries, run in a worker.
  return {named.empty() ? CHESSREC_PAGE_ENGINE : named, ""};
#else
  return FindEngine(named, std::getenv("CHESSREC_ENGINE"), std::getenv("PATH"));
#endif
}

}  // namespace chessrec::engine
