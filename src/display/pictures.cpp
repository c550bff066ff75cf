/*
 * Reads picture files into image buffers and draws them on the screen by XOR, so drawing an image
 * again at the same place removes it. While p.settingUp is set, the piece and mark routines load
 * their files; later calls reuse the buffers, so set-up has to come first. DrawBoardImage and
 * DrawInitialPosition also fill p.board, each its own cells.
 */
#include "display/pictures.h"

#include <cstring>
#include <string>
#include <vector>

#include "shell/error_handler.h"
#include "shell/program.h"

namespace chessrec {

namespace {

int PieceIndex(PieceCode code) {
  for (int i = 0; i < kPieceImageCount; ++i)
    if (PiecePicture(i).code == code) return i;
  return -1;
}

std::string FileOf(const PictureGeometry& picture) { return std::string(picture.name) + ".grh"; }

constexpr int kHeaderBytes = 7;
// A file that is too short for its length field, or whose image would not fit the buffer.
constexpr int kBadPictureFile = 52;

int LoadOnce(Program& p, std::string_view name, ImageBuffer& buffer) {
  std::vector<uint8_t> bytes;
  if (int e = p.m.ReadDataFile(name, bytes, kHeaderBytes + buffer.capacity() + 1)) return e;
  if (bytes.size() < kHeaderBytes) return kBadPictureFile;
  // The length is stored low byte first: 0x90, 0x02 gives 656.
  std::size_t n = bytes[5] | (bytes[6] << 8);
  // Both limits are checked before the copy, one for the buffer written and one for the bytes
  // read.
  if (n > buffer.capacity() || bytes.size() < kHeaderBytes + n) return kBadPictureFile;
  std::memcpy(buffer.data(), bytes.data() + kHeaderBytes, n);
  return 0;
}

}  // namespace

void LoadImageFile(Program& p, std::string_view name, ImageBuffer& buffer) {
  Attempt(p, [&] { return LoadOnce(p, name, buffer); });
}

void DrawImage(Program& p, int x, int y, const ImageBuffer& image) {
  Attempt(p, [&] { return p.m.screen().DrawImageXor(x, y, image); });
}

void DrawBoardImage(Program& p) {
  LoadImageFile(p, FileOf(kBoardPicture), p.boardImage);
  DrawImage(p, 0, 0, p.boardImage);
  // This run also passes border cells such as 39 and 40, so the border loops must follow. Ranks 1,
  // 2, 7 and 8 are left to DrawInitialPosition.
  for (int c = 31; c <= 68; ++c) p.board[c] = kEmpty;
  for (int c = 0; c <= 9; ++c) p.board[c] = kOffBoard;
  for (int c = 90; c <= 99; ++c) p.board[c] = kOffBoard;
  for (int c = 10; c <= 80; c += 10) p.board[c] = kOffBoard;
  for (int c = 19; c <= 89; c += 10) p.board[c] = kOffBoard;
}

void DrawPieceImage(Program& p, PieceCode code, int x, int y) {
  int i = PieceIndex(code);
  // Codes without a picture, such as kEmpty, draw nothing.
  if (i < 0) return;
  ImageBuffer& buffer = p.pieceImages[static_cast<std::size_t>(i)];
  const PictureGeometry& picture = PiecePicture(i);
  if (p.settingUp) LoadImageFile(p, FileOf(picture), buffer);
  DrawImage(p, x + picture.dx, y + picture.dy, buffer);
}

void DrawTargetMark(Program& p, int square) {
  if (p.settingUp) {
    // During set-up the mark is only loaded, and square is not used.
    LoadImageFile(p, FileOf(kMarkPicture), p.markImage);
    return;
  }
  DrawImage(p, SquareX(square) + kMarkPicture.dx, SquareY(square) + kMarkPicture.dy, p.markImage);
}

void DrawInitialPosition(Program& p) {
  // The order the pieces have always been set up in.
  static constexpr int kSetUpOrder[] = {71, 72, 73, 74, 75, 76, 77, 78, 21, 22, 23, 24, 25, 26, 27, 28,
                                        81, 88, 11, 18, 82, 87, 12, 17, 83, 86, 13, 16, 84, 14, 85, 15};
  for (int cell : kSetUpOrder) {
    DrawPieceImage(p, InitialCode(cell), SquareX(cell), SquareY(cell));
    p.board[cell] = InitialCode(cell);
  }
}

}  // namespace chessrec
