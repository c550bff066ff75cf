/*
 * Keeps a screen as one-bit pixels and a grid of text cells, and renders the pixels in graphics
 * mode or the cells in text mode. Printed text runs from PrintText through PutChar to PutCell,
 * with NewLine scrolling at the bottom. version_ tells that the picture may have changed,
 * panelVersion_ that the change may touch the columns from kPanelFirstCol on. While unseen_ is
 * set, images, window clears and printed characters leave the pixels alone, but the cells are
 * still kept up.
 */
#include "platform/surface.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/errors.h"
#include "platform/font.h"

namespace chessrec {

namespace {
constexpr uint32_t kPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                   0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
constexpr uint32_t kLit = 0xFFFFFF;
constexpr uint32_t kUnlit = 0x000000;
}  // namespace

// Only the low four bits choose the colour, so 20 looks the same as 4.
uint32_t TextColourRGB(int colour) { return kPalette[colour & 15]; }

Surface::Surface() { ClearAll(); }

void Surface::ClearAll() {
  pixels_.fill(0);
  for (auto& c : grid_.cells) c = TextCell{' ', static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_)};
  row_ = 1;
  col_ = 1;
  ++version_;
  ++panelVersion_;
}

void Surface::SetGraphicsMode() {
  if (mode_ == DisplayMode::Graphics) return;
  mode_ = DisplayMode::Graphics;
  // The colours are reset before ClearAll, which fills the cells with them.
  fg_ = 7;
  bg_ = 0;
  border_ = 0;
  cursorVisible_ = false;
  wx1_ = 0;
  wy1_ = 0;
  wx2_ = kWidth - 1;
  wy2_ = kHeight - 1;
  windowSet_ = false;
  ClearAll();
  // Called last, so the listener finds the new mode with its screen already cleared.
  if (onModeChange) onModeChange(mode_);
}

void Surface::SetTextMode() {
  if (mode_ == DisplayMode::Text) return;
  mode_ = DisplayMode::Text;
  fg_ = 7;
  bg_ = 0;
  border_ = 0;
  cursorVisible_ = false;
  ClearAll();
  if (onModeChange) onModeChange(mode_);
}

void Surface::ClearScreen() {
  if (mode_ == DisplayMode::Text || !windowSet_) {
    ClearAll();
    return;
  }
  // Whole bytes at once: a load clears the board window every time it redraws.
  auto clearPixel = [this](int x, int y) { pixels_[Offset(x, y)] &= static_cast<uint8_t>(~(0x80 >> (x % 8))); };
  for (int y = wy1_; y <= wy2_ && !unseen_; ++y) {
    // For a window from x 5 to 20, pixels 5 to 7 go singly, 8 to 15 as one byte, and 16 to 20
    // singly again.
    int x = wx1_;
    for (; x <= wx2_ && x % 8 != 0; ++x) clearPixel(x, y);
    for (; x + 7 <= wx2_; x += 8) pixels_[Offset(x, y)] = 0;
    for (; x <= wx2_; ++x) clearPixel(x, y);
  }
  // Text cells lying wholly inside the window go with their pixels.
  for (int r = 1; r <= kTextRows; ++r) {
    for (int c = 1; c <= kTextCols; ++c) {
      int x0 = 8 * (c - 1), y0 = 8 * (r - 1);
      if (x0 >= wx1_ && x0 + 7 <= wx2_ && y0 >= wy1_ && y0 + 7 <= wy2_) grid_.at(r, c).ch = ' ';
    }
  }
  ++version_;
  // The panel's first pixel column is 8 * (kPanelFirstCol - 1); a window that ends left of it
  // leaves the panel version alone.
  if (wx2_ >= 8 * (kPanelFirstCol - 1)) ++panelVersion_;
}

void Surface::SetBoardWindow(int x1, int y1, int x2, int y2) {
  wx1_ = std::clamp(x1, 0, kWidth - 1);
  wy1_ = std::clamp(y1, 0, kHeight - 1);
  wx2_ = std::clamp(x2, 0, kWidth - 1);
  wy2_ = std::clamp(y2, 0, kHeight - 1);
  windowSet_ = true;
}

