#pragma once
// Fixed tables indexed by the system's own bounds; a stray index is a fault, never a stray access.
#include <array>
#include <cstddef>
#include "platform/errors.h"

namespace chessrec {

// Kept out of line, so the check costs a compare on the hot paths.
[[noreturn]] [[gnu::cold]] [[gnu::noinline]] void IndexOutOfRange(int i, int first, int last);

template <class T, int First, int Last>
class CheckedArray {
 public:
  static constexpr int kFirst = First;
  static constexpr int kLast = Last;
  static constexpr int kSize = Last - First + 1;

  T& operator[](int i) { return data_[Index(i)]; }
  const T& operator[](int i) const { return data_[Index(i)]; }
  void fill(const T& v) { data_.fill(v); }
  // The whole table from its first index, for scans that walk every element.
  const T* begin() const { return data_.data(); }
  const T* end() const { return data_.data() + kSize; }
  bool operator==(const CheckedArray&) const = default;

 private:
  static std::size_t Index(int i) {
    if (i < First || i > Last) [[unlikely]]
      IndexOutOfRange(i, First, Last);
    return static_cast<std::size_t>(i - First);
  }
  std::array<T, kSize> data_{};
};

}  // namespace chessrec
