#pragma once
// The move list as a window draws it: the pane's rows laid out in text lines beside the screen
// (the tags at the top, the state of the game at the bottom, the moves between, scrolled so the
// current one stays in view) and drawn with the screen's console font.
#include <cstdint>
#include <vector>

#include "platform/side_pane.h"

namespace chessrec {

// A margin column each side of the rows, in the screen's 25 text lines: shown at the screen's
// scale, the pane's letters are the size of the screen's.
constexpr int kPaneCellColumns = 32;
constexpr int kPaneLines = 25;
constexpr int kPanePixelWidth = kPaneCellColumns * 8;
constexpr int kPanePixelHeight = kPaneLines * 8;

// Which row stands in each line of the pane.
struct PaneLayout {
  std::vector<int> rowOfLine;  // kPaneLines entries: an index into the rows, or -1
  int scroll = 0;              // the first move row shown, counted among the move rows
};

// The rows laid out with the moves scrolled to `scroll`, kept within what there is to scroll.
PaneLayout LayOutPane(const std::vector<PaneRow>& rows, int scroll);
// The scroll nearest to `scroll` that shows the current move.
int ScrollToCurrent(const std::vector<PaneRow>& rows, int scroll);

// A row and a column of its text, both from 1 (as PaneTargetAt takes them); row 0: none.
struct PaneCell {
  int row = 0;
  int column = 0;
  bool operator==(const PaneCell&) const = default;
};
// The cell under a pixel of the pane's picture.
PaneCell PaneCellAt(const PaneLayout& layout, int x, int y);

// The picture of the pane, kPanePixelWidth x kPanePixelHeight ARGB pixels: the current move
// highlighted, a span a click acts on marked while the pointer is over it (`hover`).
void DrawPane(const std::vector<PaneRow>& rows, const PaneLayout& layout, PaneCell hover, std::vector<uint32_t>& argb);

}  // namespace chessrec
