#pragma once
// Input as it happened: mouse states and keys in the order of their events, waiting for the
// program's reads.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/mouse_driver.h"
#include "platform/side_pane.h"

namespace chessrec {

// A position outside the window while a button is held (a drag that left it) lands here: over
// the panel, left of its command column, so that a release out there is off the board and can
// run no command.
constexpr int kPointerOutsideX = 500;

class InputQueue {
 public:
  // Beyond this many waiting items a motion that changes no button replaces the one before it,
  // so a program busy for a long time never holds unbounded input.
  static constexpr std::size_t kMotionLimit = 4096;

  void PushMouse(const MouseReading& state);
  void PushKey(const std::string& key);
  // A click on the move list beside the screen, naming what it asks for and the pane's content
  // it was made on.
  void PushPaneClick(int target, uint64_t version);

  bool empty() const { return items_.empty(); }
  std::size_t size() const { return items_.size(); }
  bool FrontIsKey() const { return !items_.empty() && items_.front().isKey; }
  bool FrontIsMouse() const { return !items_.empty() && !items_.front().isKey && !items_.front().isPane; }
  bool FrontIsPaneClick() const { return !items_.empty() && items_.front().isPane; }
  PaneClick PopPaneClick();
  bool HasKey() const;
  bool HasPaneClick() const;
  MouseReading PopMouse();
  // The first key, wherever it stands; "" when none.
  std::string PopFirstKey();
  std::string FirstKey() const;

 private:
  struct Item {
    bool isKey = false;
    MouseReading mouse;
    std::string key;
    bool isPane = false;
    int paneTarget = 0;
    uint64_t paneVersion = 0;
  };
  std::deque<Item> items_;
};

}  // namespace chessrec
