// Pictures on the screen: the exclusive-or draw and its window, the modes, the saved screen,
// and picture files that are missing, short or too long for their buffer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "display/pictures.h"
#include "platform/surface.h"
#include "test_rig.h"

namespace chessrec {
namespace {

// A w x h picture of mixed bits; the spare bits of each row's last byte are set, so a draw
// that does not ignore them shows it.
ImageBuffer Picture(int w, int h, std::size_t capacity = 0, unsigned seed = 1) {
  const int rb = (w + 7) / 8;
  ImageBuffer img(capacity ? capacity : 4 + static_cast<std::size_t>(rb * h));
  uint8_t* d = img.data();
  d[0] = static_cast<uint8_t>(w & 0xFF);
  d[1] = static_cast<uint8_t>(w >> 8);
  d[2] = static_cast<uint8_t>(h & 0xFF);
  d[3] = static_cast<uint8_t>(h >> 8);
  unsigned v = seed;
  const std::size_t n = std::min(img.capacity() - 4, static_cast<std::size_t>(rb * h));
  for (std::size_t i = 0; i < n; ++i) {
    v = v * 1103515245u + 12345u;
    d[4 + i] = static_cast<uint8_t>(v >> 16);
    if (w % 8 && i % static_cast<std::size_t>(rb) == static_cast<std::size_t>(rb - 1))
      d[4 + i] |= static_cast<uint8_t>(0xFF >> (w % 8));
  }
  return img;
}

std::vector<uint8_t> Capture(const Surface& s) {
  ImageBuffer b(Surface::kCaptureBytes);
  s.CaptureScreen(b);
  return {b.data(), b.data() + b.capacity()};
}

std::string Row(const Surface& s, int r) {
  std::string row;
  for (int c = 1; c <= kTextCols; ++c) row.push_back(static_cast<char>(s.ReadCharacter(r, c)));
  return row;
}

// The board screen: a board-sized picture, some panel text, the board window.
Surface BoardScreen() {
  Surface s;
  s.SetGraphicsMode();
  EXPECT_EQ(s.DrawImageXor(0, 0, Picture(481, 200, 0, 7)), 0);
  s.MoveTextCursor(7, 62);
  s.PrintText("Help:", false);
  s.SetBoardWindow(0, 0, 480, 199);
  return s;
}

TEST(MachineDisplay, XorDrawInvertsLitPixelsAndTwiceRestores) {
  Surface s = BoardScreen();
  const auto before = Capture(s);
  ImageBuffer beforeImg(Surface::kCaptureBytes);
  s.CaptureScreen(beforeImg);
  const ImageBuffer piece = Picture(37, 20, 656, 3);
  const int x = 101, y = 30;  // not on a byte boundary
  ASSERT_EQ(s.DrawImageXor(x, y, piece), 0);
  for (int py = 0; py < 200; ++py) {
    for (int px = 0; px < 640; ++px) {
      const bool inside = px >= x && px < x + 37 && py >= y && py < y + 20;
      const bool want = beforeImg.Pixel(px, py) != (inside && piece.Pixel(px - x, py - y));
      ASSERT_EQ(s.Pixel(px, py), want) << px << "," << py;
    }
  }
  ASSERT_EQ(s.DrawImageXor(x, y, piece), 0);
  EXPECT_EQ(Capture(s), before);
}

TEST(MachineDisplay, DrawOutsideTheWindowIsIllegalAndDrawsNothing) {
  const struct {
    int x, y, w, h;
    std::size_t capacity;  // 0: just large enough
    int result;
    bool changes;
  } cases[] = {
      {480, 0, 22, 20, 0, 5, false},                                // a piece in the border column never fits
      {459, 0, 22, 20, 0, 0, true},                                 // its right edge on x = 480 fits
      {460, 0, 22, 20, 0, 5, false}, {0, 180, 22, 20, 0, 0, true},  // bottom edge on y = 199
      {0, 181, 22, 20, 0, 5, false}, {-1, 0, 22, 20, 0, 5, false},
      {10, -5, 30, 30, 0, 5, false},  // the mark of a rank-8 square
      {0, 0, 481, 200, 0, 0, true},   // the board picture
      {0, 0, 482, 200, 0, 5, false}, {0, 0, 481, 201, 0, 5, false},
      {480, 0, 0, 0, 656, 0, false},                                   // an empty image draws nothing, anywhere
      {0, 0, 0, 0, 656, 0, false},   {0, 0, 100, 100, 656, 5, false},  // rows beyond its buffer: never read
  };
  for (const auto& c : cases) {
    Surface s = BoardScreen();
    const auto before = Capture(s);
    ImageBuffer img = c.w == 0 ? ImageBuffer(c.capacity) : Picture(c.w, c.h, c.capacity);
    EXPECT_EQ(s.DrawImageXor(c.x, c.y, img), c.result) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    EXPECT_EQ(Capture(s) != before, c.changes) << c.x << "," << c.y << " " << c.w << "x" << c.h;
  }
}

TEST(MachineDisplay, ModesAndClearing) {
  test::ManualHost host;
  Machine m(host);
  Surface& s = m.screen();
  // Text mode already: switching to it changes nothing.
  s.MoveTextCursor(3, 3);
  s.PrintText("hello", false);
  s.SetTextColours(1, 7, 4);
  s.SetTextMode();
  EXPECT_EQ(Row(s, 3).substr(2, 5), "hello");
  EXPECT_EQ(s.GetTextCursor(), std::make_pair(3, 8));
  EXPECT_EQ(s.borderColour(), 4);
  EXPECT_TRUE(host.trace.empty());

  // To graphics: all cleared, cursor home, the window the whole screen.
  s.SetGraphicsMode();
  EXPECT_EQ(Row(s, 3), std::string(80, ' '));
  EXPECT_EQ(s.GetTextCursor(), std::make_pair(1, 1));
  EXPECT_EQ(s.DrawImageXor(0, 0, Picture(640, 200)), 0);
  // Without a window, ClearScreen clears everything and homes the cursor.
  s.MoveTextCursor(5, 70);
  s.PrintText("panel", false);
  s.ClearScreen();
  EXPECT_EQ(Capture(s), Capture(Surface{}));
  EXPECT_EQ(Row(s, 5), std::string(80, ' '));
  EXPECT_EQ(s.GetTextCursor(), std::make_pair(1, 1));

  // With the board window, only the window's pixels go; panel text and cursor stay.
  ASSERT_EQ(s.DrawImageXor(0, 0, Picture(640, 200)), 0);
  s.MoveTextCursor(5, 70);
  s.PrintText("panel", false);
  s.SetBoardWindow(0, 0, 480, 199);
  s.SetGraphicsMode();  // no effect: nothing cleared, the window stays
  EXPECT_EQ(s.DrawImageXor(481, 0, Picture(8, 8)), 5);
  ImageBuffer before(Surface::kCaptureBytes);
  s.CaptureScreen(before);
  s.ClearScreen();
  EXPECT_EQ(Row(s, 5).substr(69, 5), "panel");
  EXPECT_EQ(s.GetTextCursor(), std::make_pair(5, 75));
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(s.Pixel(x, y), x > 480 && before.Pixel(x, y)) << x << "," << y;

  // To text: cleared, cursor home, light grey on black.
  s.SetTextMode();
  EXPECT_EQ(Row(s, 5), std::string(80, ' '));
  EXPECT_EQ(s.GetTextCursor(), std::make_pair(1, 1));
  s.PrintText("t", false);
  EXPECT_EQ(s.grid().at(1, 1).fg, 7);
  EXPECT_EQ(s.grid().at(1, 1).bg, 0);
  s.ClearScreen();
  EXPECT_EQ(Row(s, 1), std::string(80, ' '));
  EXPECT_EQ(s.GetTextCursor(), std::make_pair(1, 1));
  EXPECT_EQ(host.trace, (std::vector<std::string>{"mode graphics", "mode text"}));
}

// The panel is drawn again only when its version moved: every change that can reach its cells
// moves it, and the board's pictures, inside their window, never do.
TEST(MachineDisplay, ThePanelsVersionMovesWithWhatReachesThePanel) {
  const struct {
    const char* what;
    std::function<void(Surface&)> act;
    bool reaches;
  } cases[] = {
      {"a piece drawn on the board", [](Surface& s) { EXPECT_EQ(s.DrawImageXor(60, 25, Picture(37, 20)), 0); }, false},
      {"the board window cleared", [](Surface& s) { s.ClearScreen(); }, false},
      {"text on the board", [](Surface& s) { s.MoveTextCursor(5, 10), s.PrintText("Check", false); }, false},
      {"the same text again on the panel", [](Surface& s) { s.MoveTextCursor(7, 62), s.PrintText("Help:", false); },
       false},
      {"other text on the panel", [](Surface& s) { s.MoveTextCursor(7, 62), s.PrintText("Hold:", false); }, true},
      {"the whole screen cleared",
       [](Surface& s) {
         s.SetBoardWindow(0, 0, 639, 199);
         s.ClearScreen();
       },
       true},
      {"a picture over the panel",
       [](Surface& s) {
         s.SetBoardWindow(0, 0, 639, 199);
         EXPECT_EQ(s.DrawImageXor(480, 0, Picture(37, 20)), 0);
       },
       true},
      {"a saved screen put back",
       [](Surface& s) {
         ImageBuffer saved(Surface::kCaptureBytes);
         s.CaptureScreen(saved);
         s.SetBoardWindow(0, 0, 639, 199);
         EXPECT_EQ(s.DrawImageXor(0, 0, saved), 0);
       },
       true},
      {"the text area scrolled", [](Surface& s) { s.ScrollWindow(6, 1, 0, 0, 0, 23, 79); }, true},
      {"the cells put back", [](Surface& s) { s.RestoreCells(s.grid()); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Surface s = BoardScreen();
    const uint64_t before = s.panelVersion();
    c.act(s);
    EXPECT_EQ(s.panelVersion() != before, c.reaches);
  }
}

TEST(MachineDisplay, ClearScreenClearsExactlyTheWindowsPixels) {
  // Windows whose edges fall inside a byte, on one, and within a single byte.
  const struct {
    int x1, y1, x2, y2;
  } windows[] = {{0, 0, 480, 199}, {3, 2, 17, 9}, {8, 0, 15, 0}, {9, 5, 13, 6}, {0, 0, 639, 199}, {635, 190, 639, 199}};
  for (const auto& w : windows) {
    Surface s;
    s.SetGraphicsMode();
    ASSERT_EQ(s.DrawImageXor(0, 0, Picture(640, 200)), 0);
    ImageBuffer before(Surface::kCaptureBytes);
    s.CaptureScreen(before);
    s.SetBoardWindow(w.x1, w.y1, w.x2, w.y2);
    s.ClearScreen();
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 640; ++x) {
        const bool inside = x >= w.x1 && x <= w.x2 && y >= w.y1 && y <= w.y2;
        ASSERT_EQ(s.Pixel(x, y), !inside && before.Pixel(x, y)) << w.x1 << "," << w.y1 << " " << x << "," << y;
      }
  }
}

TEST(MachineDisplay, LeavingForTextAndComingBackRestoresTheBoardScreen) {
  Surface s = BoardScreen();
  ASSERT_EQ(s.DrawImageXor(139, 50, Picture(22, 25, 656, 5)), 0);
  const auto before = Capture(s);
  std::vector<std::string> rows;
  for (int r = 1; r <= kTextRows; ++r) rows.push_back(Row(s, r));
  ImageBuffer save(16180);
  s.CaptureScreen(save);
  EXPECT_EQ(save.width(), 640);
  EXPECT_EQ(save.height(), 200);
  s.ClearScreen();
  s.SetTextMode();
  s.MoveTextCursor(12, 20);
  s.PrintText("on the text screen", true);
  s.ClearScreen();
  s.SetGraphicsMode();
  ASSERT_EQ(s.DrawImageXor(0, 0, save), 0);
  s.SetBoardWindow(0, 0, 480, 199);
  EXPECT_EQ(Capture(s), before);
  for (int r = 1; r <= kTextRows; ++r) EXPECT_EQ(Row(s, r), rows[static_cast<std::size_t>(r - 1)]) << r;
  EXPECT_EQ(Row(s, 7).substr(61, 5), "Help:");
}

// Picture files in a folder of their own, read through the program's file layer.
class PictureFiles : public ::testing::Test {
 protected:
  PictureFiles() {
    char tmpl[] = "/tmp/chessrec-pictures-XXXXXX";
    dir = ::mkdtemp(tmpl);
    rig.machine.games() = DosFolder(dir);
    rig.machine.SetDataFolders({});
  }
  ~PictureFiles() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }

  test::Rig rig;
  std::filesystem::path dir;
};

// The picture file of an image.
std::string GrhOf(const ImageBuffer& img) {
  const std::size_t n = 4 + static_cast<std::size_t>(img.rowBytes() * img.height());
  std::string f = {'\xFD', 0, 0, 0, 0, static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)};
  f.append(reinterpret_cast<const char*>(img.data()), n);
  return f;
}

// A file of n data bytes as the header says, with `have` data bytes really there.
std::string GrhFile(std::size_t n, std::size_t have) {
  std::string f = {'\xFD', 0, 0, 0, 0, static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)};
  for (std::size_t i = 0; i < have; ++i) f.push_back(static_cast<char>(0x40 + i % 50));
  return f;
}

