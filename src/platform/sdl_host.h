#pragma once
// The real window. No SDL type appears here, so the core never sees SDL.
#include <memory>
#include <string>

#include "platform/host.h"
#include "platform/host_options.h"

namespace chessrec {
std::unique_ptr<Host> MakeSdlHost(const HostOptions& options, std::string& error);
}  // namespace chessrec
