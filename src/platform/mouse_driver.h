#pragma once
// The resident mouse driver's state: pointer, buttons, last left press and the visibility counter.
namespace chessrec {

// Pointer position and buttons as of one moment: what function 3 reports, one queued input state.
struct MouseReading {
  int x = 0, y = 0;
  bool left = false, right = false;
  bool operator==(const MouseReading&) const = default;
};

struct MouseDriver {
  int x = 0, y = 0;
  bool left = false, right = false;
  int pressX = 0, pressY = 0;
  int pressCount = 0;
  // 0 shown, below 0 hidden; a show never lifts it above 0.
  int visibility = -1;

  bool visible() const { return visibility >= 0; }
  void Show() {
    if (visibility < 0) ++visibility;
  }
  void Hide() { --visibility; }
  MouseReading reading() const { return {x, y, left, right}; }
  // The state the program sees from now on; a left button going down is a press.
  void Set(int nx, int ny, bool nleft, bool nright) {
    if (nleft && !left) {
      pressX = nx;
      pressY = ny;
      ++pressCount;
    }
    x = nx;
    y = ny;
    left = nleft;
    right = nright;
  }
  void Set(const MouseReading& r) { Set(r.x, r.y, r.left, r.right); }
};

}  // namespace chessrec
