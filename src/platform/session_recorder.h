#pragma once
// Writes what the program took of the user's input, when it took it, as a script that replays
// the session: each mouse state as a `mouse` step held until the next input was taken, each
// key as a step of its own. Recording what was taken, not what was typed, keeps a key typed
// over the board from stalling the replay.
#include <ostream>
#include <string>

#include "platform/mouse_driver.h"

namespace chessrec {

class SessionRecorder {
 public:
  explicit SessionRecorder(std::ostream& out);
  // Times are seconds on any steady clock.
  void Mouse(const MouseReading& state, double now);
  void Key(const std::string& key, double now);
  // The window's close button: the program acts on it at its next read.
  void WindowClosed(double now);
  // Writes the step still open.
  void Finish(double now);

 private:
  void Close(double now);

  std::ostream& out_;
  bool mousePending_ = false;
  MouseReading mouse_;
  bool keyPending_ = false;
  double since_ = 0;
};

}  // namespace chessrec
