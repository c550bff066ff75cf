#include "platform/shown_picture.h"

namespace chessrec {

void RenderShown(const Surface& s, std::vector<uint32_t>& rgb) {
  s.Render(rgb);
  if (!s.cursorVisible()) return;
  auto [row, col] = s.GetTextCursor();
  if (row < 1 || row > 25 || col < 1 || col > 80) return;
  // The cursor is the bottom pixel row of its cell.
  for (int x = 0; x < 8; ++x) {
    rgb[static_cast<std::size_t>(8 * row - 1) * Surface::kWidth + static_cast<std::size_t>(8 * (col - 1) + x)] =
        0xFFFFFF;
  }
}

}  // namespace chessrec
