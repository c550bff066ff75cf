#pragma once
// What the screen shows of the board: the codes drawn on each square and the images drawn.
#include <array>
#include <cstdint>

#include "chess/board.h"
#include "display/picture_geometry.h"
#include "platform/image_buffer.h"

namespace chessrec {

// The piece images, in the order of their pictures (picture_geometry.h).
enum PieceImage {
  kImgBP,
  kImgBR,
  kImgBN,
  kImgBB,
  kImgBQ,
  kImgBK,
  kImgWP,
  kImgWR,
  kImgWN,
  kImgWB,
  kImgWQ,
  kImgWK,
  kPieceImageCount
};

struct BoardPicture {
  BoardPicture();

  // At rest equal to the position's board: the codes whose pictures the screen shows.
  Board shadowBoard;
  // What the piece being dragged stands on: put back if the drop is refused.
  PieceCode capturedPiece{};

  // While the program sets up, drawing a piece or a mark first loads its picture file.
  int16_t settingUp = 0;
  ImageBuffer boardImage{kScreenSaveBytes};
  std::array<ImageBuffer, kPieceImageCount> pieceImages;
  ImageBuffer markImage{kMarkPicture.capacity};
};

}  // namespace chessrec
