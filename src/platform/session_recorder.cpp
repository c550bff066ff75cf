/*
 * Turns the arrival and taking of input into script steps on a stream. Arrivals queue in pending_;
 * a taking marks items done, deferred or dropped, and Flush then works from the front as far as
 * the outcome is settled, moving passed-over keys to deferred_. How long a step lasts is known
 * only when the next one starts, so Emit first closes the step before it, and Finish closes the
 * last.
 */
#include "platform/session_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/script_host.h"

namespace chessrec {

// The stream is held by reference and has to outlive the recorder.
SessionRecorder::SessionRecorder(std::ostream& out) : out_(out) { out_ << "# chessrec session recorded\n"; }

void SessionRecorder::Arrived(const MouseReading& state, double now) {
  Item i;
  i.state = state;
  i.arrived = now;
  pending_.push_back(i);
}

void SessionRecorder::Arrived(const std::string& key, double now) {
  Item i;
  i.isKey = true;
  i.key = key;
  i.arrived = now;
  pending_.push_back(i);
}

void SessionRecorder::Taken(const MouseReading& state, double now) {
  // States are taken in order; one the queue merged into a later one was never seen.
  for (Item& i : pending_) {
    if (i.isKey) {
      if (!i.done) i.deferred = true;
      continue;
    }
    if (i.done || i.dropped) continue;
    // Matching is by value. With two equal states waiting, the earlier one is marked and the later
    // stays pending for the next call.
    if (!(i.state == state)) {
      i.dropped = true;
      continue;
    }
    i.done = true;
    i.taken = now;
    break;
  }
  Flush();
}

void SessionRecorder::Taken(const std::string& key, double now) {
  auto mark = [&](std::deque<Item>& items) {
    for (Item& i : items) {
      if (i.isKey && !i.done && i.key == key) {
        i.done = true;
        i.taken = now;
        return true;
      }
    }
    return false;
  };
  // Deferred keys came before those still pending, so a key typed twice marks its older item
  // first. One call marks at most one item.
  if (!mark(deferred_)) mark(pending_);
  Flush();
}

void SessionRecorder::PaneClicked(int row, int column, double now) {
  Item i;
  i.isPane = true;
  i.row = row;
  i.column = column;
  i.done = true;
  i.arrived = i.taken = now;
  pending_.push_back(i);
  Flush();
}

void SessionRecorder::WindowClosed(double now) {
  Item i;
  i.isClose = true;
  i.done = true;
  i.arrived = i.taken = now;
  // Queued by its own time like a deferred key: a close at 3.0 waits while a state that arrived at
  // 2.0 is still pending.
  deferred_.push_back(i);
  Flush();
}

void SessionRecorder::Flush() {
  for (;;) {
    // A key taken after states that came before it goes once those are written.
    const double next = pending_.empty() ? 1e300 : pending_.front().arrived;
    if (!deferred_.empty() && deferred_.front().done && deferred_.front().taken <= next) {
      Emit(deferred_.front(), deferred_.front().taken);
      deferred_.pop_front();
      continue;
    }
    if (pending_.empty()) return;
    Item& f = pending_.front();
    if (f.dropped) {
      pending_.pop_front();
    } else if (f.isKey && f.deferred) {
      deferred_.push_back(f);
      pending_.pop_front();
    } else if (f.done) {
      Emit(f, f.arrived);
      pending_.pop_front();
    } else {
      return;  // not taken yet
    }
  }
}

void SessionRecorder::Emit(const Item& item, double at) {
  Close(at);
  since_ = at;
  if (item.isClose) {
    out_ << "close\n";
    keyPending_ = true;
    return;
  }
  if (item.isPane) {
    out_ << "paneclick " << item.row << ' ' << item.column << '\n';
    keyPending_ = true;
    return;
  }
  if (!item.isKey) {
    // Only kept here; Close writes the line once the hold time is known.
    mouse_ = item.state;
    mousePending_ = true;
    return;
  }
  const std::string step = ScriptStepForKey(item.key);
  if (step.empty()) return;
  out_ << step << '\n';
  keyPending_ = true;
}

void SessionRecorder::Close(double now) {
  // From 2.0 to 2.25 this gives 250: "hold 250" after a mouse state, "wait 0.250" after a key. A
  // negative span counts as 0.
  const long ms = std::max(0L, std::lround((now - since_) * 1000));
  if (mousePending_) {
    out_ << "mouse " << mouse_.x << ' ' << mouse_.y << (mouse_.left ? " left" : "") << (mouse_.right ? " right" : "")
         << " hold " << ms << '\n';
  } else if (keyPending_ && ms > 0) {
    // A key step is done when the key is taken; the time until the next step is a wait.
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(ms) / 1000.0);
    out_ << "wait " << seconds << '\n';
  }
  mousePending_ = keyPending_ = false;
  out_.flush();
}

void SessionRecorder::Finish(double now) {
  // Keys never taken stay out; so does input that came after the last the program took.
  for (Item& i : pending_) {
    if (i.isKey && !i.done) i.deferred = true;
    if (!i.isKey && !i.done) i.dropped = true;
  }
  // Each waiting item now has an outcome, so nothing stops this pass before pending_ is empty.
  Flush();
  while (!deferred_.empty() && !deferred_.front().done) deferred_.pop_front();
  Flush();
  Close(std::max(now, since_));
}

}  // namespace chessrec
