// grhtool: makes the board and piece pictures (*.grh) from text art, and renders pictures as PNG
// so that a person can look at them.
//
// Text art (data/pictures/*.txt), one picture per file, read line by line:
//   ; anything     a comment; comment lines and empty lines are skipped
//   at DX DY       where the program draws the picture, as an offset from a square's top-left
//                  corner (at most once, before the first row; 0 0 when absent)
//   a row          one character per pixel, top row first, every row the same width:
//                    #  lit                 .  unlit
//                    x  lit where the dark-square texture is lit
//                    @  dark on both square colours
//                    o  light on both square colours
//
// Every picture is drawn with exclusive-or onto the board. Light squares are fully lit; dark
// squares carry a texture of vertical stripes, two of every three pixel columns lit, the same in
// every dark square. A plain picture would therefore show inverted on one square colour. The
// texture's unlit pixels come in two halves: '@' lights the texture's lit pixels and one half,
// so it shows unlit but for one pixel in six on either square colour; 'o' lights only that half,
// so it shows lit but for one pixel in six on either. 'x' is the texture itself: the board art is
// '#' for light squares and 'x' for dark ones. The offset places a picture in the texture.
//
// Picture file: byte 0 type marker 0xFD, bytes 1-2 segment, 3-4 offset (both 0), 5-6 n, then n
// bytes: u16 width, u16 height, then the rows, ceil(width / 8) bytes each, most significant bit
// leftmost, set = lit. All 16-bit values little-endian.
//
// Commands:
//   grhtool make SRC.txt OUT.grh [--for NAME]
//       --for NAME checks the picture against the buffer and square of picture NAME
//       (board, bpawn, ..., xfig): size, buffer capacity and drawing offset.
//   grhtool png IN.grh OUT.png [SCALE]
//       lit pixels white; each pixel SCALE wide and 2.4 SCALE tall, the shape it has on screen.
//   grhtool board OUT.png [DIR] [--empty] [--put CODE SQUARE]... [--mark SQUARE]... [--scale N]
//                 [--flat]
//       the board with the start position (or none with --empty, plus --put pieces) drawn from
//       the pictures in DIR exactly as the program draws them, target marks on --mark squares;
//       --flat: one PNG pixel per screen pixel, 480 x 200, as in the program's screen shots.
//   grhtool icon OUT.png SIZE [DIR] [--square SQUARE]
//       one square of the start position (g8, the black knight on a light square, unless
//       --square names another) drawn as the program draws it, as a SIZE x SIZE picture in the
//       shape it has on screen, every pixel lit or unlit.
//   grhtool board-gen OUT.txt
//       writes the board's text art.
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "chess/board.h"
#include "display/picture_geometry.h"

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 200;
constexpr int kSquareWidth = 60;
constexpr int kSquareHeight = 25;
constexpr int kBoardWidth = 8 * kSquareWidth;
constexpr int kBoardHeight = 8 * kSquareHeight;
constexpr std::size_t kHeaderBytes = 7;
constexpr std::size_t kLargestBuffer = chessrec::kScreenSaveBytes;
constexpr uint8_t kTypeMarker = 0xFD;

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The dark squares' texture, in square coordinates: two pixel columns lit, one unlit. Every dark
// square shows it the same way, relative to its own corner, so pictures can be made to fit it.
// The unlit pixels come in two interleaved halves, class 1 and class 2; the lit ones are class 0.
int TextureClass(int x, int y) {
  const int sx = ((x % kSquareWidth) + kSquareWidth) % kSquareWidth;
  const int sy = ((y % kSquareHeight) + kSquareHeight) % kSquareHeight;
  if (sx % 3 != 2) return 0;
  return (sx / 3 + sy) % 2 == 0 ? 1 : 2;
}

struct Picture {
  int w = 0;
  int h = 0;
  std::vector<uint8_t> lit;  // w * h, row by row

  Picture() = default;
  Picture(int width, int height)
      : w(width), h(height), lit(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}
  bool At(int x, int y) const { return lit[Index(x, y)] != 0; }
  void Set(int x, int y, bool on) { lit[Index(x, y)] = on ? 1 : 0; }
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
  }
};

using chessrec::PictureGeometry;

const PictureGeometry* FindSlot(std::string_view name) {
  for (const auto& s : chessrec::kPictures)
    if (s.name == name) return &s;
  return nullptr;
}

const PictureGeometry* FindCode(std::string_view code) {
  if (code.size() != 2) return nullptr;
  for (const auto& s : chessrec::kPictures)
    if (chessrec::IsPiece(s.code) && s.code == chessrec::PieceCode(code[0], code[1])) return &s;
  return nullptr;
}