TEST_F(PictureFiles, LoadCopiesTheDataBytesAndNeverPastTheBuffer) {
  const struct {
    const char* name;
    std::string file;  // empty: no file
    int fault;         // the first read fails with this
    std::vector<std::string> trace;
    std::size_t loaded;  // data bytes now at the start of the buffer
  } cases[] = {
      {"whole", GrhFile(20, 20), 0, {}, 20},
      {"exactly the buffer", GrhFile(656, 656), 0, {}, 656},
      {"extra bytes after the data", GrhFile(20, 40), 0, {}, 20},
      {"length beyond the buffer", GrhFile(657, 700), 0, {"error 52 continue"}, 0},
      {"length far beyond", GrhFile(65535, 2000), 0, {"error 52 continue"}, 0},
      {"ends before its data", GrhFile(100, 50), 0, {"error 52 continue"}, 0},
      {"shorter than its header", std::string("\xFD\0\0", 3), 0, {"error 52 continue"}, 0},
      {"missing", "", 0, {"error 53 continue"}, 0},
      {"read error, then read", GrhFile(20, 20), 57, {"error 57 retry"}, 20},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir / "WPAWN.GRH");
    if (!c.file.empty()) Write("WPAWN.GRH", c.file);
    if (c.fault) rig.host.faults[FaultOp::Picture] = {c.fault};
    rig.host.trace.clear();
    ImageBuffer buffer(656);
    std::fill(buffer.data(), buffer.data() + 656, uint8_t{0xAA});
    LoadImageFile(rig.machine, rig.prog(), "wpawn.grh", buffer);
    std::vector<std::string> errors;
    for (const auto& t : rig.host.trace)
      if (t.rfind("error", 0) == 0) errors.push_back(t);
    EXPECT_EQ(errors, c.trace) << c.name;
    std::string want = c.file.substr(std::min<std::size_t>(7, c.file.size()), c.loaded);
    want.resize(656, '\xAA');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), 656), want) << c.name;
  }
}

