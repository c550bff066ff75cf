/*
 * Turns browser pointer and key events into input for the machine. Pointer, Key and Paste append
 * to one queue, so keys and pointer states keep their relative order until Drain hands them over.
 * KeyFromDom and MapToScreen depend only on their arguments: one translates a browser key name,
 * the other scales a canvas position to a screen pixel.
 */
#include "platform/web_input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/keyboard.h"
#include "platform/machine.h"

namespace chessrec {

bool WebInput::Pointer(PointerEvent type, double cssX, double cssY, double width, double height, bool left,
                       bool right) {
  const bool over = cssX >= 0 && cssY >= 0 && cssX < width && cssY < height;
  const bool heldBefore = held_;
  if (!over && !heldBefore && type != PointerEvent::Down) return false;
  held_ = left || right;
  MouseReading s;
  MapToScreen(cssX, cssY, width, height, s.x, s.y);
  s.left = left;
  s.right = right;
  // MapToScreen has clamped x to an edge column, so this marks the pointer as off the canvas;
  // testing heldBefore too covers the release that ends a drag out there.
  if ((held_ || heldBefore) && !over) s.x = kPointerOutsideX;
  // A motion within one screen pixel changes nothing the program can see.
  if (s == lastQueued_) return false;
  lastQueued_ = s;
  arrived_.push_back({false, s, {}});
  return true;
}

void WebInput::Key(std::string key) {
  if (key.empty()) return;
  arrived_.push_back({true, {}, std::move(key)});
}

void WebInput::Paste(std::string_view text) {
  for (char c : text) {
    // Each character is replaced singly, so "\r\n" gives two blanks; bytes outside 32..126, such
    // as those of accented UTF-8 letters, are dropped.
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    if (c >= 32 && c <= 126) Key(std::string(1, c));
  }
}

int WebInput::Drain(Machine& m) {
  int n = 0;
  for (; !arrived_.empty(); arrived_.pop_front(), ++n) {
    const Item& i = arrived_.front();
    if (i.key) {
      m.QueueKey(i.text);
    } else {
      m.QueueMouse(i.state);
    }
  }
  return n;
}

std::string KeyFromDom(std::string_view key, bool ctrl, bool alt, bool meta) {
  struct Named {
    std::string_view dom;
    std::string key;
  };
  static const Named kNamed[] = {
      {"Enter", "\r"},
      {"Backspace", "\b"},
      {"Escape", "\x1b"},
      {"Tab", "\t"},
      {"ArrowUp", ExtendedKey(kScanUp)},
      {"ArrowDown", ExtendedKey(kScanDown)},
      {"ArrowLeft", ExtendedKey(kScanLeft)},
      {"ArrowRight", ExtendedKey(kScanRight)},
      {"Home", ExtendedKey(kScanHome)},
      {"End", ExtendedKey(kScanEnd)},
      {"PageUp", ExtendedKey(kScanPageUp)},
      {"PageDown", ExtendedKey(kScanPageDown)},
      {"Insert", ExtendedKey(kScanInsert)},
      {"Delete", ExtendedKey(kScanDelete)},
  };
  if (meta) return {};
  if (key.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(key[0]);
    if (c < 32 || c > 126) return {};
    // Ctrl and Alt together is AltGr on many layouts: the character it made counts.
    if (ctrl && !alt) {
      const int upper = std::toupper(c);
      // Letters become control codes 1 to 26 whatever their case: Ctrl+C gives 'C' - 'A' + 1 = 3.
      if (upper >= 'A' && upper <= 'Z') return std::string(1, static_cast<char>(upper - 'A' + 1));
      return {};
    }
    if (alt && !ctrl) return {};
    return std::string(1, static_cast<char>(c));
  }
  if (ctrl || alt) return {};
  for (const Named& n : kNamed) {
    if (n.dom == key) return n.key;
  }
  return {};
}

void MapToScreen(double cssX, double cssY, double width, double height, int& x, int& y) {
  const double px = width > 0 ? cssX * Surface::kWidth / width : 0;
  const double py = height > 0 ? cssY * Surface::kHeight / height : 0;
  // The clamp keeps drags beyond the canvas in range: on a canvas 1280 wide, cssX 1279 gives 639
  // and cssX -5 gives 0.
  x = std::clamp(static_cast<int>(std::floor(px)), 0, Surface::kWidth - 1);
  y = std::clamp(static_cast<int>(std::floor(py)), 0, Surface::kHeight - 1);
}

}  // namespace chessrec
