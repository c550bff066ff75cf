#pragma once
// What the mouse poll keeps between readings.
#include <cstdint>
#include <string>

namespace chessrec {

struct PointerState {
  int16_t lastMouseX = 0;
  int16_t lastMouseY = 0;
  // A panel click held down repeats its command as a held key repeats: the command of the row
  // pressed, and the time of day of its next repeat.
  std::string heldCommand;
  double repeatAt = 0;
};

}  // namespace chessrec
