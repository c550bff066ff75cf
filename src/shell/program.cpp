/*
 * Sets up the program's state on a machine, with each piece image buffer sized for its own
 * picture.
 */
#include "shell/program.h"

namespace chessrec {

Program::Program(Machine& machine) : m(machine) {
  for (int i = 0; i < kPieceImageCount; ++i)
    pieceImages[static_cast<std::size_t>(i)] = ImageBuffer(PiecePicture(i).capacity);
}

}  // namespace chessrec
