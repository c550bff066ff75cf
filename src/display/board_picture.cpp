/*
 * Gives every piece picture a buffer of the capacity its geometry entry states.
 */
#include "display/board_picture.h"

#include <cstddef>

namespace chessrec {

BoardPicture::BoardPicture() {
  for (int i = 0; i < kPieceImageCount; ++i)
    pieceImages[static_cast<std::size_t>(i)] = ImageBuffer(PiecePicture(i).capacity);
}

}  // namespace chessrec
