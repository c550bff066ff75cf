#pragma once
// What feeds the machine and shows it: the real window or a script.
#include <string>
#include <string_view>

namespace chessrec {

class Machine;
struct MouseReading;

enum class FaultOp { Open, Read, Write, Mkdir, Print, Picture };

// What the program is about to read.
enum class ReadKind { Mouse, Press, Key, Clock };

class Host {
 public:
  virtual ~Host() = default;
  // Called before every read of the mouse, the keyboard or the clock: the host brings the
  // machine's inputs up to date, presents the picture when it changed, and may pace the program.
  virtual void Pump(Machine& machine) = 0;
  // Called while the program waits on the outside world (a print job): the window stays alive.
  // Input that arrives meanwhile is kept for the next read.
  virtual void Busy(Machine& /*machine*/) {}
  // The program is ending with a report on the screen: it is shown for up to this many
  // seconds, or until a key.
  virtual void ShowFinal(Machine& /*machine*/, int /*seconds*/) {}
  // The same, told what is read: a host that blocks at rest needs to know.
  virtual void PumpFor(Machine& machine, ReadKind /*kind*/) { Pump(machine); }
  // The program waits for the clock to reach this time of day unless input comes first: a host
  // that blocks need not wake before it. Forgotten once the program takes new input.
  virtual void WakeAt(double /*timeOfDay*/) {}
  // The program has taken this queued mouse state or this key.
  virtual void InputTaken(const MouseReading& /*state*/) {}
  virtual void KeyTaken(const std::string& /*key*/) {}
  // Seconds since midnight.
  virtual double TimeOfDay() = 0;
  virtual void Bell() {}
  virtual void PointerVisible(bool /*visible*/) {}
  // One line of the event trace (the host adds the time).
  virtual void Trace(std::string_view /*event*/) {}
  // A code when the next operation of this kind is to fail, else 0.
  virtual int TakeFault(FaultOp /*op*/) { return 0; }
  // Where printed lines go; empty for the system spooler.
  virtual std::string PrinterDestination() const { return {}; }
  // Game files or notes were written: a host that keeps the folder elsewhere stores it now.
  // 0, or the error code of a failed write.
  virtual int FilesChanged() { return 0; }
};

}  // namespace chessrec
