// The move list as the window draws it: the tags and the foot keep their lines, the moves scroll
// between with the current one in view, a pixel names the row and column a click acts on, and
// the letters drawn are the console font's, the current move highlighted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/pane_picture.h"

namespace chessrec {
namespace {

PaneRow Row(PanePart part, std::vector<PaneSpan> spans) { return PaneRow{std::move(spans), part}; }

// Two tag rows, `moves` move rows ("m1" ... each a target of its own number), one foot row; the
// move row `current` (from 1, 0: none) holds the current move.
std::vector<PaneRow> Rows(int moves, int current) {
  std::vector<PaneRow> rows{Row(PanePart::Head, {{"White \u2013 Black"}}), Row(PanePart::Head, {{"Line 0"}})};
  for (int i = 1; i <= moves; ++i) {
    rows.push_back(Row(PanePart::Moves, {{std::to_string(i) + ".  "}, {"m" + std::to_string(i), i, i == current}}));
  }
  rows.push_back(Row(PanePart::Foot, {{"White to move"}}));
  return rows;
}

// The row index shown in each line, as text: "h h 2 3 ... f" for a head, a move row's number, the foot.
std::string Lines(const std::vector<PaneRow>& rows, const PaneLayout& layout) {
  std::string out;
  for (const int r : layout.rowOfLine) {
    if (!out.empty()) out += ' ';
    if (r < 0) {
      out += '.';
    } else if (rows[static_cast<std::size_t>(r)].part != PanePart::Moves) {
      out += rows[static_cast<std::size_t>(r)].part == PanePart::Head ? 'h' : 'f';
    } else {
      out += std::to_string(r - 1);
    }
  }
  return out;
}

std::string Range(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) out += (out.empty() ? "" : " ") + std::to_string(i);
  return out;
}

TEST(PanePicture, TagsAtTheTopFootAtTheBottomMovesScrolledBetween) {
  const std::vector<PaneRow> few = Rows(3, 3);
  std::string empty;
  for (int i = 0; i < 19; ++i) empty += " .";
  EXPECT_EQ(Lines(few, LayOutPane(few, 0)), "h h 1 2 3" + empty + " f");
  // 22 lines are left to the moves; a scroll past the end stops at the last move.
  const std::vector<PaneRow> many = Rows(40, 0);
  EXPECT_EQ(Lines(many, LayOutPane(many, 0)), "h h " + Range(1, 22) + " f");
  EXPECT_EQ(Lines(many, LayOutPane(many, 5)), "h h " + Range(6, 27) + " f");
  EXPECT_EQ(LayOutPane(many, 100).scroll, 18);
  EXPECT_EQ(LayOutPane(many, -3).scroll, 0);
  EXPECT_EQ(LayOutPane(few, 2).scroll, 0);
}

TEST(PanePicture, TheCurrentMoveStaysInView) {
  const struct {
    int current, scroll, want;
  } cases[] = {
      {1, 0, 0},                // in view: no move
      {22, 0, 0},               // the last line
      {23, 0, 1},               // one below: one row on
      {40, 0, 18},              // the end
      {5, 10, 4},               // above: it becomes the first
      {15, 10, 10}, {0, 7, 7},  // no current move: the scroll stays
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScrollToCurrent(Rows(40, c.current), c.scroll), c.want) << c.current << " from " << c.scroll;
  }
}

TEST(PanePicture, APixelNamesTheRowAndColumnUnderIt) {
  const std::vector<PaneRow> rows = Rows(40, 0);
  const PaneLayout layout = LayOutPane(rows, 5);
  // Line 2 shows move row 6 (row 8 of all), "6.  m6": column 5 is the move.
  EXPECT_EQ(PaneCellAt(layout, 5 * 8, 2 * 8), (PaneCell{8, 5}));
  EXPECT_EQ(PaneTargetAt(rows, 8, 5), 6);
  EXPECT_EQ(PaneCellAt(layout, 5 * 8 + 7, 2 * 8 + 7), (PaneCell{8, 5}));
  EXPECT_EQ(PaneCellAt(layout, 1 * 8, 0), (PaneCell{1, 1}));
  EXPECT_EQ(PaneCellAt(layout, 1 * 8, 24 * 8), (PaneCell{static_cast<int>(rows.size()), 1}));
  // The margins and outside are no cell.
  for (const auto& [x, y] :
       {std::pair{0, 20}, {7, 20}, {31 * 8, 20}, {-1, 20}, {20, -1}, {kPanePixelWidth, 20}, {20, kPanePixelHeight}}) {
    EXPECT_EQ(PaneCellAt(layout, x, y), PaneCell{}) << x << ',' << y;
  }
  // A line with no row is none.
  const std::vector<PaneRow> few = Rows(2, 0);
  EXPECT_EQ(PaneCellAt(LayOutPane(few, 0), 20, 10 * 8), PaneCell{});
}

