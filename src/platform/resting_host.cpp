/*
 * Decides whether a read may block until something happens. PumpFor settles the host, then
 * compares a signature of input count, screen version and mode with the one kept for that kind of
 * read. Only an unchanged signature with nothing new to deliver leads to Rest. Taking input
 * changes the signature, which keeps the next read awake.
 */
#include "platform/resting_host.h"

#include <cmath>
#include <limits>

#include "platform/machine.h"

namespace chessrec {

void RestingHost::PumpFor(Machine& m, ReadKind kind) {
  machine_ = &m;
  Settle(m);
  if (kind == ReadKind::Press) return;
  auto& seen = seen_[static_cast<std::size_t>(kind)];
  if (Signature(m) == seen && !m.HasNewFor(kind) && !(m.MainLoopReading() && WorkAtRest(m))) {
    if (const auto seconds = RestSeconds(kind)) Rest(m, *seconds);
  }
  seen = Signature(m);
}

void RestingHost::Busy(Machine& m) {
  machine_ = &m;
  Settle(m);
}

void RestingHost::InputTaken(const MouseReading&) {
  wakeAt_.reset();
  ++activity_;
}

void RestingHost::KeyTaken(const std::string&) {
  wakeAt_.reset();
  ++activity_;
}

std::array<uint64_t, 3> RestingHost::Signature(Machine& m) const {
  return {activity_, m.screen().version(), static_cast<uint64_t>(m.screen().mode())};
}

std::optional<double> RestingHost::RestSeconds(ReadKind kind) {
  if (wakeAt_) {
    // The difference wraps at midnight: at 86390 with a wake time of 10 it is 20 seconds ahead.
    // Half a day or more counts as already past.
    const double ahead = std::fmod(*wakeAt_ - TimeOfDay() + 86400.0, 86400.0);
    if (ahead <= 0 || ahead >= 43200.0) {
      // The time has come; the program sees it at this read.
      wakeAt_.reset();
      return std::nullopt;
    }
    return ahead;
  }
  if (kind == ReadKind::Clock) return std::nullopt;  // a wait the program has not announced
  return std::numeric_limits<double>::infinity();
}

}  // namespace chessrec
