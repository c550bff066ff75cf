#include "display/waits.h"

#include <cfenv>
#include <cmath>

#include "platform/machine.h"

namespace chessrec {

namespace {
// Nearest whole second; a reading exactly halfway goes to the even second.
long WholeSecond(double t) {
  std::fesetround(FE_TONEAREST);
  return std::lrint(t);
}
}  // namespace

std::string WaitForKey(Machine& m) {
  const Machine::CloseHeard heard(m);
  for (;;) {
    std::string k = m.ReadKey();
    if (!k.empty()) return k;
  }
}

void WaitSeconds(Machine& m, int seconds) {
  if (seconds <= 0) return;
  const long start = WholeSecond(m.ReadClock());
  // The whole second reaches start + seconds half a second before that time.
  const double end = std::fmod(static_cast<double>(start + seconds) - 0.5, 86400.0);
  for (;;) {
    m.WakeAt(end);
    long elapsed = WholeSecond(m.ReadClock()) - start;
    // The clock starts again at 0 at midnight.
    if (elapsed < 0) elapsed += 86400;
    if (elapsed >= seconds) return;
  }
}

}  // namespace chessrec
