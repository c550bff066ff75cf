#pragma once
// A BIOS-like keyboard buffer. A key is one character, or NUL and a scan code; none is "".
#include <array>
#include <string>

namespace chessrec {

// Scan codes of the keys without a character, as the keyboard delivers them after a NUL.
constexpr char kScanUp = 72;
constexpr char kScanDown = 80;
constexpr char kScanLeft = 75;
constexpr char kScanRight = 77;
constexpr char kScanHome = 71;
constexpr char kScanEnd = 79;
constexpr char kScanPageUp = 73;
constexpr char kScanPageDown = 81;
constexpr char kScanInsert = 82;
constexpr char kScanDelete = 83;

class KeyBuffer {
 public:
  static constexpr int kCapacity = 15;
  // False when the buffer is full (the key is lost, as on the real machine).
  bool Push(const std::string& key);
  std::string Pop();
  // The key the next Pop gives, without taking it ("" for none).
  std::string Peek() const { return count_ ? keys_[static_cast<std::size_t>(head_)] : std::string(); }
  bool empty() const { return count_ == 0; }
  int size() const { return count_; }
  void clear() { head_ = count_ = 0; }

 private:
  std::array<std::string, kCapacity> keys_{};
  int head_ = 0;
  int count_ = 0;
};

inline std::string ExtendedKey(char scan) { return std::string(1, '\0') + scan; }

}  // namespace chessrec