std::string Bytes(std::size_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

std::size_t DataBytes(int w, int h) { return 4 + static_cast<std::size_t>(h) * static_cast<std::size_t>((w + 7) / 8); }

// ---- text art -------------------------------------------------------------------------------

struct Art {
  Picture picture;
  std::optional<std::array<int, 2>> offset;
};

Art ParseArt(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw Failure(path + ": cannot open");
  Art art;
  std::vector<std::string> rows;
  std::vector<int> rowLines;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where = path + ":" + std::to_string(lineNo) + ": ";
    if (line.empty() || line[0] == ';') continue;
    if (line.rfind("at ", 0) == 0) {
      if (art.offset || !rows.empty()) throw Failure(where + "'at' only once, before the rows");
      std::istringstream words(line.substr(3));
      int dx = 0, dy = 0;
      std::string rest;
      if (!(words >> dx >> dy) || (words >> rest)) throw Failure(where + "expected 'at DX DY'");
      art.offset = std::array<int, 2>{dx, dy};
      continue;
    }
    const auto bad = line.find_first_not_of("#.x@o");
    if (bad != std::string::npos)
      throw Failure(where + "unexpected character '" + line[bad] + "' in column " + std::to_string(bad + 1) +
                    " (rows use # . x @ o)");
    if (!rows.empty() && line.size() != rows.front().size())
      throw Failure(where + "row is " + std::to_string(line.size()) + " wide, the first row " +
                    std::to_string(rows.front().size()));
    if (line.size() > static_cast<std::size_t>(kScreenWidth) || rows.size() == static_cast<std::size_t>(kScreenHeight))
      throw Failure(where + "picture is larger than the screen (640 x 200)");
    rows.push_back(line);
    rowLines.push_back(lineNo);
  }
  if (rows.empty()) throw Failure(path + ": no pixel rows");
  const int dx = art.offset ? (*art.offset)[0] : 0;
  const int dy = art.offset ? (*art.offset)[1] : 0;
  Picture& p = art.picture;
  p = Picture(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
  for (int y = 0; y < p.h; ++y) {
    for (int x = 0; x < p.w; ++x) {
      const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      const int texture = TextureClass(dx + x, dy + y);
      p.Set(x, y, c == '#' || (c == 'x' && texture == 0) || (c == '@' && texture != 2) || (c == 'o' && texture == 1));
    }
  }
  return art;
}

// ---- picture files --------------------------------------------------------------------------

void PutU16(std::vector<uint8_t>& out, std::size_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

unsigned GetU16(const std::vector<uint8_t>& in, std::size_t at) {
  return static_cast<unsigned>(in[at]) | (static_cast<unsigned>(in[at + 1]) << 8);
}

std::vector<uint8_t> EncodeGrh(const Picture& p) {
  const std::size_t n = DataBytes(p.w, p.h);
  std::vector<uint8_t> out;
  out.reserve(kHeaderBytes + n);
  out.push_back(kTypeMarker);
  PutU16(out, 0);
  PutU16(out, 0);
  PutU16(out, n);
  PutU16(out, static_cast<std::size_t>(p.w));
  PutU16(out, static_cast<std::size_t>(p.h));
  const int rowBytes = (p.w + 7) / 8;
  for (int y = 0; y < p.h; ++y) {
    for (int b = 0; b < rowBytes; ++b) {
      unsigned byte = 0;
      for (int bit = 0; bit < 8; ++bit) {
        const int x = b * 8 + bit;
        if (x < p.w && p.At(x, y)) byte |= 0x80u >> bit;
      }
      out.push_back(static_cast<uint8_t>(byte));
    }
  }
  return out;
}

Picture DecodeGrh(const std::vector<uint8_t>& file, const std::string& name) {
  const std::string size = std::to_string(file.size());
  if (file.size() < kHeaderBytes + 4)
    throw Failure(name + ": too short for a picture file (" + size + " bytes, at least 11 needed)");
  if (file[0] != kTypeMarker) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02x", file[0]);
    throw Failure(name + ": not a picture file (type marker " + hex + ", expected 0xfd)");
  }
  const std::size_t n = GetU16(file, 5);
  if (n < 4) throw Failure(name + ": length field " + std::to_string(n) + " cannot hold a size");
  if (n > kLargestBuffer)
    throw Failure(name + ": length field " + std::to_string(n) + " exceeds the largest picture buffer (16180 bytes)");
  if (file.size() < kHeaderBytes + n)
    throw Failure(name + ": file ends after " + std::to_string(file.size() - kHeaderBytes) + " of its " +
                  std::to_string(n) + " data bytes");
  if (file.size() > kHeaderBytes + n)
    throw Failure(name + ": " + Bytes(file.size() - kHeaderBytes - n) + " after the " + std::to_string(n) +
                  " data bytes its length field gives");
  const int w = static_cast<int>(GetU16(file, kHeaderBytes));
  const int h = static_cast<int>(GetU16(file, kHeaderBytes + 2));
  const std::string dims = std::to_string(w) + " x " + std::to_string(h);
  if (w > kScreenWidth || h > kScreenHeight)
    throw Failure(name + ": " + dims + " is larger than the screen (640 x 200)");
  if (DataBytes(w, h) != n)
    throw Failure(name + ": a picture of " + dims + " takes " + std::to_string(DataBytes(w, h)) +
                  " data bytes, the length field says " + std::to_string(n));
  Picture p(w, h);
  const std::size_t rowBytes = static_cast<std::size_t>((w + 7) / 8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t byte =
          file[kHeaderBytes + 4 + static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x / 8)];
      p.Set(x, y, ((byte >> (7 - x % 8)) & 1) != 0);
    }
  return p;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure(path + ": cannot open");
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw Failure(path + ": read error");
  return bytes;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw Failure(path + ": cannot write");
}

