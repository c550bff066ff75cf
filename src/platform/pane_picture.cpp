/*
 * Arranges the rows of a side pane on its text lines, draws them as 8 by 8 pixel cells and finds
 * the cell under a pixel. LayOutPane decides which row stands on which line; DrawPane and
 * PaneCellAt both read that layout, so a click meets what was drawn as long as both get the same
 * one. ScrollToCurrent gives a scroll position to lay out with. Nothing is kept between calls.
 */
#include "platform/pane_picture.h"

#include <algorithm>
#include <string>

#include "platform/font.h"

namespace chessrec {

namespace {

// Colours are 0xRRGGBB; the opaque alpha byte is added where a pixel is written.
constexpr uint32_t kBackground = 0x000000;
constexpr uint32_t kDivider = 0x555555;
constexpr uint32_t kHeadText = 0xFFFFFF;
constexpr uint32_t kMoveText = 0xAAAAAA;
constexpr uint32_t kFootText = 0xFFFF55;
constexpr uint32_t kHoverText = 0x55FFFF;
constexpr uint32_t kCurrentBack = 0x0000AA;
constexpr uint32_t kCurrentText = 0xFFFFFF;

// Latin-1 letters and signs in the console font's code page (850); what it lacks is '?'.
constexpr uint8_t kLatin1[96] = {
    0xFF, 0xAD, 0xBD, 0x9C, 0xCF, 0xBE, 0xDD, 0xF5, 0xF9, 0xB8, 0xA6, 0xAE,  //
    0xAA, 0xF0, 0xA9, 0xEE, 0xF8, 0xF1, 0xFD, 0xFC, 0xEF, 0xE6, 0xF4, 0xFA,  //
    0xF7, 0xFB, 0xA7, 0xAF, 0xAC, 0xAB, 0xF3, 0xA8, 0xB7, 0xB5, 0xB6, 0xC7,  //
    0x8E, 0x8F, 0x92, 0x80, 0xD4, 0x90, 0xD2, 0xD3, 0xDE, 0xD6, 0xD7, 0xD8,  //
    0xD1, 0xA5, 0xE3, 0xE0, 0xE2, 0xE5, 0x99, 0x9E, 0x9D, 0xEB, 0xE9, 0xEA,  //
    0x9A, 0xED, 0xE8, 0xE1, 0x85, 0xA0, 0x83, 0xC6, 0x84, 0x86, 0x91, 0x87,  //
    0x8A, 0x82, 0x88, 0x89, 0x8D, 0xA1, 0x8C, 0x8B, 0xD0, 0xA4, 0x95, 0xA2,  //
    0x93, 0xE4, 0x94, 0xF6, 0x9B, 0x97, 0xA3, 0x96, 0x81, 0xEC, 0xE7, 0x98,  //
};
// The console font has no ellipsis: three dots in one cell, so the columns stay as counted.
constexpr uint8_t kEllipsis[8] = {0, 0, 0, 0, 0, 0, 0x92, 0};

// Control codes, 0x7F to 0x9F and characters outside the cases here come out as '?', so each code
// still fills one cell.
const uint8_t* GlyphOf(uint32_t code) {
  if (code >= 32 && code < 127) return Glyph(static_cast<uint8_t>(code));
  if (code >= 0xA0 && code <= 0xFF) return Glyph(kLatin1[code - 0xA0]);
  if (code == 0x2013 || code == 0x2014 || code == 0x2212) return Glyph('-');
  if (code == 0x2026) return kEllipsis;
  return Glyph('?');
}

bool Continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The glyph of each character of a UTF-8 text, one a character as PaneTargetAt counts them: a
// byte that starts one with the bytes that continue it, a broken one drawn as '?'.
std::vector<const uint8_t*> Glyphs(const std::string& text) {
  std::vector<const uint8_t*> out;
  // Continuation bytes at the very start belong to no character and take no cell.
  std::size_t i = 0;
  while (i < text.size() && Continues(text[i])) ++i;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i++]);
    std::size_t end = i;
    while (end < text.size() && Continues(text[end])) ++end;
    // The number of continuation bytes the lead byte calls for, -1 for a byte that cannot lead.
    // For C3 A9 it is 1: the lead keeps its low five bits, 3, and (3 << 6) | 0x29 gives 0xE9.
    const int want = lead < 0x80 ? 0 : lead < 0xC0 ? -1 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF8 ? 3 : -1;
    uint32_t code = want <= 0 ? lead : lead & (0x3Fu >> want);
    const bool whole = want == static_cast<int>(end - i);
    for (; i < end; ++i) code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
    out.push_back(whole ? GlyphOf(code) : Glyph('?'));
  }
  return out;
}

struct Parts {
  std::vector<int> head, moves, foot;
};

// Holds indices into rows, not copies, in their given order; a row that is neither head nor foot
// counts as a move.
Parts Sorted(const std::vector<PaneRow>& rows) {
  Parts p;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const PanePart part = rows[static_cast<std::size_t>(i)].part;
    (part == PanePart::Head ? p.head : part == PanePart::Foot ? p.foot : p.moves).push_back(i);
  }
  return p;
}

// The lines left to the moves between the tags and the foot.
int MoveLines(const Parts& p) {
  return std::max(0, kPaneLines - static_cast<int>(p.head.size()) - static_cast<int>(p.foot.size()));
}

