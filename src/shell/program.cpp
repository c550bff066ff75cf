#include "shell/program.h"

namespace chessrec {

namespace {
std::size_t PieceCapacity(int image) {
  switch (image % 6) {
    case 2: case 4: case 5: return 1136;  // knight, queen, king
    default: return 656;
  }
}
}  // namespace

Program::Program(Machine& machine) : m(machine) {
  for (int i = 0; i < kPieceImageCount; ++i) pieceImages[static_cast<std::size_t>(i)] = ImageBuffer(PieceCapacity(i));
}

}  // namespace chessrec
