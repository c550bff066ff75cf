#include "display/pictures.h"

#include <cstring>
#include <vector>

#include "shell/error_handler.h"
#include "shell/program.h"

namespace chessrec {

namespace {

struct PieceInfo {
  PieceCode code;
  const char* file;
  int dx, dy;
};

// In the order of the PieceImage buffers.
const PieceInfo kPieces[kPieceImageCount] = {
    {PieceCode("BP"), "bpawn.grh", 19, 0},   {PieceCode("BR"), "brook.grh", 20, 0},
    {PieceCode("BN"), "bknight.grh", 10, 0}, {PieceCode("BB"), "bbishop.grh", 20, 1},
    {PieceCode("BQ"), "bqueen.grh", 0, 0},   {PieceCode("BK"), "bking.grh", 0, 0},
    {PieceCode("WP"), "wpawn.grh", 19, 0},   {PieceCode("WR"), "wrook.grh", 20, 0},
    {PieceCode("WN"), "wknight.grh", 10, 0}, {PieceCode("WB"), "wbishop.grh", 20, 1},
    {PieceCode("WQ"), "wqueen.grh", 0, 0},   {PieceCode("WK"), "wking.grh", 0, 0},
};

int PieceIndex(PieceCode code) {
  for (int i = 0; i < kPieceImageCount; ++i)
    if (kPieces[i].code == code) return i;
  return -1;
}

constexpr int kHeaderBytes = 7;
// A file that is too short for its length field, or whose image would not fit the buffer.
constexpr int kBadPictureFile = 52;

int LoadOnce(Program& p, std::string_view name, ImageBuffer& buffer) {
  std::vector<uint8_t> bytes;
  if (int e = p.m.ReadDataFile(name, bytes, kHeaderBytes + buffer.capacity() + 1)) return e;
  if (bytes.size() < kHeaderBytes) return kBadPictureFile;
  std::size_t n = bytes[5] | (bytes[6] << 8);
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
  LoadImageFile(p, "board.grh", p.boardImage);
  DrawImage(p, 0, 0, p.boardImage);
  for (int c = 31; c <= 68; ++c) p.board[c] = kEmpty;
  for (int c = 0; c <= 9; ++c) p.board[c] = kOffBoard;
  for (int c = 90; c <= 99; ++c) p.board[c] = kOffBoard;
  for (int c = 10; c <= 80; c += 10) p.board[c] = kOffBoard;
  for (int c = 19; c <= 89; c += 10) p.board[c] = kOffBoard;
}

void DrawPieceImage(Program& p, PieceCode code, int x, int y) {
  int i = PieceIndex(code);
  if (i < 0) return;
  ImageBuffer& buffer = p.pieceImages[static_cast<std::size_t>(i)];
  if (p.settingUp) LoadImageFile(p, kPieces[i].file, buffer);
  DrawImage(p, x + kPieces[i].dx, y + kPieces[i].dy, buffer);
}

void DrawTargetMark(Program& p, int square) {
  if (p.settingUp) {
    LoadImageFile(p, "xfig.grh", p.markImage);
    return;
  }
  DrawImage(p, SquareX(square) + 10, SquareY(square) - 5, p.markImage);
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
