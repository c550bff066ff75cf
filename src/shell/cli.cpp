/*
 * Fills CommandLine from the environment first and from the arguments second, so an option given
 * on the command line replaces an environment default. One pass over the arguments tells options
 * from plain words, and the first bad option ends it. The return value, message, exitNow and
 * status together tell the caller whether to go on, to print and leave, or to report a mistake.
 */
#include "shell/cli.h"

#include <cstdlib>
#include <string>

#ifndef CHESSREC_VERSION
#define CHESSREC_VERSION "0"
#endif

namespace chessrec {

namespace {

// As deep as a UCI engine goes.
constexpr long kMostEngineDepth = 245;

const char kUsage[] =
    "usage: chessrec [--OPTION ...] [NUMBER]\n"
    "  NUMBER            not 0: the side panel shows the fields of the current move\n"
    "  --script FILE     run headless from a script of input steps (see README)\n"
    "  --trace FILE      write one line per host event (bell, mode, error, print, exit)\n"
    "  --record FILE     write the session's input as a script that replays it\n"
    "  --printer DEST    a file or device to append printed lines to, or |COMMAND\n"
    "                    (default: the system spooler, lp)\n"
    "  --fullscreen      start in full screen (F11 or Alt+Enter toggles)\n"
    "  --engine PATH     the UCI engine of the analysis form (A); else CHESSREC_ENGINE,\n"
    "                    else stockfish on the PATH or in /usr/games\n"
    "  --engine-depth N  the depth it searches to (a script: 12 unless given)\n"
    "  --help, --version\n"
    "Environment: CHESSREC_PRINTER, CHESSREC_TRACE, CHESSREC_FULLSCREEN, CHESSREC_ENGINE\n"
    "supply defaults.\n";

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& o, std::string& message, bool& exitNow,
                      int& status) {
  exitNow = false;
  status = 0;
  if (const char* v = std::getenv("CHESSREC_PRINTER")) {
    o.host.printer = v;
    o.host.printerSet = true;
  }
  if (const char* v = std::getenv("CHESSREC_TRACE")) o.host.trace = v;
  // Unset leaves the default. An empty value or "0" turns full screen off; other text, even "no",
  // turns it on.
  if (const char* v = std::getenv("CHESSREC_FULLSCREEN")) o.host.fullscreen = std::string(v) != "0" && *v;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Only a leading "--" marks an option, so "-5" is a plain word. Plain words are joined by
    // single spaces wherever they stand: "3 --fullscreen 4" gives the number "3 4".
    if (a.rfind("--", 0) != 0) {
      if (!o.number.empty()) o.number += ' ';
      o.number += a;
      continue;
    }
    // Moves i on to the value, so the loop does not read it again as an argument. The next
    // argument is taken whatever it looks like, even when it starts with "--".
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) {
        message = "chessrec: " + a + " needs a value\n" + kUsage;
        return false;
      }
      into = args[++i];
      return true;
    };
    if (a == "--help") {
      message = kUsage;
      exitNow = true;
      return true;
    } else if (a == "--version") {
      message = std::string("chessrec ") + CHESSREC_VERSION + "\n";
      exitNow = true;
      return true;
    } else if (a == "--script") {
      if (!value(o.host.script)) return false;
    } else if (a == "--trace") {
      if (!value(o.host.trace)) return false;
    } else if (a == "--record") {
      if (!value(o.host.record)) return false;
    } else if (a == "--printer") {
      if (!value(o.host.printer)) return false;
      o.host.printerSet = true;
    } else if (a == "--fullscreen") {
      o.host.fullscreen = true;
    } else if (a == "--engine") {
      if (!value(o.engine)) return false;
    } else if (a == "--engine-depth") {
      std::string depth;
      if (!value(depth)) return false;
      char* end = nullptr;
      const long n = std::strtol(depth.c_str(), &end, 10);
      // *end catches trailing text such as "12x". A number too large for long fails as well:
      // strtol then returns the largest long, which is above the limit.
      if (depth.empty() || *end || n < 1 || n > kMostEngineDepth) {
        message =
            "chessrec: --engine-depth takes a number from 1 to " + std::to_string(kMostEngineDepth) + "\n" + kUsage;
        status = 2;
        return false;
      }
      o.engineDepth = static_cast<int>(n);
    } else {
      message = "chessrec: unknown option " + a + "\n" + kUsage;
      status = 2;
      return false;
    }
  }
  return true;
}

}  // namespace chessrec
