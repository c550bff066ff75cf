// Loads a node file and a line file made of the input, then uses the game as a user would:
// runs turns of the main loop (the move table is built for the loaded position) with the keys
// F, L and B and a drag on the board, shows its lines, steps through line 0 and lists it.
//
// Input: one byte of flags, then the files. Flag 1: there is a line file. Flag 2: the node file
// is the next 16016 bytes (padded with zeros), the rest the line file; otherwise two bytes give
// the node file's length.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "display/board_redraw.h"
#include "display/move_shown.h"
#include "files/game_file.h"
#include "files/listing.h"
#include "fuzz_env.h"
#include "input/line_commands.h"
#include "platform/errors.h"
#include "record/stepping.h"
#include "shell/startup.h"

using namespace chessrec;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const uint8_t flags = data[0];
  ++data;
  --size;
  std::string gam, hbd;
  if (flags & 2) {
    const std::size_t n = size < 16016 ? size : 16016;
    gam.assign(reinterpret_cast<const char*>(data), n);
    gam.resize(16016, '\0');
    hbd.assign(reinterpret_cast<const char*>(data + n), size - n);
  } else {
    std::size_t n = size >= 2 ? (data[0] | (data[1] << 8)) % 16100 : 0;
    const std::size_t skip = size >= 2 ? 2 : size;
    data += skip;
    size -= skip;
    if (n > size) n = size;
    gam.assign(reinterpret_cast<const char*>(data), n);
    hbd.assign(reinterpret_cast<const char*>(data + n), size - n);
  }

  fuzz::Session s;
  Program& p = *s.p;
  s.Write("F.GAM", reinterpret_cast<const uint8_t*>(gam.data()), gam.size());
  if (flags & 1) s.Write("F.HBD", reinterpret_cast<const uint8_t*>(hbd.data()), hbd.size());
  try {
    s.Keys("F");
    s.host.keys.push_back("\r");
    s.host.keys.push_back("\r");  // asked again: give up
    LoadGame(p.m, p.session(), p.errors(), p.panel(), p.picture(), p.game());
    if (p.gameName.empty()) return 0;

    // Over the panel, each key is one command of a turn.
    p.m.mouse().Set(600, 195, false, false);
    for (const char* k : {"F", "F", "L", "B", "F", "B", "B", "L"}) {
      s.Keys(k);
      MainLoopTurn(p);
    }
    // A drag from the square of the last move's target towards the board's middle.
    const NodeRecord& last = p.nodes[p.currentNode];
    const int from = last.toSquare >= 11 && last.toSquare <= 88 ? last.toSquare : 25;
    const int fx = 60 * (from % 10) - 30, fy = 25 * (8 - from / 10) + 12;
    s.host.keys.clear();
    for (auto [x, y, left] : {std::tuple{fx, fy, true},
                              {fx, fy + 25, true},
                              {fx + 60, fy + 25, true},
                              {fx + 60, fy + 25, false},
                              {fx + 60, fy + 25, false}}) {
      p.m.mouse().Set(std::clamp(x, 0, 479), std::clamp(y, 0, 199), left, false);
      MainLoopTurn(p);
    }
    s.Keys(" ", 4);

    RunToEnd(p.m, p.errors(), p.picture(), p.game());
    for (int i = 0; i < 4; ++i) StepBack(p.m, p.errors(), p.picture(), p.game());
    for (int i = 0; i < 3 && p.currentLine < p.highestLine; ++i) {
      LineForward(p.m, p.errors(), p.picture(), p.game());
      StepForward(p.m, p.errors(), p.picture(), p.game());
      StepForward(p.m, p.errors(), p.picture(), p.game());
    }
    s.Keys(" ", 200);
    ShowLineInfo(p.m, p.errors(), p.picture(), p.panel(), p.game());
    s.Keys("0");
    s.host.keys.push_back("\r");
    s.host.keys.push_back("S");
    s.host.keys.push_back("\r");
    for (int i = 0; i < 1100; ++i) s.host.keys.push_back(" ");
    ListMoves(p.m, p.errors(), p.picture(), p.game());
  } catch (const ProgramExit&) {
  }
  return 0;
}