// ---- PNG ------------------------------------------------------------------------------------

// Lit pixels white, one PNG pixel each.
void WriteGray(const std::string& path, const Picture& p) {
  std::vector<uint8_t> gray(p.lit.size());
  for (std::size_t i = 0; i < gray.size(); ++i) gray[i] = p.lit[i] ? 255 : 0;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(p.w);
  image.height = static_cast<png_uint_32>(p.h);
  image.format = PNG_FORMAT_GRAY;
  if (!png_image_write_to_file(&image, path.c_str(), 0, gray.data(), p.w, nullptr)) {
    const std::string why = image.message;
    png_image_free(&image);
    throw Failure(path + ": " + why);
  }
}

// Pixels of the original screen are 2.4 times as tall as wide (640 x 200 shown at 4:3).
void WritePng(const std::string& path, const Picture& p, int scale) {
  if (p.w == 0 || p.h == 0) throw Failure(path + ": the picture is empty; nothing to render");
  const int outW = p.w * scale;
  const int outH = (p.h * scale * 12 + 4) / 5;
  Picture out(outW, outH);
  for (int oy = 0; oy < outH; ++oy) {
    const int y = std::min(p.h - 1, oy * 5 / (12 * scale));
    for (int ox = 0; ox < outW; ++ox) out.Set(ox, oy, p.At(ox / scale, y));
  }
  WriteGray(path, out);
}

