// The text rules of the screen: numbers, tabs, items that do not fit, and the text area that
// scrolls at its bottom row, in both modes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/surface.h"

namespace chessrec {
namespace {

std::string Row(const Surface& s, int r) {
  std::string row;
  for (int c = 1; c <= kTextCols; ++c) row.push_back(static_cast<char>(s.ReadCharacter(r, c)));
  return row;
}

// All 25 rows one after the other: a text that wraps stays in one piece.
std::string Cells(const Surface& s) {
  std::string all;
  for (int r = 1; r <= kTextRows; ++r) all += Row(s, r);
  return all;
}

std::pair<int, int> At(int row, int col) { return {row, col}; }

Surface GraphicsScreen() {
  Surface s;
  s.SetGraphicsMode();
  return s;
}

TEST(MachineText, PrintNumberForm) {
  const struct {
    int value;
    std::string written;
  } cases[] = {
      {7, " 7 "}, {-1, "-1 "}, {1000, " 1000 "}, {0, " 0 "}, {-32768, "-32768 "}, {32767, " 32767 "},
  };
  for (const auto& c : cases) {
    Surface s = GraphicsScreen();
    s.MoveTextCursor(5, 10);
    s.PrintNumber(c.value, false);
    EXPECT_EQ(Row(s, 5).substr(9, c.written.size() + 1), c.written + " ") << c.value;
    EXPECT_EQ(s.GetTextCursor(), At(5, 10 + static_cast<int>(c.written.size()))) << c.value;
    s.PrintNumber(c.value, true);
    EXPECT_EQ(s.GetTextCursor(), At(6, 1)) << c.value;
  }
}

TEST(MachineText, TabToBlanksOrGoesToTheNextRow) {
  const std::string xs(80, 'x');
  // Rows 5 and 6 full of x, then TabTo from a column; blanks show where the cursor passed.
  auto with = [&](int from, int to) {
    std::string row = xs;
    for (int c = from; c < to; ++c) row[static_cast<std::size_t>(c - 1)] = ' ';
    return row;
  };
  const struct {
    int from, tab;
    std::pair<int, int> cursor;
    std::string row5, row6;
  } cases[] = {
      {10, 20, At(5, 20), with(10, 20), xs},
      {20, 20, At(5, 20), xs, xs},           // at the column: nothing
      {30, 20, At(6, 20), xs, with(1, 20)},  // past it: next row, then blanks
      {79, 78, At(6, 78), xs, with(1, 78)},
  };
  for (const auto& c : cases) {
    Surface s = GraphicsScreen();
    for (int r : {5, 6}) {
      s.MoveTextCursor(r, 1);
      s.PrintText(xs, false);
    }
    s.MoveTextCursor(5, c.from);
    s.TabTo(c.tab);
    EXPECT_EQ(s.GetTextCursor(), c.cursor) << c.from << "->" << c.tab;
    EXPECT_EQ(Row(s, 5), c.row5) << c.from << "->" << c.tab;
    EXPECT_EQ(Row(s, 6), c.row6) << c.from << "->" << c.tab;
  }
  // Past column 80 (the row just filled) counts as past any column.
  Surface s = GraphicsScreen();
  s.MoveTextCursor(5, 75);
  s.PrintText("abcdef", false);
  s.TabTo(78);
  EXPECT_EQ(s.GetTextCursor(), At(6, 78));
}

TEST(MachineText, ItemThatDoesNotFitStartsOnTheNextRow) {
  struct Item {
    std::string text;  // with isNumber: the digits of a value written with PrintNumber
    bool isNumber = false;
    bool endLine = false;
    std::pair<int, int> startsAt;
  };
  const std::string long85(85, 'L');
  const struct {
    const char* name;
    int row, col;
    std::vector<Item> items;
  } cases[] = {
      {"exactly the columns left", 5, 75, {{"abcdef", false, false, At(5, 75)}}},
      {"one more than left", 5, 76, {{"abcdef", false, false, At(6, 1)}}},
      {"longer than a row at column 1", 5, 1, {{long85, false, false, At(5, 1)}}},
      {"number 100 at 77", 1, 77, {{"100", true, false, At(2, 1)}}},
      {"number 10 at 77", 1, 77, {{"10", true, false, At(1, 77)}}},
      {"one character at 80", 5, 80, {{"a", false, false, At(5, 80)}}},
      {"beyond 80 goes on at the next row",
       5,
       75,
       {{"abcdef", false, false, At(5, 75)}, {"g", false, false, At(6, 1)}}},
      {"line end after a full row is one row",
       5,
       75,
       {{"abcdef", false, true, At(5, 75)}, {"h", false, false, At(6, 1)}}},
      {"message of 81 at 12,20",
       12,
       20,
       {{std::string(80, 'm') + "z", false, true, At(13, 1)}, {"n", false, false, At(15, 1)}}},
  };
  for (const auto& c : cases) {
    Surface s = GraphicsScreen();
    s.MoveTextCursor(c.row, c.col);
    for (const Item& item : c.items) {
      std::string shown = item.text;
      if (item.isNumber) {
        s.PrintNumber(std::stoi(item.text), item.endLine);
        shown = " " + item.text + " ";
      } else {
        s.PrintText(item.text, item.endLine);
      }
      const std::string cells = Cells(s);
      const std::size_t at = static_cast<std::size_t>((item.startsAt.first - 1) * kTextCols + item.startsAt.second - 1);
      EXPECT_EQ(cells.substr(at, shown.size()), shown) << c.name << ": " << item.text;
      // Nothing of the item stands before where it should start.
      EXPECT_EQ(cells.find(shown), at) << c.name << ": " << item.text;
    }
  }
}

// A picture of lit blocks on every text row, different per row, so any wrong shift shows.
ImageBuffer Stripes() {
  ImageBuffer img(Surface::kCaptureBytes);
  uint8_t* d = img.data();
  d[0] = 640 & 0xFF;
  d[1] = 640 >> 8;
  d[2] = 200;
  d[3] = 0;
  for (int y = 0; y < 200; ++y)
    for (int b = 0; b < 80; ++b) d[4 + y * 80 + b] = static_cast<uint8_t>((y * 7 + b * 13) | 1);
  return img;
}

TEST(MachineText, LineEndAtRow24ScrollsTheTextAreaWithItsPixels) {
  Surface s = GraphicsScreen();
  ASSERT_EQ(s.DrawImageXor(0, 0, Stripes()), 0);
  s.MoveTextCursor(2, 1);
  s.PrintText("second", false);
  s.MoveTextCursor(24, 1);
  s.PrintText("last", false);
  s.MoveTextCursor(25, 1);
  s.PrintText("bottom", false);
  ImageBuffer before(Surface::kCaptureBytes);
  s.CaptureScreen(before);
  const std::string row25 = Row(s, 25);

  s.MoveTextCursor(24, 10);
  s.PrintText("end", true);
  EXPECT_EQ(s.GetTextCursor(), At(24, 1));
  EXPECT_EQ(Row(s, 1).substr(0, 6), "second");
  EXPECT_EQ(Row(s, 23).substr(0, 12), "last     end");
  EXPECT_EQ(Row(s, 24), std::string(80, ' '));
  EXPECT_EQ(Row(s, 25), row25);
  // Pixel rows 8..191 moved up by 8, 184..191 blank, row 25 untouched; "end" was written
  // into row 24 before the scroll, so its cells are left out.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (y >= 176 && y < 184 && x >= 72 && x < 96) continue;
      const bool want = y < 184 ? before.Pixel(x, y + 8) : y < 192 ? false : before.Pixel(x, y);
      ASSERT_EQ(s.Pixel(x, y), want) << x << "," << y;
    }
  }

