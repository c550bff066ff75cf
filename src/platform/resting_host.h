#pragma once
// A host that blocks while the program has nothing to do: the rule of when it may rest, shared
// by the window and the page.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/host.h"

namespace chessrec {

class RestingHost : public Host {
 public:
  void Pump(Machine& m) final { PumpFor(m, ReadKind::Key); }
  // Brings the machine up to date and, at rest, waits. At rest means: since this kind of read
  // last came, the program took no input and drew nothing, and it would find nothing new now;
  // a turn of the main loop that changed nothing is followed by one that changes nothing.
  void PumpFor(Machine& m, ReadKind kind) final;
  // Keeps the host alive while the program waits on the outside world; never rests.
  void Busy(Machine& m) final;
  void WakeAt(double timeOfDay) final { wakeAt_ = timeOfDay; }
  // New input changes what the program waits for: it says again what it needs.
  void InputTaken(const MouseReading& state) override;
  void KeyTaken(const std::string& key) override;

 protected:
  // What is due whether or not the program rests: the input that came, the picture.
  virtual void Settle(Machine& m) = 0;
  // Work kept for the moment the program rests at a read of its main loop (on the board, no
  // dialogue open), done instead of the wait: true when there was some, and the program reads
  // again before it waits. A dialogue's wait keeps it.
  virtual bool WorkAtRest(Machine&) { return false; }
  // Waits for an event, or at most `seconds` (infinite when only an event ends the wait).
  virtual void Rest(Machine& m, double seconds) = 0;
  // Something came the program has still to see.
  void NoteActivity(uint64_t count = 1) { activity_ += count; }

  Machine* machine_ = nullptr;

 private:
  std::array<uint64_t, 3> Signature(Machine& m) const;
  // How long a rest may last; nullopt when the program must go on at once: its time has come,
  // or it reads the clock without having said until when.
  std::optional<double> RestSeconds(ReadKind kind);

  uint64_t activity_ = 0;
  std::array<std::array<uint64_t, 3>, 4> seen_{};
  std::optional<double> wakeAt_;
};

}  // namespace chessrec