// A picture is read once while its file stands as it was; any change to the file is seen by
// the next load once the program has read input or the clock, as a change within the moment of
// the first read is.
TEST_F(PictureFiles, ALoadSeesEveryChangeOfThePictureFile) {
  namespace fs = std::filesystem;
  const std::string first = GrhFile(20, 20);
  std::string other = first, longer = GrhFile(30, 30);
  other[10] = 'x';
  longer[8] = 'y';
  const auto write = [&](const fs::path& f, const std::string& bytes, fs::file_time_type time) {
    Write(f.filename().string(), bytes);
    fs::last_write_time(f, time);
  };
  const struct {
    const char* what;
    bool fresh;  // the first read within moments of the file's last change
    std::function<void(const fs::path&, fs::file_time_type)> change;
    std::string loaded;  // the data bytes the buffer then begins with
    std::vector<std::string> trace;
  } cases[] = {
      {"the same size, another time",
       false,
       [&](auto& f, auto t) { write(f, other, t - std::chrono::minutes(1)); },
       other.substr(7),
       {}},
      {"another size, the same time", false, [&](auto& f, auto t) { write(f, longer, t); }, longer.substr(7), {}},
      {"the same size and time, another mode",
       false,
       [&](auto& f, auto t) {
         write(f, other, t);
         fs::permissions(f, fs::perms::owner_read);
       },
       other.substr(7),
       {}},
      {"gone", false, [&](auto& f, auto) { fs::remove(f); }, first.substr(7), {"error 53 continue"}},
      {"a link in its place",
       false,
       [&](auto& f, auto) {
         Write("OTHER.GRH", other);
         fs::remove(f);
         fs::create_symlink(dir / "OTHER.GRH", f);
       },
       first.substr(7),
       {"error 75 continue"}},
      {"the same size and time, changed within the moment",
       true,
       [&](auto& f, auto t) { write(f, other, t); },
       other.substr(7),
       {}},
  };
  int n = 0;
  for (const auto& c : cases) {
    const fs::path file = dir / ("P" + std::to_string(++n) + ".GRH");
    const auto settled = fs::file_time_type::clock::now() - std::chrono::hours(1);
    write(file, first, c.fresh ? fs::file_time_type::clock::now() : settled);
    const auto time = fs::last_write_time(file);
    ImageBuffer buffer(656);
    LoadImageFile(rig.machine, rig.prog(), file.filename().string(), buffer);
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), 20), first.substr(7)) << c.what;
    c.change(file, time);
    rig.machine.ReadClock();
    rig.host.trace.clear();
    LoadImageFile(rig.machine, rig.prog(), file.filename().string(), buffer);
    std::vector<std::string> errors;
    for (const auto& t : rig.host.trace)
      if (t.rfind("error", 0) == 0) errors.push_back(t);
    EXPECT_EQ(errors, c.trace) << c.what;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), c.loaded.size()), c.loaded) << c.what;
  }
}

