#pragma once
// What a gesture that makes no move must leave as it was: the screen, both boards, every record
// of the store, the current move and the side to move.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/program.h"

namespace chessrec::test {

struct ProgramState {
  explicit ProgramState(const Program& p)
      : board(p.board),
        shadow(p.shadowBoard),
        nodes(p.nodes),
        cache(p.nodeCache),
        node(p.currentNode),
        line(p.currentLine),
        side(p.whiteToMove) {
    p.m.screen().Render(screen);
  }

  // The first thing that differs, in words; nullopt when all agree.
  std::optional<std::string> Difference(const ProgramState& o) const {
    for (int s = 0; s <= 99; ++s) {
      if (!(board[s] == o.board[s])) return "board square " + std::to_string(s) + " changed";
      if (!(shadow[s] == o.shadow[s])) return "shadowBoard square " + std::to_string(s) + " changed";
    }
    for (int i = 0; i < kNodeCount; ++i) {
      if (!(nodes[i] == o.nodes[i])) return "node " + std::to_string(i) + " changed";
    }
    if (!(cache == o.cache) || node != o.node || line != o.line) return "the current move changed";
    if (side != o.side) return "the side to move changed";
    if (screen != o.screen) return "the screen changed";
    return std::nullopt;
  }

  Board board, shadow;
  NodeStore nodes;
  NodeRecord cache;
  int16_t node, line, side;
  std::vector<uint32_t> screen;
};

}  // namespace chessrec::test
