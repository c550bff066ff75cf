#pragma once
// The page: a canvas, the browser's events, Web Audio and a folder kept in the browser.
#include <memory>
#include <string>

#include "platform/host.h"
#include "platform/host_options.h"

namespace chessrec {

class Machine;

// Mounts the games folder kept in the browser, fills it from there and makes it the current
// directory. False when the browser keeps nothing (the folder then lasts as long as the page).
bool PrepareWebFolder();
std::unique_ptr<Host> MakeWebHost(const HostOptions& options, std::string& error);
// The machine the page's own controls act on, once the program runs; else null.
Machine* WebMachine();
// The program has ended: the page says so.
void WebProgramEnded(int status);

}  // namespace chessrec
