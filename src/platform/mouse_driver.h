#pragma once
// The resident mouse driver's state: pointer, buttons, last left press and the visibility counter.
namespace chessrec {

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
  // The host reports the buttons; a left button going down is a press.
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
};

}  // namespace chessrec
