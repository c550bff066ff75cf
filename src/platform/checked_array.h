#pragma once
// Fixed tables indexed by the system's own bounds; a stray index is a fault, never a stray access.
#include <array>
#include <cstddef>
#include <string>

#include "platform/errors.h"

namespace chessrec {

template <class T, int First, int Last>
class CheckedArray {
 public:
  static constexpr int kFirst = First;
  static constexpr int kLast = Last;
  static constexpr int kSize = Last - First + 1;

  T& operator[](int i) { return data_[Index(i)]; }
  const T& operator[](int i) const { return data_[Index(i)]; }
  void fill(const T& v) { data_.fill(v); }
  bool operator==(const CheckedArray&) const = default;

 private:
  static std::size_t Index(int i) {
    if (i < First || i > Last) {
      throw FatalError("index " + std::to_string(i) + " outside " + std::to_string(First) + ".." +
                       std::to_string(Last));
    }
    return static_cast<std::size_t>(i - First);
  }
  std::array<T, kSize> data_{};
};

}  // namespace chessrec