// Drawing the same image twice at one place restores the pixels. An image that does not fit wholly
// inside the window is refused, not clipped, and then nothing changes.
int Surface::DrawImageXor(int x, int y, const ImageBuffer& image) {
  if (mode_ != DisplayMode::Graphics || !image.Consistent()) return kIllegalFunctionCall;
  const int w = image.width(), h = image.height();
  if (x < wx1_ || y < wy1_ || x + w - 1 > wx2_ || y + h - 1 > wy2_) return kIllegalFunctionCall;
  if (w == 0 || h == 0) return 0;
  const int rb = image.rowBytes();
  // Four bytes of width and height come before the pixels, as CaptureScreen writes them.
  const uint8_t* src = image.data() + 4;
  const int shift = x % 8;
  for (int r = 0; r < h && !unseen_; ++r) {
    uint8_t* dst = &pixels_[Offset(0, y + r)];
    const uint8_t* row = src + static_cast<std::size_t>(r) * rb;
    for (int b = 0; b < rb; ++b) {
      uint8_t v = row[b];
      // With a width of 12 the last byte keeps its upper four bits, mask 0xF0.
      if (b == rb - 1 && w % 8 != 0) v &= static_cast<uint8_t>(0xFF << (8 - w % 8));  // spare bits
      if (v == 0) continue;
      int bx = x / 8 + b;
      // At x = 13 the shift is 5: the upper three bits land in byte 1 and the lower five in byte
      // 2. At the right edge of the screen the bits without a next byte are spare ones, already
      // masked off.
      dst[bx] ^= static_cast<uint8_t>(v >> shift);
      if (shift != 0 && bx + 1 < kRowBytes) dst[bx + 1] ^= static_cast<uint8_t>(v << (8 - shift));
    }
  }
  // An image that carries text puts its characters back when drawn at the origin. Its blanks leave
  // the cells as they are, just as unlit pixels change nothing in an XOR.
  if (image.text && x == 0 && y == 0) {
    for (std::size_t i = 0; i < grid_.cells.size(); ++i) {
      if (image.text->cells[i].ch != ' ') grid_.cells[i].ch = image.text->cells[i].ch;
    }
  }
  ++version_;
  if ((image.text && x == 0 && y == 0) || x + w - 1 >= 8 * (kPanelFirstCol - 1)) ++panelVersion_;
  return 0;
}

void Surface::CaptureScreen(ImageBuffer& buffer) const {
  if (buffer.capacity() < kCaptureBytes) throw FatalError("screen capture buffer too small");
  uint8_t* d = buffer.data();
  d[0] = kWidth & 0xFF;
  d[1] = kWidth >> 8;
  d[2] = kHeight & 0xFF;
  d[3] = kHeight >> 8;
  std::memcpy(d + 4, pixels_.data(), pixels_.size());
  buffer.text = grid_;
}

void Surface::MoveTextCursor(int row, int col) {
  if (row < 1 || row > kTextRows || col < 1 || col > kTextCols) {
    throw FatalError("text cursor " + std::to_string(row) + "," + std::to_string(col));
  }
  row_ = row;
  col_ = col;
  // A hidden cursor is not part of the picture, so moving it needs no redraw.
  if (cursorVisible_) ++version_;
}

void Surface::PutCell(int row, int col, uint8_t ch) {
  TextCell& cell = grid_.at(row, col);
  // The panel's status rows are rewritten on every poll: only a real change counts as one.
  bool changed = false;
  if (mode_ == DisplayMode::Graphics && unseen_) {
    // The pixels are not kept up here, so the character alone decides whether something changed.
    changed = cell.ch != ch;
    cell.ch = ch;
  } else if (mode_ == DisplayMode::Graphics) {
    const uint8_t* g = Glyph(ch);
    int x = 8 * (col - 1), y = 8 * (row - 1);
    for (int r = 0; r < 8; ++r) {
      // A cell starts on a byte boundary and is one byte wide. Comparing pixels also catches a
      // cell that an image has drawn over while its character stayed the same.
      uint8_t& d = pixels_[Offset(x, y + r)];
      changed |= d != g[r];
      d = g[r];
    }
    cell.ch = ch;
  } else {
    TextCell next{ch, static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_)};
    changed = !(cell == next);
    cell = next;
  }
  if (changed) {
    ++version_;
    if (col >= kPanelFirstCol) ++panelVersion_;
  }
}

void Surface::ScrollUpTextArea() {
  if (mode_ == DisplayMode::Text) {
    // The attribute holds the background in the upper four bits and the foreground in the lower:
    // background 1 with foreground 7 gives 0x17. Rows 0 to 23 scroll, so text row 25 stays put.
    ScrollWindow(6, 1, (bg_ << 4) | (fg_ & 15), 0, 0, 23, 79);
  } else {
    ScrollWindow(6, 1, 0, 0, 0, 23, 79);
  }
}

void Surface::NewLine() {
  col_ = 1;
  if (row_ >= 24) {
    ScrollUpTextArea();
    row_ = 24;
  } else {
    ++row_;
  }
}

void Surface::PutChar(uint8_t ch) {
  // The wrap waits for the next character: after column 80 is written, col_ rests at 81, so a full
  // line does not scroll by itself.
  if (col_ > kTextCols) NewLine();
  PutCell(row_, col_, ch);
  ++col_;
}

