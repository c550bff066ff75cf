#pragma once
// The parts of the state the main loop holds together, each owned by its own layer.
#include <cstdint>

#include "display/board_picture.h"
#include "display/error_flags.h"
#include "display/panel_state.h"
#include "files/session.h"
#include "input/pointer_state.h"
#include "movelist/move_list.h"
#include "platform/machine.h"
#include "record/game.h"
#include "shell/analysis_form.h"

namespace chessrec {

struct Program : Game, BoardPicture, PanelState, PointerState, Session, ErrorFlags {
  explicit Program(Machine& machine) : m(machine) {}

  Machine& m;

  // Each part by name, for the procedures that take only it.
  Game& game() { return *this; }
  const Game& game() const { return *this; }
  Position& position() { return *this; }
  const Position& position() const { return *this; }
  GameRecord& record() { return *this; }
  const GameRecord& record() const { return *this; }
  Lines& lines() { return *this; }
  const Lines& lines() const { return *this; }
  BoardPicture& picture() { return *this; }
  const BoardPicture& picture() const { return *this; }
  PanelState& panel() { return *this; }
  PointerState& pointer() { return *this; }
  Session& session() { return *this; }
  const Session& session() const { return *this; }
  ErrorFlags& errors() { return *this; }

  // The main loop.
  int16_t quitGame = 0;
  int16_t restartRequested = 0;
  // The close question is on the screen.
  bool askingOnClose = false;
  // The move list beside the screen.
  MoveListKeeper moveList;
  // The analysis form's engine and what it said.
  AnalysisForm analysis;
};

}  // namespace chessrec
