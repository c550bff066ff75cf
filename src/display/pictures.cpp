/*
 * Loads picture files into fixed buffers and draws them with exclusive-or, so drawing a picture a
 * second time at the same place takes it off again. Reads and draws both go through Attempt as a
 * function giving 0 or an error number. While settingUp is set, drawing a piece first loads its
 * file, so setting up the initial position also fills the buffers that later draws reuse.
 */
#include "display/pictures.h"

#include <cstring>
#include <string>
#include <vector>

#include "display/board_picture.h"
#include "display/error_handler.h"
#include "platform/machine.h"

namespace chessrec {

namespace {

// The result indexes both PiecePicture and pieceImages, so the two must keep the same order: "BN"
// gives 2. A code with no picture gives -1.
int PieceIndex(PieceCode code) {
  for (int i = 0; i < kPieceImageCount; ++i)
    if (PiecePicture(i).code == code) return i;
  return -1;
}

std::string FileOf(const PictureGeometry& picture) { return std::string(picture.name) + ".grh"; }

constexpr int kHeaderBytes = 7;
// A file that is too short for its length field, or whose image would not fit the buffer.
constexpr int kBadPictureFile = kBadFileNumber;

int LoadOnce(Machine& m, std::string_view name, ImageBuffer& buffer) {
  std::vector<uint8_t> bytes;
  if (int e = m.ReadDataFile(name, bytes, kHeaderBytes + buffer.capacity() + 1)) return e;
  if (bytes.size() < kHeaderBytes) return kBadPictureFile;
  // The image length is stored low byte first: bytes 0x90 and 0x02 give 656.
  std::size_t n = bytes[5] | (bytes[6] << 8);
  // Both tests come before the copy, so a refused file changes nothing. Bytes after the image are
  // ignored.
  if (n > buffer.capacity() || bytes.size() < kHeaderBytes + n) return kBadPictureFile;
  std::memcpy(buffer.data(), bytes.data() + kHeaderBytes, n);
  return 0;
}

}  // namespace

void LoadImageFile(Machine& m, ErrorFlags& errors, std::string_view name, ImageBuffer& buffer) {
  Attempt(m, errors, [&] { return LoadOnce(m, name, buffer); });
}

void DrawImage(Machine& m, ErrorFlags& errors, int x, int y, const ImageBuffer& image) {
  Attempt(m, errors, [&] { return m.screen().DrawImageXor(x, y, image); });
}

void DrawBoardImage(Machine& m, ErrorFlags& errors, BoardPicture& picture, Board& board) {
  LoadImageFile(m, errors, FileOf(kBoardPicture), picture.boardImage);
  DrawImage(m, errors, 0, 0, picture.boardImage);
  // This run also empties border cells such as 39 and 40, so the border loops must come after it.
  for (int c = 31; c <= 68; ++c) board[c] = kEmpty;
  for (int c = 0; c <= 9; ++c) board[c] = kOffBoard;
  for (int c = 90; c <= 99; ++c) board[c] = kOffBoard;
  for (int c = 10; c <= 80; c += 10) board[c] = kOffBoard;
  for (int c = 19; c <= 89; c += 10) board[c] = kOffBoard;
}

void DrawPieceImage(Machine& m, ErrorFlags& errors, BoardPicture& pictures, PieceCode code, int x, int y) {
  int i = PieceIndex(code);
  if (i < 0) return;
  ImageBuffer& buffer = pictures.pieceImages[static_cast<std::size_t>(i)];
  const PictureGeometry& picture = PiecePicture(i);
  if (pictures.settingUp) LoadImageFile(m, errors, FileOf(picture), buffer);
  DrawImage(m, errors, x + picture.dx, y + picture.dy, buffer);
}

// The setup call only fills the buffer and draws nothing. Later calls toggle the mark, starting 10
// pixels right of the square's corner and 5 above it.
void DrawTargetMark(Machine& m, ErrorFlags& errors, BoardPicture& picture, int square) {
  if (picture.settingUp) {
    LoadImageFile(m, errors, FileOf(kMarkPicture), picture.markImage);
    return;
  }
  DrawImage(m, errors, CellX(picture, square) + kMarkPicture.dx, CellY(picture, square) + kMarkPicture.dy,
            picture.markImage);
}

void DrawInitialPosition(Machine& m, ErrorFlags& errors, BoardPicture& picture, Board& board) {
  // The order the pieces have always been set up in.
  static constexpr int kSetUpOrder[] = {71, 72, 73, 74, 75, 76, 77, 78, 21, 22, 23, 24, 25, 26, 27, 28,
                                        81, 88, 11, 18, 82, 87, 12, 17, 83, 86, 13, 16, 84, 14, 85, 15};
  for (int cell : kSetUpOrder) {
    // The codes go into board only; shadowBoard is not written here.
    DrawPieceImage(m, errors, picture, InitialCode(cell), CellX(picture, cell), CellY(picture, cell));
    board[cell] = InitialCode(cell);
  }
}

}  // namespace chessrec
