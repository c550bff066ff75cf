/*
 * Throws FatalError with the stray index and the table's inclusive bounds in its message.
 */
#include "platform/checked_array.h"

#include <string>

namespace chessrec {

void IndexOutOfRange(int i, int first, int last) {
  throw FatalError("index " + std::to_string(i) + " outside " + std::to_string(first) + ".." + std::to_string(last));
}

}  // namespace chessrec
