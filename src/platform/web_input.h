#pragma once
// The page's input as the program reads it: one pointer state per event, keys in order with
// them, handed to the machine's queue at each pump. Portable, so the mapping is tested without
// a browser.
#include <deque>
#include <string>
#include <string_view>

#include "platform/input_queue.h"
#include "platform/mouse_driver.h"

namespace chessrec {

class Machine;

class WebInput {
 public:
  enum class PointerEvent { Down, Move, Up };

  // A pointer event at this position in the canvas's CSS pixels (the canvas width x height on
  // the page), with the buttons down after it. A press on the canvas holds the pointer until
  // every button is up; otherwise only the pointer over the canvas counts. True when a new
  // state was queued.
  bool Pointer(PointerEvent type, double cssX, double cssY, double width, double height, bool left, bool right);
  void Key(std::string key);
  // Text pasted into the page, typed: each character a key, a line break or tab a blank.
  void Paste(std::string_view text);
  // Puts what arrived since the last call onto the machine's queue, in order. How many items.
  int Drain(Machine& m);
  bool pending() const { return !arrived_.empty(); }
  // A button is down since a press on the canvas.
  bool held() const { return held_; }

 private:
  struct Item {
    bool key = false;
    MouseReading state;
    std::string text;
  };
  std::deque<Item> arrived_;
  MouseReading lastQueued_{};
  bool held_ = false;
};

// The program's key for a browser keydown (its `key` text and modifiers), or "" for none.
std::string KeyFromDom(std::string_view key, bool ctrl, bool alt, bool meta);

// A position in the canvas's CSS pixels (width x height on the page) as a screen pixel.
void MapToScreen(double cssX, double cssY, double width, double height, int& x, int& y);

}  // namespace chessrec
