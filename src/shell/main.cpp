/*
 * Hands the arguments to RunMain with a maker for the window's host. Without SDL the maker returns
 * null and a message, which RunMain prints before ending with status 1.
 */
#include <memory>
#include <string>
#include <vector>

#include "shell/run_main.h"
#ifdef CHESSREC_WITH_SDL
#include "platform/sdl_host.h"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
#ifdef CHESSREC_WITH_SDL
  return chessrec::RunMain(args, chessrec::MakeSdlHost);
#else
  return chessrec::RunMain(args, [](const chessrec::HostOptions&, std::string& error) {
    error = "built without a window; run it headless with --script FILE.";
    return std::unique_ptr<chessrec::Host>();
  });
#endif
}
