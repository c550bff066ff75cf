/*
 * Holds mouse states, keys and pane clicks in one deque, so their relative order survives. Pushes
 * append at the back; mouse states and pane clicks leave from the front, while a key can be taken
 * from behind other items. The front pops check neither emptiness nor kind, so FrontIsMouse or
 * FrontIsPaneClick must hold first.
 */
#include "platform/input_queue.h"

#include <algorithm>

namespace chessrec {

void InputQueue::PushMouse(const MouseReading& state) {
  // Button changes are still appended at the limit, so no press or release is merged away.
  if (items_.size() >= kMotionLimit && !items_.back().isKey && !items_.back().isPane) {
    MouseReading& last = items_.back().mouse;
    if (last.left == state.left && last.right == state.right) {
      last = state;
      return;
    }
  }
  Item i;
  i.mouse = state;
  items_.push_back(i);
}

void InputQueue::PushPaneClick(int target, uint64_t version) {
  Item i;
  i.isPane = true;
  i.paneTarget = target;
  i.paneVersion = version;
  items_.push_back(i);
}

PaneClick InputQueue::PopPaneClick() {
  const PaneClick c{items_.front().paneTarget, items_.front().paneVersion};
  items_.pop_front();
  return c;
}

void InputQueue::PushKey(const std::string& key) {
  // An empty key would look like the "" that FirstKey returns for none.
  if (key.empty()) return;
  Item i;
  i.isKey = true;
  i.key = key;
  items_.push_back(i);
}

bool InputQueue::HasPaneClick() const {
  return std::any_of(items_.begin(), items_.end(), [](const Item& i) { return i.isPane; });
}

bool InputQueue::HasKey() const {
  return std::any_of(items_.begin(), items_.end(), [](const Item& i) { return i.isKey; });
}

MouseReading InputQueue::PopMouse() {
  MouseReading r = items_.front().mouse;
  items_.pop_front();
  return r;
}

std::string InputQueue::FirstKey() const {
  auto it = std::find_if(items_.begin(), items_.end(), [](const Item& i) { return i.isKey; });
  return it == items_.end() ? std::string() : it->key;
}

std::string InputQueue::PopFirstKey() {
  auto it = std::find_if(items_.begin(), items_.end(), [](const Item& i) { return i.isKey; });
  if (it == items_.end()) return {};
  std::string k = std::move(it->key);
  // Items ahead of the key stay queued in order.
  items_.erase(it);
  return k;
}

}  // namespace chessrec