// The last scroll position still fills the move lines: 50 move rows on 20 lines stop at 30, and
// rows that all fit stay at 0.
int Clamped(const Parts& p, int scroll) {
  return std::clamp(scroll, 0, std::max(0, static_cast<int>(p.moves.size()) - MoveLines(p)));
}

// The caller keeps cx and cy inside the picture, as nothing is checked here. The underline
// replaces the glyph's bottom pixel row; bit 0x80 is the leftmost pixel.
void FillCell(std::vector<uint32_t>& argb, int cx, int cy, const uint8_t* glyph, uint32_t fg, uint32_t bg,
              bool underline) {
  for (int y = 0; y < 8; ++y) {
    const uint8_t bits = underline && y == 7 ? 0xFF : glyph[y];
    uint32_t* line = &argb[static_cast<std::size_t>((cy * 8 + y) * kPanePixelWidth + cx * 8)];
    for (int x = 0; x < 8; ++x) line[x] = 0xFF000000u | ((bits & (0x80 >> x)) ? fg : bg);
  }
}

}  // namespace

PaneLayout LayOutPane(const std::vector<PaneRow>& rows, int scroll) {
  const Parts p = Sorted(rows);
  PaneLayout layout;
  layout.rowOfLine.assign(kPaneLines, -1);
  layout.scroll = Clamped(p, scroll);
  int line = 0;
  for (const int r : p.head) {
    if (line < kPaneLines) layout.rowOfLine[static_cast<std::size_t>(line++)] = r;
  }
  const int moveLines = MoveLines(p);
  for (int k = 0; k < moveLines && layout.scroll + k < static_cast<int>(p.moves.size()); ++k) {
    layout.rowOfLine[static_cast<std::size_t>(line + k)] = p.moves[static_cast<std::size_t>(layout.scroll + k)];
  }
  // The foot keeps the bottom lines, below whatever the tags leave.
  int footLine = std::max(line, kPaneLines - static_cast<int>(p.foot.size()));
  for (const int r : p.foot) {
    if (footLine < kPaneLines) layout.rowOfLine[static_cast<std::size_t>(footLine++)] = r;
  }
  return layout;
}

// Scrolls no further than needed to show the first move row with a current span: a row above the
// view becomes its top line, one below its bottom line. With 20 lines at scroll 0, row 25 gives 6,
// showing 6 to 25. Without a current row the scroll is only clamped.
int ScrollToCurrent(const std::vector<PaneRow>& rows, int scroll) {
  const Parts p = Sorted(rows);
  scroll = Clamped(p, scroll);
  const int lines = MoveLines(p);
  for (int k = 0; k < static_cast<int>(p.moves.size()); ++k) {
    const PaneRow& row = rows[static_cast<std::size_t>(p.moves[static_cast<std::size_t>(k)])];
    if (std::none_of(row.spans.begin(), row.spans.end(), [](const PaneSpan& s) { return s.current; })) continue;
    if (k < scroll) return k;
    if (k >= scroll + lines) return Clamped(p, k - lines + 1);
    return scroll;
  }
  return scroll;
}

// The row is counted from 1 and is an index into the pane's rows, not a screen line, so it names
// the same row after scrolling.
PaneCell PaneCellAt(const PaneLayout& layout, int x, int y) {
  if (x < 0 || y < 0 || x >= kPanePixelWidth || y >= kPanePixelHeight) return {};
  const int row = layout.rowOfLine[static_cast<std::size_t>(y / 8)];
  const int column = x / 8;  // the margin is column 0
  if (row < 0 || column < 1 || column > kPaneCellColumns - 2) return {};
  return {row + 1, column};
}

void DrawPane(const std::vector<PaneRow>& rows, const PaneLayout& layout, PaneCell hover, std::vector<uint32_t>& argb) {
  argb.assign(static_cast<std::size_t>(kPanePixelWidth * kPanePixelHeight), 0xFF000000u | kBackground);
  // A thin line parts the pane from the screen.
  for (int y = 0; y < kPanePixelHeight; ++y)
    argb[static_cast<std::size_t>(y * kPanePixelWidth + 1)] = 0xFF000000u | kDivider;
  for (int line = 0; line < kPaneLines; ++line) {
    const int r = layout.rowOfLine[static_cast<std::size_t>(line)];
    // Skips empty lines, and indices past the end should the layout come from a longer list of
    // rows.
    if (r < 0 || r >= static_cast<int>(rows.size())) continue;
    const PaneRow& row = rows[static_cast<std::size_t>(r)];
    const uint32_t text = row.part == PanePart::Head ? kHeadText : row.part == PanePart::Foot ? kFootText : kMoveText;
    // Column 0 is the margin holding the divider, so no cell paints over it.
    int column = 1;
    for (const PaneSpan& s : row.spans) {
      const std::vector<const uint8_t*> glyphs = Glyphs(s.text);
      const int end = column + static_cast<int>(glyphs.size());
      // A hovered span lights up as a whole, and only when it has a target to click.
      const bool hovered =
          s.target != kNoPaneTarget && hover.row == r + 1 && hover.column >= column && hover.column < end;
      for (const uint8_t* glyph : glyphs) {
        if (column > kPaneCellColumns - 2) break;
        // The current colours win over the hover, which leaves no mark on such a span.
        if (s.current) {
          FillCell(argb, column, line, glyph, kCurrentText, kCurrentBack, false);
        } else {
          FillCell(argb, column, line, glyph, hovered ? kHoverText : text, kBackground, hovered);
        }
        ++column;
      }
      column = end;
    }
  }
}

}  // namespace chessrec