int ParseWhole(const std::string& text, int lo, int hi, const std::string& what) {
  int value = lo - 1;
  try {
    std::size_t used = 0;
    value = std::stoi(text, &used);
    if (used != text.size()) value = lo - 1;
  } catch (const std::exception&) {
    value = lo - 1;
  }
  if (value < lo || value > hi)
    throw Failure(what + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
  return value;
}

int ParseScale(const std::string& text) { return ParseWhole(text, 1, 16, "SCALE"); }

// ---- board preview --------------------------------------------------------------------------

struct Square {
  int file, rank;  // 1..8
};

Square ParseSquare(const std::string& s) {
  if (s.size() != 2 || s[0] < 'a' || s[0] > 'h' || s[1] < '1' || s[1] > '8')
    throw Failure("'" + s + "' is not a square (a1 .. h8)");
  return {s[0] - 'a' + 1, s[1] - '0'};
}

// The board screen: exclusive-or drawing that draws nothing unless the picture fits the
// board window (0, 0) - (480, 199), as the program does.
struct Screen {
  Picture pixels{kScreenWidth, kScreenHeight};
  void DrawXor(int x, int y, const Picture& p) {
    if (p.w == 0 || p.h == 0) return;
    if (x < 0 || y < 0 || x + p.w - 1 > kBoardWidth || y + p.h - 1 > kBoardHeight - 1) {
      std::cerr << "grhtool: a " << p.w << " x " << p.h << " picture at (" << x << ", " << y
                << ") does not fit the board window; the program draws nothing\n";
      return;
    }
    for (int row = 0; row < p.h; ++row)
      for (int col = 0; col < p.w; ++col)
        if (p.At(col, row)) pixels.Set(x + col, y + row, !pixels.At(x + col, y + row));
  }
};

Picture LoadPicture(const std::string& dir, std::string_view name) {
  const std::string path = dir + "/" + std::string(name) + ".grh";
  return DecodeGrh(ReadFile(path), path);
}

// The board as the program draws it from the pictures in dir: the start position unless empty,
// then the pieces put.
Screen DrawBoard(const std::string& dir, bool empty, const std::vector<std::pair<std::string, Square>>& puts) {
  std::vector<std::pair<std::string, Square>> pieces;
  if (!empty) {
    for (int sq = 11; sq <= 88; ++sq) {
      const chessrec::PieceCode code = chessrec::InitialCode(sq);
      if (chessrec::IsPiece(code)) pieces.push_back({code.str(), {chessrec::File(sq), chessrec::Rank(sq)}});
    }
  }
  pieces.insert(pieces.end(), puts.begin(), puts.end());
  Screen screen;
  screen.DrawXor(0, 0, LoadPicture(dir, "board"));
  for (const auto& [code, sq] : pieces) {
    const PictureGeometry* slot = FindCode(code);
    if (!slot) throw Failure("board: '" + code + "' is not a piece code (WP, BK, ...)");
    screen.DrawXor(kSquareWidth * (sq.file - 1) + slot->dx, kSquareHeight * (8 - sq.rank) + slot->dy,
                   LoadPicture(dir, slot->name));
  }
  return screen;
}

int BoardPreview(const std::vector<std::string>& args) {
  if (args.empty()) throw Failure("board: missing OUT.png");
  const std::string out = args[0];
  std::string dir = ".";
  bool empty = false;
  bool flat = false;
  int scale = 1;
  std::vector<std::pair<std::string, Square>> puts;
  std::vector<Square> marks;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--empty") {
      empty = true;
    } else if (args[i] == "--flat") {
      flat = true;
    } else if (args[i] == "--put" && i + 2 < args.size()) {
      puts.emplace_back(args[i + 1], ParseSquare(args[i + 2]));
      i += 2;
    } else if (args[i] == "--mark" && i + 1 < args.size()) {
      marks.push_back(ParseSquare(args[i + 1]));
      i += 1;
    } else if (args[i] == "--scale" && i + 1 < args.size()) {
      scale = ParseScale(args[i + 1]);
      i += 1;
    } else if (i == 1 && args[i].rfind("--", 0) != 0) {
      dir = args[i];
    } else {
      throw Failure("board: unexpected argument '" + args[i] + "'");
    }
  }
  Screen screen = DrawBoard(dir, empty, puts);
  if (!marks.empty()) {
    const Picture mark = LoadPicture(dir, "xfig");
    const PictureGeometry* slot = FindSlot("xfig");
    for (const Square& sq : marks)
      screen.DrawXor(kSquareWidth * (sq.file - 1) + slot->dx, kSquareHeight * (8 - sq.rank) + slot->dy, mark);
  }
  Picture board(kBoardWidth, kBoardHeight);
  for (int y = 0; y < kBoardHeight; ++y)
    for (int x = 0; x < kBoardWidth; ++x) board.Set(x, y, screen.pixels.At(x, y));
  if (flat)
    WriteGray(out, board);
  else
    WritePng(out, board, scale);
  return 0;
}

// ---- icon -----------------------------------------------------------------------------------

// A square of 60 x 25 screen pixels is square on screen, each pixel 2.4 times as tall as wide.
int Icon(const std::vector<std::string>& args) {
  if (args.size() < 2) throw Failure("icon: usage: grhtool icon OUT.png SIZE [DIR] [--square SQUARE]");
  const std::string out = args[0];
  const int size = ParseWhole(args[1], 8, 1024, "icon: SIZE");
  std::string dir = ".";
  Square square{7, 8};
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--square" && i + 1 < args.size()) {
      square = ParseSquare(args[++i]);
    } else if (i == 2 && args[i].rfind("--", 0) != 0) {
      dir = args[i];
    } else {
      throw Failure("icon: unexpected argument '" + args[i] + "'");
    }
  }
  const Screen screen = DrawBoard(dir, false, {});
  const int x0 = kSquareWidth * (square.file - 1);
  const int y0 = kSquareHeight * (8 - square.rank);
  // Smaller than the square: the pixels most of the cell shows, so the one-in-six specks of the
  // pictures do not line up into stripes. Larger: the pixel under the centre. Either way each
  // icon pixel is lit or unlit, nothing in between.
  Picture icon(size, size);
  for (int oy = 0; oy < size; ++oy) {
    const int top = y0 + oy * kSquareHeight / size;
    const int bottom = std::max(top + 1, y0 + (oy + 1) * kSquareHeight / size);
    for (int ox = 0; ox < size; ++ox) {
      const int left = x0 + ox * kSquareWidth / size;
      const int right = std::max(left + 1, x0 + (ox + 1) * kSquareWidth / size);
      int lit = 0;
      for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) lit += screen.pixels.At(x, y) ? 1 : 0;
      const int cell = (bottom - top) * (right - left);
      const bool centre = screen.pixels.At(x0 + (2 * ox + 1) * kSquareWidth / (2 * size),
                                           y0 + (2 * oy + 1) * kSquareHeight / (2 * size));
      icon.Set(ox, oy, 2 * lit == cell ? centre : 2 * lit > cell);
    }
  }
  WriteGray(out, icon);
  return 0;
}

