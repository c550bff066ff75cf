#pragma once
// The parts of the state the main loop holds together, each owned by its own layer.
#include <cstdint>

#include "display/board_picture.h"
#include "display/error_flags.h"
#include "display/panel_state.h"
#include "files/session.h"
#include "input/pointer_state.h"
#include "platform/machine.h"
#include "record/game.h"

namespace chessrec {

struct Program : Game, BoardPicture, PanelState, PointerState, Session, ErrorFlags {
  explicit Program(Machine& machine) : m(machine) {}

  Machine& m;

  // The main loop.
  int16_t quitGame = 0;
  int16_t restartRequested = 0;
  // The close question is on the screen.
  bool askingOnClose = false;
};

}  // namespace chessrec
