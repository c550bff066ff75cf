#include <string>
#include <vector>

#include "platform/sdl_host.h"
#include "shell/cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  return chessrec::RunMain(args, chessrec::MakeSdlHost);
}
