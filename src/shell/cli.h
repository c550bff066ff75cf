#pragma once
// The command line: host options, then the system's number.
#include <string>
#include <vector>

#include "platform/host_options.h"

namespace chessrec {

struct CommandLine {
  HostOptions host;
  std::string number;   // the rest of the command line, for the system
  std::string engine;   // the engine of the analysis form
  int engineDepth = 0;  // how deep it searches; 0: as the host has it
};

// Parses argv; on a bad option returns false with a message.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& message, bool& exitNow,
                      int& status);

}  // namespace chessrec
