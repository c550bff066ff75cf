#include "platform/web_input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/keyboard.h"
#include "platform/machine.h"

namespace chessrec {

void WebInput::Pointer(int x, int y, bool left, bool right) {
  Event e;
  e.x = std::clamp(x, 0, Surface::kWidth - 1);
  e.y = std::clamp(y, 0, Surface::kHeight - 1);
  e.left = left;
  e.right = right;
  events_.push_back(std::move(e));
}

void WebInput::Key(std::string key) {
  if (key.empty()) return;
  Event e;
  e.key = true;
  e.text = std::move(key);
  events_.push_back(std::move(e));
}

bool WebInput::Feed(Machine& m) {
  if (held_ > 0) --held_;
  if (held_ > 0 || events_.empty()) return false;
  // Keys typed together go in at once; the state after them waits its turn, so a key typed
  // over the panel is read before the pointer leaves it.
  if (events_.front().key) {
    while (!events_.empty() && events_.front().key) {
      m.keys().Push(events_.front().text);
      events_.pop_front();
    }
  } else {
    const Event& e = events_.front();
    m.mouse().Set(e.x, e.y, e.left, e.right);
    events_.pop_front();
  }
  held_ = kPumpsPerState;
  return true;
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
      {"Home", ExtendedKey(71)},
      {"End", ExtendedKey(79)},
      {"PageUp", ExtendedKey(73)},
      {"PageDown", ExtendedKey(81)},
      {"Insert", ExtendedKey(82)},
      {"Delete", ExtendedKey(83)},
  };
  if (meta) return {};
  if (key.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(key[0]);
    if (c < 32 || c > 126) return {};
    // Ctrl and Alt together is AltGr on many layouts: the character it made counts.
    if (ctrl && !alt) {
      const int upper = std::toupper(c);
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
  x = std::clamp(static_cast<int>(std::floor(px)), 0, Surface::kWidth - 1);
  y = std::clamp(static_cast<int>(std::floor(py)), 0, Surface::kHeight - 1);
}

}  // namespace chessrec