TEST_F(PictureFiles, MarkOnRankEightAndPieceInTheBorderAreNotDrawn) {
  // The mark just fits below rank 1 (y 170..199); the pawn fits its square.
  Write("XFIG.GRH", GrhOf(Picture(30, 30, 0, 11)));
  Write("WPAWN.GRH", GrhOf(Picture(22, 25, 0, 12)));
  Program& p = rig.prog();
  rig.host.trace.clear();
  p.settingUp = -1;
  DrawTargetMark(p.m, p.errors(), p.picture(), 0);  // only loads
  DrawPieceImage(p.m, p.errors(), p.picture(), PieceCode("WP"), 0, 0);
  DrawPieceImage(p.m, p.errors(), p.picture(), PieceCode("WP"), 0, 0);
  p.settingUp = 0;
  ASSERT_EQ(rig.host.trace, std::vector<std::string>{});

  const struct {
    const char* what;
    std::function<void()> draw;
    bool drawn;
  } cases[] = {
      {"mark on h8", [&] { DrawTargetMark(p.m, p.errors(), p.picture(), 88); }, false},
      {"mark on a8", [&] { DrawTargetMark(p.m, p.errors(), p.picture(), 81); }, false},
      {"mark on a7", [&] { DrawTargetMark(p.m, p.errors(), p.picture(), 71); }, true},
      {"mark on h1", [&] { DrawTargetMark(p.m, p.errors(), p.picture(), 18); }, true},
      {"pawn in the border column", [&] { DrawPieceImage(p.m, p.errors(), p.picture(), PieceCode("WP"), 480, 0); },
       false},
      {"pawn on h8", [&] { DrawPieceImage(p.m, p.errors(), p.picture(), PieceCode("WP"), 420, 0); }, true},
  };
  for (const auto& c : cases) {
    rig.host.trace.clear();
    const auto before = Capture(rig.machine.screen());
    c.draw();
    EXPECT_EQ(Capture(rig.machine.screen()) != before, c.drawn) << c.what;
    EXPECT_EQ(rig.host.trace, c.drawn ? std::vector<std::string>{} : std::vector<std::string>{"error 5 continue"})
        << c.what;
    c.draw();  // and away again
    EXPECT_EQ(Capture(rig.machine.screen()), before) << c.what;
  }
}

}  // namespace
}  // namespace chessrec
