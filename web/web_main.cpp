// The page's program: the same as the window's, on the browser's host.
#include <iostream>
#include <string>
#include <vector>

#include "platform/web_host.h"
#include "shell/run_main.h"

int main(int argc, char** argv) {
  if (!chessrec::PrepareWebFolder()) {
    std::cerr << "chessrec: this browser keeps no files for the page; games last until it is closed\n";
  }
  std::vector<std::string> args(argv, argv + argc);
  const int status = chessrec::RunMain(args, chessrec::MakeWebHost);
  chessrec::WebProgramEnded(status);
  return status;
}