// The cell's 8 x 8 pixels as '#' (the colour fg) and '.' (any other).
std::string Cell(const std::vector<uint32_t>& argb, int column, int line, uint32_t fg) {
  std::string out;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      out += (argb[static_cast<std::size_t>((line * 8 + y) * kPanePixelWidth + column * 8 + x)] & 0xFFFFFF) == fg ? '#'
                                                                                                                  : '.';
    }
    out += '\n';
  }
  return out;
}

std::string GlyphCell(const uint8_t* glyph) {
  std::string out;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) out += (glyph[y] & (0x80 >> x)) ? '#' : '.';
    out += '\n';
  }
  return out;
}

std::string Invert(std::string cell) {
  for (char& c : cell) c = c == '#' ? '.' : c == '.' ? '#' : c;
  return cell;
}

TEST(PanePicture, LettersAreTheConsoleFontsAndTheCurrentMoveIsHighlighted) {
  const std::vector<PaneRow> rows{Row(PanePart::Head, {{"\u00c9 \u2013 x\u2026y"}}),
                                  Row(PanePart::Head, {{"\x80"
                                                        "a\xe2\x80"
                                                        "b"}}),
                                  Row(PanePart::Moves, {{"1.  "}, {"e4", 1, true}, {" "}, {"e5", 2}})};
  std::vector<uint32_t> argb;
  DrawPane(rows, LayOutPane(rows, 0), PaneCell{}, argb);
  ASSERT_EQ(argb.size(), static_cast<std::size_t>(kPanePixelWidth * kPanePixelHeight));
  // É is the code page's 0x90, the dash a hyphen, and the ellipsis keeps one column.
  EXPECT_EQ(Cell(argb, 1, 0, 0xFFFFFF), GlyphCell(Glyph(0x90)));
  EXPECT_EQ(Cell(argb, 3, 0, 0xFFFFFF), GlyphCell(Glyph('-')));
  EXPECT_EQ(Cell(argb, 6, 0, 0xFFFFFF),
            "........\n........\n........\n........\n........\n........\n#..#..#.\n........\n");
  EXPECT_EQ(Cell(argb, 7, 0, 0xFFFFFF), GlyphCell(Glyph('y')));
  // Broken UTF-8: a character as the columns count them, drawn '?'.
  EXPECT_EQ(Cell(argb, 1, 1, 0xFFFFFF), GlyphCell(Glyph('a')));
  EXPECT_EQ(Cell(argb, 2, 1, 0xFFFFFF), GlyphCell(Glyph('?')));
  EXPECT_EQ(Cell(argb, 3, 1, 0xFFFFFF), GlyphCell(Glyph('b')));
  // The current move: white letters on blue; the next move grey on black.
  EXPECT_EQ(Cell(argb, 5, 2, 0xFFFFFF), GlyphCell(Glyph('e')));
  EXPECT_EQ(Cell(argb, 5, 2, 0x0000AA), Invert(GlyphCell(Glyph('e'))));
  EXPECT_EQ(Cell(argb, 6, 2, 0xFFFFFF), GlyphCell(Glyph('4')));
  EXPECT_EQ(Cell(argb, 8, 2, 0xAAAAAA), GlyphCell(Glyph('e')));
}

TEST(PanePicture, ASpanAClickActsOnIsMarkedUnderThePointer) {
  const std::vector<PaneRow> rows{Row(PanePart::Moves, {{"1.  "}, {"e4", 1}, {" "}, {"e5", 2}})};
  std::vector<uint32_t> plain, over, overNumber;
  const PaneLayout layout = LayOutPane(rows, 0);
  DrawPane(rows, layout, PaneCell{}, plain);
  DrawPane(rows, layout, PaneCell{1, 6}, over);
  DrawPane(rows, layout, PaneCell{1, 2}, overNumber);
  EXPECT_EQ(overNumber, plain);  // the number leads nowhere
  EXPECT_NE(Cell(over, 5, 0, 0x55FFFF), Cell(plain, 5, 0, 0x55FFFF));
  EXPECT_NE(Cell(over, 6, 0, 0x55FFFF), Cell(plain, 6, 0, 0x55FFFF));
  EXPECT_EQ(Cell(over, 8, 0, 0xAAAAAA), Cell(plain, 8, 0, 0xAAAAAA));  // the other move is as it was
}

}  // namespace
}  // namespace chessrec
