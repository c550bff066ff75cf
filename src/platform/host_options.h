#pragma once
// What the command line asks of the host: a script to run headless, where trace, record and
// printed lines go, full screen.
#include <string>

namespace chessrec {

struct HostOptions {
  std::string script, trace, record, printer;
  bool fullscreen = false;
  bool printerSet = false;
};

}  // namespace chessrec
