#pragma once
// What the panel's text was last drawn from, so an unchanged block is not drawn again.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "record/node_record.h"

namespace chessrec {

// What a block of panel text was last drawn from and the panel it left. Drawn again from the
// same values onto a panel nothing has drawn over since, it would put back exactly what is there.
struct DrawnText {
  struct From {
    int16_t debugPanel = 0, line = 0, nodeNumber = 0;
    NodeRecord node{};
    uint32_t analysis = 0;  // the version of the analysis shown
    bool operator==(const From&) const = default;
  };
  bool drawn = false;
  From from{};
  uint64_t panelVersion = 0;
  std::pair<int, int> cursor{1, 1};
};

// What the analysis form shows of the engine's word, as text; version counts the changes.
struct AnalysisRows {
  std::string eval, depth;
  std::vector<std::string> line;  // the best line, or a message, a row each
  uint32_t version = 0;
};

struct PanelState {
  // The node-debug form replaces the command list; the analysis form replaces either.
  int16_t nodeDebugPanel = 0;
  bool analysisPanel = false;
  AnalysisRows analysis;
  DrawnText panelDrawn;
  DrawnText statusRowsDrawn;
  int16_t savedCursorRow = 0;
  int16_t savedCursorCol = 0;
  // The piece a typed move names for its promotion ('Q', 'R', 'B', 'N'): the question takes it
  // as its key instead of waiting for one.
  char typedPromotion = 0;
};

}  // namespace chessrec
