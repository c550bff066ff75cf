/*
 * Keeps keys first in, first out in a ring; Pop's empty string means no key, since Push refuses
 * empty ones.
 */
#include "platform/keyboard.h"

namespace chessrec {

bool KeyBuffer::Push(const std::string& key) {
  if (key.empty() || count_ == kCapacity) return false;
  keys_[static_cast<std::size_t>((head_ + count_) % kCapacity)] = key;
  ++count_;
  return true;
}

std::string KeyBuffer::Pop() {
  if (count_ == 0) return {};
  std::string k = std::move(keys_[static_cast<std::size_t>(head_)]);
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return k;
}

}  // namespace chessrec
