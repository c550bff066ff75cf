// The mouse driver: the visibility counter (hides nest, a show never goes above visible), and
// the queue of input states and keys the reads walk through.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "test_rig.h"

namespace chessrec {
namespace {

class PointerHost : public test::ManualHost {
 public:
  void PointerVisible(bool visible) override { changes.push_back(visible); }
  std::vector<bool> changes;
};

TEST(MachineMouse, VisibilityCounter) {
  // s = function 1 (show), h = function 2 (hide); the driver starts with the pointer hidden.
  const struct {
    std::string calls;
    bool visible;
    std::vector<bool> changes;  // what the host was told, in order
  } cases[] = {
      {"", false, {}},
      {"s", true, {true}},
      {"ss", true, {true}},
      {"ssh", false, {true, false}},   // the second show changed nothing
      {"shhs", false, {true, false}},  // two hides need two shows
      {"shhss", true, {true, false, true}},
      {"hs", false, {}},  // a hide before the first show nests too
      {"hss", true, {true}},
      {"shshs", true, {true, false, true, false, true}},
  };
  for (const auto& c : cases) {
    PointerHost host;
    Machine m(host);
    for (char k : c.calls) {
      if (k == 's')
        m.MouseShow();
      else
        m.MouseHide();
    }
    EXPECT_EQ(m.mouse().visible(), c.visible) << c.calls;
    EXPECT_EQ(host.changes, c.changes) << c.calls;
  }
}

class TakenHost : public test::ManualHost {
 public:
  void InputTaken(const MouseReading& s) override { taken.push_back(s); }
  std::vector<MouseReading> taken;
};

TEST(MachineMouse, EachReadTakesTheNextStateAndPressesAreCounted) {
  TakenHost host;
  Machine m(host);
  const MouseReading states[] = {
      {100, 50, false, false}, {120, 60, true, false},   // press
      {180, 60, true, false},  {200, 70, false, false},  // dragged, released
      {210, 70, true, false},  {210, 70, false, true},   // a second press, released; the right button is no press
  };
  for (const MouseReading& s : states) m.QueueMouse(s);
  int x = 0, y = 0;
  for (std::size_t i = 0; i < std::size(states); ++i) {
    EXPECT_EQ(m.MouseRead(), states[i]) << i;
    // Function 5 names the presses among the states taken so far, at the press's own position.
    if (i == 2) {
      EXPECT_EQ(m.MouseLastPress(x, y), 1);
      EXPECT_EQ(x, 120);
      EXPECT_EQ(y, 60);
    }
  }
  EXPECT_EQ(m.MouseLastPress(x, y), 1);
  EXPECT_EQ(x, 210);
  EXPECT_EQ(m.MouseLastPress(x, y), 0);
  EXPECT_EQ(x, 210) << "the position stays";
  // At rest: the last state again, nothing invented.
  EXPECT_EQ(m.MouseRead(), states[5]);
  EXPECT_EQ(m.MouseRead(), states[5]);
  EXPECT_EQ(host.taken, std::vector<MouseReading>(std::begin(states), std::end(states)));
}

TEST(MachineMouse, KeysKeepTheirPlaceAmongMouseStates) {
  const MouseReading board{100, 100, false, false}, panel{600, 100, false, false};
  struct Case {
    const char* what;
    std::string reads;     // m: mouse function 3, k: a key read; in order
    std::string expected;  // per read: the state (b board, p panel), the key, or - for none
  } cases[] = {
      // Queued: board, "a", panel, "b". Over the board the program reads no keys: the reads pass
      // "a" and "b" on to the keyboard buffer, in order.
      {"mouse reads pass keys", "mmmk", "bppa"},
      // A program that read keys before the next state takes the key before it sees that state.
      {"keys read between", "mkmkmk", "bapbp-"},
      // A dialogue reads only keys: it takes them from behind the states it does not look at.
      {"a dialogue", "mkkk", "bab-"},
  };
  for (const Case& c : cases) {
    test::ManualHost host;
    Machine m(host);
    m.QueueMouse(board);
    m.QueueKey("a");
    m.QueueMouse(panel);
    m.QueueKey("b");
    std::string got;
    for (char r : c.reads) {
      if (r == 'm') {
        const MouseReading s = m.MouseRead();
        got += s == board ? "b" : s == panel ? "p" : "?";
      } else {
        const std::string k = m.ReadKey();
        got += k.empty() ? "-" : k;
      }
    }
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST(MachineMouse, ALongWaitKeepsEveryButtonChange) {
  test::ManualHost host;
  Machine m(host);
  const std::size_t n = InputQueue::kMotionLimit + 500;
  for (std::size_t i = 0; i < n; ++i) m.QueueMouse({static_cast<int>(i % 640), 0, i == n - 100, false});
  // Motion beyond the limit is merged; the press and its release are not.
  int presses = 0, reads = 0;
  bool left = false;
  for (; m.InputWaiting(); ++reads) {
    const MouseReading r = m.MouseRead();
    presses += r.left && !left;
    left = r.left;
  }
  EXPECT_EQ(presses, 1);
  EXPECT_FALSE(left);
  EXPECT_LE(static_cast<std::size_t>(reads), InputQueue::kMotionLimit + 3);
  EXPECT_EQ(m.MouseRead().x, static_cast<int>((n - 1) % 640));
}

}  // namespace
}  // namespace chessrec

namespace chessrec {
namespace {

// What a host that blocks at rest is told of a click on the move list: new for the main loop's
// every read, so it wakes to take it; nothing for a read inside a dialogue, which drops it.
class NewInputHost : public test::ManualHost {
 public:
  void PumpFor(Machine& m, ReadKind kind) override {
    seen.push_back(m.HasNewFor(kind));
    Pump(m);
  }
  std::vector<bool> seen;
};

TEST(MachineMouse, AClickOnTheMoveListWakesTheMainLoopOnly) {
  NewInputHost host;
  Machine m(host);
  m.QueuePaneClick(3, m.pane().version());
  EXPECT_EQ(m.ReadKey(Reader::MainLoop), "");
  EXPECT_EQ(host.seen, std::vector<bool>{true}) << "the main loop's key read wakes for it";
  (void)m.MouseRead(Reader::MainLoop);
  EXPECT_TRUE(m.PaneClickWaiting()) << "the main loop's poll leaves it for the turn's end";
  host.seen.clear();
  EXPECT_EQ(m.ReadKey(Reader::Inner), "");
  EXPECT_EQ(host.seen, std::vector<bool>{false}) << "a dialogue's key read does not";
  EXPECT_FALSE(m.PaneClickWaiting()) << "a dialogue's key read drops it";
  m.QueuePaneClick(3, m.pane().version());
  (void)m.MouseRead(Reader::Inner);
  EXPECT_FALSE(m.PaneClickWaiting()) << "a dialogue's mouse read drops it";
  EXPECT_FALSE(m.TakePaneClick());
}

}  // namespace
}  // namespace chessrec
