#pragma once
// The page: a canvas, the browser's events, Web Audio and a folder kept in the browser.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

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
// Text pasted into the page, typed into the line the program reads when it takes pasted text
// (the move entry). False when nothing reads it.
bool PasteIntoProgram(std::string_view text);
// A pointer event on the page (0 down, 1 move, 2 up) at its position in the page's CSS pixels,
// with the buttons down after it; mouse, touch and pen alike, as the page makes them.
void PointerOnPage(int kind, double clientX, double clientY, bool left, bool right);
// Text typed on a phone's keyboard, into whatever reads keys: "\b" is Backspace, "\r" Enter.
void TypeOnPage(std::string_view text);
// A click on the move list the page draws, on the rows of this version.
void ClickPane(int target, uint64_t version);
// The program has ended: the page says so.
void WebProgramEnded(int status);

// Work the page's controls hand to the program: run by the program itself, in the order
// given, the next time it rests on its board with no dialogue open, on its own stack. A
// browser event may come while the program is paused inside a wait, and work that waits itself
// (a save's fsync yields to the browser) would start a second wait over the first one there;
// and a dialogue may hold the files the work replaces (the notes being typed).
void RunAtRest(std::function<void(Machine&)> task);
// Stores the folder in the browser now (the page tells its controls). False when that failed.
// Only the program stores it, between its own writes, so no store overlaps another or a write.
bool StoreWebFolder();

}  // namespace chessrec
