// The mouse driver's visibility counter: hides nest, a show never goes above visible.
#include <gtest/gtest.h>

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
      {"ssh", false, {true, false}},       // the second show changed nothing
      {"shhs", false, {true, false}},      // two hides need two shows
      {"shhss", true, {true, false, true}},
      {"hs", false, {}},                   // a hide before the first show nests too
      {"hss", true, {true}},
      {"shshs", true, {true, false, true, false, true}},
  };
  for (const auto& c : cases) {
    PointerHost host;
    Machine m(host);
    for (char k : c.calls) {
      if (k == 's') m.MouseShow();
      else m.MouseHide();
    }
    EXPECT_EQ(m.mouse().visible(), c.visible) << c.calls;
    EXPECT_EQ(host.changes, c.changes) << c.calls;
  }
}

TEST(MachineMouse, LastPressIsWhereTheLeftButtonWentDown) {
  test::ManualHost host;
  Machine m(host);
  m.mouse().Set(100, 50, false, false);
  m.mouse().Set(120, 60, true, false);   // press
  m.mouse().Set(180, 60, true, false);   // dragged, still down
  m.mouse().Set(200, 70, false, true);   // released; the right button is no press
  const MouseReading now = m.MouseRead();
  EXPECT_EQ(now.x, 200);
  EXPECT_EQ(now.y, 70);
  EXPECT_FALSE(now.left);
  EXPECT_TRUE(now.right);
  int x = 0, y = 0;
  m.MouseLastPress(x, y);
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, 60);
}

}  // namespace
}  // namespace chessrec