  // A line end on row 25, and a wrap from row 24, also scroll and stay on row 24.
  s.MoveTextCursor(25, 1);
  s.PrintText("x", true);
  EXPECT_EQ(s.GetTextCursor(), At(24, 1));
  EXPECT_EQ(Row(s, 22).substr(0, 12), "last     end");
  EXPECT_EQ(Row(s, 25).substr(0, 6), "xottom");
  s.MoveTextCursor(24, 78);
  s.PrintText("abcde", false);
  EXPECT_EQ(Row(s, 21).substr(0, 12), "last     end");
  EXPECT_EQ(Row(s, 24).substr(0, 6), "abcde ");
  EXPECT_EQ(s.GetTextCursor(), At(24, 6));
}

TEST(MachineText, TextModeScrollFillsWithTheCurrentColours) {
  Surface s;
  s.SetGraphicsMode();
  s.SetTextMode();
  s.MoveTextCursor(24, 1);
  s.PrintText("last", false);
  s.MoveTextCursor(25, 1);
  s.PrintText("bottom", false);
  s.SetTextColours(1, 7, 4);
  s.MoveTextCursor(24, 79);
  s.PrintText("abc", true);  // a wrap and a line end: two scrolls
  EXPECT_EQ(s.GetTextCursor(), At(24, 1));
  EXPECT_EQ(Row(s, 22).substr(0, 4), "last");
  EXPECT_EQ(Row(s, 23).substr(0, 4), "abc ");
  EXPECT_EQ(Row(s, 24), std::string(80, ' '));
  for (int c = 1; c <= kTextCols; ++c) {
    EXPECT_EQ(s.grid().at(24, c).fg, 1) << c;
    EXPECT_EQ(s.grid().at(24, c).bg, 7) << c;
  }
  EXPECT_EQ(Row(s, 25).substr(0, 6), "bottom");
  EXPECT_EQ(s.grid().at(25, 1).bg, 0);
  EXPECT_EQ(s.borderColour(), 4);
  // A bright background too.
  s.SetTextColours(14, 12, 0);
  s.PrintText("", true);
  EXPECT_EQ(s.grid().at(24, 40).bg, 12);
  EXPECT_EQ(s.grid().at(24, 40).fg, 14);
}

