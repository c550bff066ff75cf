#pragma once
// The command line: host options, then the system's number.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"

namespace chessrec {

struct HostOptions {
  std::string script, trace, record, printer;
  bool fullscreen = false;
  bool printerSet = false;
  std::string number;  // the rest of the command line, for the system
};

// Parses argv; on a bad option returns false with a message.
bool ParseCommandLine(const std::vector<std::string>& args, HostOptions& options, std::string& message,
                      bool& exitNow, int& status);

// Makes the real window's host, or null with a message (for example when there is no display).
using HostFactory = std::function<std::unique_ptr<Host>(const HostOptions&, std::string& error)>;

// Where the program's pictures and help text are looked for after the current directory:
// beside the program, then where it is installed.
std::vector<std::filesystem::path> DataFolders();

int RunMain(const std::vector<std::string>& args, const HostFactory& windowHost);

}  // namespace chessrec
