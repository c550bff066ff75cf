#pragma once
// The page's input as the program reads it: one pointer state per event, keys in order with
// them. Portable, so the mapping is tested without a browser.
#include <deque>
#include <string>
#include <string_view>

namespace chessrec {

class Machine;

class WebInput {
 public:
  // A turn of the main loop at rest reads the mouse or keys up to three times; a state held
  // that long is seen by the poll at the start of a turn and by the dispatcher's read in it.
  static constexpr int kPumpsPerState = 3;

  // Position on the 640 x 200 screen and both buttons as of the event.
  void Pointer(int x, int y, bool left, bool right);
  void Key(std::string key);
  // One pump: the next event reaches the machine once the one before has been held long
  // enough. True when something was delivered.
  bool Feed(Machine& m);
  bool pending() const { return !events_.empty(); }

 private:
  struct Event {
    bool key = false;
    int x = 0, y = 0;
    bool left = false, right = false;
    std::string text;
  };
  std::deque<Event> events_;
  int held_ = 0;
};

// The program's key for a browser keydown (its `key` text and modifiers), or "" for none.
std::string KeyFromDom(std::string_view key, bool ctrl, bool alt, bool meta);

// A position in the canvas's CSS pixels (width x height on the page) as a screen pixel.
void MapToScreen(double cssX, double cssY, double width, double height, int& x, int& y);

}  // namespace chessrec
