#pragma once
// The program's run from its command line to its exit status, on a script's host or a window's.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/host_options.h"

namespace chessrec {

// Makes the real window's host, or null with a message (for example when there is no display).
using HostFactory = std::function<std::unique_ptr<Host>(const HostOptions&, std::string& error)>;

// Where the program's pictures and help text are looked for after the current directory:
// beside the program, then where it is installed.
std::vector<std::filesystem::path> DataFolders();

int RunMain(const std::vector<std::string>& args, const HostFactory& windowHost);

}  // namespace chessrec