// ---- board art ------------------------------------------------------------------------------

int BoardGen(const std::string& out) {
  std::ofstream art(out, std::ios::trunc);
  art << "; The board: 8 x 8 squares of 60 x 25 pixels, a8 at the top left, a1 (dark) at the\n"
         "; bottom left. Light squares are lit (#); dark squares carry the dark texture (x).\n"
         "; Written by 'grhtool board-gen'.\n"
         "at 0 0\n";
  for (int y = 0; y < kBoardHeight; ++y) {
    const int rank = 8 - y / kSquareHeight;
    std::string row;
    for (int x = 0; x < kBoardWidth; ++x) {
      const int file = x / kSquareWidth + 1;
      row += (file + rank) % 2 == 0 ? 'x' : '#';
    }
    art << row << '\n';
  }
  art.close();
  if (!art) throw Failure(out + ": cannot write");
  return 0;
}

// ---- commands -------------------------------------------------------------------------------

int Make(const std::vector<std::string>& args) {
  if (args.size() != 2 && !(args.size() == 4 && args[2] == "--for"))
    throw Failure("make: usage: grhtool make SRC.txt OUT.grh [--for NAME]");
  const Art art = ParseArt(args[0]);
  const Picture& p = art.picture;
  const std::size_t n = DataBytes(p.w, p.h);
  if (args.size() == 4) {
    const PictureGeometry* slot = FindSlot(args[3]);
    if (!slot) throw Failure("make: '" + args[3] + "' is not one of the program's pictures");
    const std::string what = args[0] + ": " + std::to_string(p.w) + " x " + std::to_string(p.h);
    const int offsetX = art.offset ? (*art.offset)[0] : 0;
    const int offsetY = art.offset ? (*art.offset)[1] : 0;
    if (offsetX != slot->dx || offsetY != slot->dy)
      throw Failure(args[0] + ": art is placed at " + std::to_string(offsetX) + " " + std::to_string(offsetY) +
                    " but the program draws " + args[3] + " at " + std::to_string(slot->dx) + " " +
                    std::to_string(slot->dy));
    if (n > slot->capacity)
      throw Failure(what + " takes " + std::to_string(n) + " bytes, its buffer holds " +
                    std::to_string(slot->capacity));
    // A board picture fills the board; a piece stays inside its square (the mark may reach 5
    // rows into the square above, which its offset accounts for).
    const int maxW = slot->name == "board" ? kBoardWidth : kSquareWidth - slot->dx;
    const int maxH = slot->name == "board" ? kBoardHeight : kSquareHeight - slot->dy;
    if (p.w > maxW || p.h > maxH)
      throw Failure(what + " does not fit in " + std::to_string(maxW) + " x " + std::to_string(maxH));
  }
  WriteFile(args[1], EncodeGrh(p));
  return 0;
}

int Png(const std::vector<std::string>& args) {
  if (args.size() != 2 && args.size() != 3) throw Failure("png: usage: grhtool png IN.grh OUT.png [SCALE]");
  const int scale = args.size() == 3 ? ParseScale(args[2]) : 1;
  WritePng(args[1], DecodeGrh(ReadFile(args[0]), args[0]), scale);
  return 0;
}

int Usage() {
  std::cerr << "usage: grhtool make SRC.txt OUT.grh [--for NAME]\n"
               "       grhtool png IN.grh OUT.png [SCALE]\n"
               "       grhtool board OUT.png [DIR] [--empty] [--put CODE SQUARE]... [--mark SQUARE]...\n"
               "             [--scale N] [--flat]\n"
               "       grhtool icon OUT.png SIZE [DIR] [--square SQUARE]\n"
               "       grhtool board-gen OUT.txt\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  try {
    if (command == "make") return Make(args);
    if (command == "png") return Png(args);
    if (command == "board") return BoardPreview(args);
    if (command == "icon") return Icon(args);
    if (command == "board-gen" && args.size() == 1) return BoardGen(args[0]);
    return Usage();
  } catch (const Failure& e) {
    std::cerr << "grhtool: " << e.what() << '\n';
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "grhtool: " << e.what() << '\n';
    return 1;
  }
}