TEST(MachineText, BiosScrollMovesOnlyItsRectangle) {
  // Row r holds the letter 'A' + r - 1 in every column.
  auto letter = [](int r) { return static_cast<char>('A' + r - 1); };
  const struct {
    int function, lines;
    std::vector<std::pair<std::pair<int, int>, char>> cells;  // (row, col) -> character
  } cases[] = {
      {6, 1, {{At(1, 62), 'B'}, {At(23, 80), 'X'}, {At(24, 62), ' '}, {At(1, 61), 'A'}, {At(25, 62), 'Y'}}},
      {7, 1, {{At(1, 62), ' '}, {At(2, 62), 'A'}, {At(24, 80), 'W'}, {At(24, 61), 'X'}, {At(25, 62), 'Y'}}},
      {6, 24, {{At(1, 62), ' '}, {At(24, 80), ' '}, {At(12, 61), 'L'}, {At(25, 80), 'Y'}}},
      {6, 0, {{At(1, 62), ' '}, {At(24, 80), ' '}, {At(12, 61), 'L'}}},
      {7, 3, {{At(3, 70), ' '}, {At(4, 70), 'A'}, {At(24, 70), 'U'}}},
  };
  for (const auto& c : cases) {
    Surface s = GraphicsScreen();
    for (int r = 1; r <= kTextRows; ++r) {
      s.MoveTextCursor(r, 1);
      s.PrintText(std::string(80, letter(r)), false);
    }
    s.ScrollWindow(c.function, c.lines, 7, 0, 61, 23, 79);
    for (const auto& [cell, ch] : c.cells) {
      const auto [r, col] = cell;
      EXPECT_EQ(static_cast<char>(s.ReadCharacter(r, col)), ch)
          << c.function << "/" << c.lines << " at " << r << "," << col;
      // The pixels of the cell are those of that character: compare with a cell outside the
      // rectangle (column 1) of the row that still shows it, or with an unlit cell.
      const int sample = ch == ' ' ? 0 : ch - 'A' + 1;
      for (int py = 0; py < 8; ++py) {
        for (int px = 0; px < 8; ++px) {
          const bool want = sample == 0 ? false : s.Pixel(px, 8 * (sample - 1) + py);
          ASSERT_EQ(s.Pixel(8 * (col - 1) + px, 8 * (r - 1) + py), want) << r << "," << col;
        }
      }
    }
  }
}

}  // namespace
}  // namespace chessrec
