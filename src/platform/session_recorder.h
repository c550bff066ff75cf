#pragma once
// Writes the user's input as a script that replays the session: each mouse state as a `mouse`
// step held until the next step, each key as a step of its own. The steps keep the order in
// which the program met the input: mouse states as they came, and a key where it came unless
// the program read past it before taking it (a key typed over the board), then where it was
// taken, so that a replay neither waits for a key the program does not read nor lets the
// program see a state before a key it took first. Input the program never took is left out.
#include <deque>
#include <ostream>
#include <string>

#include "platform/mouse_driver.h"

namespace chessrec {

class SessionRecorder {
 public:
  explicit SessionRecorder(std::ostream& out);
  // Times are seconds on one steady clock.
  void Arrived(const MouseReading& state, double now);
  void Arrived(const std::string& key, double now);
  void Taken(const MouseReading& state, double now);
  void Taken(const std::string& key, double now);
  // A click on the move list, at a row and column of its text: the program takes it in the order
  // it came.
  void PaneClicked(int row, int column, double now);
  // The window's close button, which the program acts on at its next read.
  void WindowClosed(double now);
  // Writes what can still be written.
  void Finish(double now);

 private:
  struct Item {
    bool isKey = false;
    bool isClose = false;
    bool isPane = false;
    int row = 0, column = 0;
    MouseReading state;
    std::string key;
    double arrived = 0, taken = 0;
    bool done = false;      // taken by the program
    bool deferred = false;  // a key the program read past: it goes where it was taken
    bool dropped = false;   // a state merged into a later one
  };
  void Flush();
  void Emit(const Item& item, double at);
  void Close(double now);

  std::ostream& out_;
  std::deque<Item> pending_;   // in the order of arrival
  std::deque<Item> deferred_;  // keys in the order taken
  bool mousePending_ = false;
  MouseReading mouse_;
  bool keyPending_ = false;
  double since_ = 0;
};

}  // namespace chessrec
