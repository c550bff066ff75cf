#include "platform/session_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/script_host.h"

namespace chessrec {

SessionRecorder::SessionRecorder(std::ostream& out) : out_(out) { out_ << "# chessrec session recorded\n"; }

void SessionRecorder::Close(double now) {
  const long ms = std::max(0L, std::lround((now - since_) * 1000));
  if (mousePending_) {
    out_ << "mouse " << mouse_.x << ' ' << mouse_.y << (mouse_.left ? " left" : "") << (mouse_.right ? " right" : "")
         << " hold " << ms << '\n';
  } else if (keyPending_ && ms > 0) {
    // A key step is done when the key is taken; the time until the next input is a wait.
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(ms) / 1000.0);
    out_ << "wait " << seconds << '\n';
  }
  mousePending_ = keyPending_ = false;
  out_.flush();
}

void SessionRecorder::Mouse(const MouseReading& state, double now) {
  Close(now);
  mouse_ = state;
  mousePending_ = true;
  since_ = now;
}

void SessionRecorder::Key(const std::string& key, double now) {
  Close(now);
  const std::string step = ScriptStepForKey(key);
  if (step.empty()) return;
  out_ << step << '\n';
  keyPending_ = true;
  since_ = now;
}

void SessionRecorder::WindowClosed(double now) {
  Close(now);
  out_ << "close\n";
  out_.flush();
  since_ = now;
}

void SessionRecorder::Finish(double now) { Close(now); }

}  // namespace chessrec
