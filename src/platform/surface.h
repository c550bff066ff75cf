#pragma once
// The display of the machine: a 640 x 200 one-bit graphics screen carrying 80 x 25 text cells,
// and an 80 x 25 colour text screen, with the operations the system draws and writes with.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/image_buffer.h"
#include "platform/text_grid.h"

namespace chessrec {

enum class DisplayMode { Text, Graphics };

class Surface {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 200;
  static constexpr int kRowBytes = kWidth / 8;
  static constexpr std::size_t kCaptureBytes = 4 + kHeight * kRowBytes;  // 16,004

  Surface();

  DisplayMode mode() const { return mode_; }
  void SetGraphicsMode();
  void SetTextMode();
  void ClearScreen();
  void SetBoardWindow(int x1, int y1, int x2, int y2);
  // 0, or kIllegalFunctionCall when the image does not fit the window or its buffer.
  int DrawImageXor(int x, int y, const ImageBuffer& image);
  void CaptureScreen(ImageBuffer& buffer) const;

  void MoveTextCursor(int row, int col);
  void PrintText(std::string_view text, bool endLine);
  void PrintNumber(int value, bool endLine);
  void TabTo(int col);
  std::pair<int, int> GetTextCursor() const { return {row_, col_}; }
  void SetTextColours(int fg, int bg, int border);
  // BIOS video functions 6 (up) and 7 (down) on an inclusive rectangle of cells counted from 0.
  void ScrollWindow(int function, int lines, int attribute, int topRow, int leftCol, int bottomRow, int rightCol);
  uint8_t ReadCharacter(int row, int col) const { return grid_.at(row, col).ch; }
  void SetCursorVisible(bool visible);
  // Text mode: puts back the cells of a saved text screen.
  void RestoreText(const TextGrid& grid);
  // The characters the cells hold, for reading back, after the pixels came back as a picture.
  void RestoreCells(const TextGrid& grid) {
    grid_ = grid;
    ++panelVersion_;
  }

  // Nothing shows this screen (a headless import): pictures are checked as drawing them would
  // check them, and text goes into the cells, but no pixel is drawn or cleared.
  void SetUnseen(bool unseen) { unseen_ = unseen; }

  // For the hosts: what is on the screen now.
  bool Pixel(int x, int y) const { return (pixels_[Offset(x, y)] >> (7 - x % 8)) & 1; }
  const TextGrid& grid() const { return grid_; }
  int borderColour() const { return border_; }
  bool cursorVisible() const { return cursorVisible_; }
  // Grows with every change of what is shown, so a host presents only when needed.
  uint64_t version() const { return version_; }
  // Grows with every change that may reach the side panel's cells (columns 62..80), so the panel
  // is drawn again only when something else has drawn over it.
  uint64_t panelVersion() const { return panelVersion_; }
  static constexpr int kPanelFirstCol = 62;
  // The picture as shown, 640 x 200 RGB (0xRRGGBB), text mode in its colours.
  void Render(std::vector<uint32_t>& rgb) const;

  std::function<void(DisplayMode)> onModeChange;

 private:
  static std::size_t Offset(int x, int y) {
    return static_cast<std::size_t>(y) * kRowBytes + static_cast<std::size_t>(x / 8);
  }
  void PutCell(int row, int col, uint8_t ch);
  void NewLine();
  void ScrollUpTextArea();
  void ClearAll();
  void PutChar(uint8_t ch);

  DisplayMode mode_ = DisplayMode::Text;
  std::array<uint8_t, kHeight * kRowBytes> pixels_{};
  TextGrid grid_{};
  int row_ = 1, col_ = 1;
  int wx1_ = 0, wy1_ = 0, wx2_ = kWidth - 1, wy2_ = kHeight - 1;
  bool windowSet_ = false;
  int fg_ = 7, bg_ = 0, border_ = 0;
  bool cursorVisible_ = false;
  bool unseen_ = false;
  uint64_t version_ = 0;
  uint64_t panelVersion_ = 0;
};

// The 16 colours of the text screen as RGB.
uint32_t TextColourRGB(int colour);

}  // namespace chessrec