void Surface::PrintText(std::string_view text, bool endLine) {
  // At column 75 six places are left: six characters stay on the line, seven start on the next.
  // From column 1 a longer text is broken by PutChar instead.
  const int left = kTextCols - col_ + 1;
  if (col_ != 1 && static_cast<int>(text.size()) > left) NewLine();
  for (char c : text) PutChar(static_cast<uint8_t>(c));
  if (endLine) NewLine();
}

void Surface::PrintNumber(int value, bool endLine) {
  // The sign takes a place and a space follows, so 5 prints as " 5 " and -5 as "-5 ".
  std::string s = value < 0 ? "-" : " ";
  s += std::to_string(value < 0 ? -value : value);
  s += ' ';
  PrintText(s, endLine);
}

void Surface::TabTo(int col) {
  if (col_ == col) return;
  // A column already passed is reached on the next line: from 12 to 10 means a new line and nine
  // spaces.
  if (col_ > col) NewLine();
  while (col_ < col) PutChar(' ');
}

void Surface::SetTextColours(int fg, int bg, int border) {
  if (mode_ != DisplayMode::Text) return;
  fg_ = fg & 31;
  bg_ = bg & 15;
  border_ = border & 15;
  ++version_;
}

// Function 6 scrolls up and 7 down, with rows and columns counted from 0. A line count of zero or
// less, or above the window's height, blanks the whole window.
void Surface::ScrollWindow(int function, int lines, int attribute, int topRow, int leftCol, int bottomRow,
                           int rightCol) {
  topRow = std::clamp(topRow, 0, kTextRows - 1);
  bottomRow = std::clamp(bottomRow, 0, kTextRows - 1);
  leftCol = std::clamp(leftCol, 0, kTextCols - 1);
  rightCol = std::clamp(rightCol, 0, kTextCols - 1);
  if (topRow > bottomRow || leftCol > rightCol) return;
  const int height = bottomRow - topRow + 1;
  if (lines <= 0 || lines > height) lines = height;
  const bool up = function == 6;
  if (function != 6 && function != 7) return;
  const TextCell blank{' ', static_cast<uint8_t>(attribute & 15), static_cast<uint8_t>((attribute >> 4) & 15)};
  // Rows are moved in an order that never reads a row already overwritten.
  for (int i = 0; i < height; ++i) {
    int dst = up ? topRow + i : bottomRow - i;
    // Scrolling rows 0 to 23 up by one, row 0 takes row 1 and so on; row 23 would take row 24,
    // outside the window, and becomes blank.
    int src = up ? dst + lines : dst - lines;
    bool fromInside = up ? src <= bottomRow : src >= topRow;
    for (int c = leftCol; c <= rightCol; ++c) {
      grid_.at(dst + 1, c + 1) = fromInside ? grid_.at(src + 1, c + 1) : blank;
    }
    // The eight pixel rows move with their cells, one byte a column, so both pictures stay in
    // step.
    for (int pr = 0; pr < 8; ++pr) {
      uint8_t* d = &pixels_[Offset(leftCol * 8, dst * 8 + pr)];
      if (fromInside) {
        std::memmove(d, &pixels_[Offset(leftCol * 8, src * 8 + pr)], static_cast<std::size_t>(rightCol - leftCol + 1));
      } else {
        std::memset(d, 0, static_cast<std::size_t>(rightCol - leftCol + 1));
      }
    }
  }
  ++version_;
  // rightCol counts from 0 and kPanelFirstCol from 1, hence the difference of one.
  if (rightCol >= kPanelFirstCol - 1) ++panelVersion_;
}

void Surface::RestoreText(const TextGrid& grid) {
  if (mode_ != DisplayMode::Text) return;
  grid_ = grid;
  ++version_;
  ++panelVersion_;
}

void Surface::SetCursorVisible(bool visible) {
  cursorVisible_ = visible;
  ++version_;
}

void Surface::Render(std::vector<uint32_t>& rgb) const {
  rgb.assign(static_cast<std::size_t>(kWidth) * kHeight, kUnlit);
  if (mode_ == DisplayMode::Graphics) {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (Pixel(x, y)) rgb[static_cast<std::size_t>(y) * kWidth + x] = kLit;
    return;
  }
  for (int r = 1; r <= kTextRows; ++r) {
    for (int c = 1; c <= kTextCols; ++c) {
      const TextCell& cell = grid_.at(r, c);
      // The highest bit of a glyph row is its leftmost pixel.
      const uint8_t* g = Glyph(cell.ch);
      uint32_t fg = TextColourRGB(cell.fg), bg = TextColourRGB(cell.bg);
      for (int py = 0; py < 8; ++py)
        for (int px = 0; px < 8; ++px)
          rgb[static_cast<std::size_t>(8 * (r - 1) + py) * kWidth + 8 * (c - 1) + px] =
              ((g[py] >> (7 - px)) & 1) ? fg : bg;
    }
  }
}

}  // namespace chessrec
