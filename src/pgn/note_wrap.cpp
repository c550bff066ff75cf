#include "pgn/note_wrap.h"

#include <cstdint>

namespace chessrec::pgn {
namespace {

constexpr size_t kRow = 16;

// Latin letters with marks, U+00C0 to U+017F, as their plain letters.
constexpr std::string_view kLatin1 =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTs"   // C0..DF
    "aaaaaaaceeeeiiiidnooooo?ouuuuyty";  // E0..FF
constexpr std::string_view kLatinExtA =
    "AaAaAa"
    "CcCcCcCc"
    "DdDd"
    "EeEeEeEeEe"
    "GgGgGgGg"
    "HhHh"
    "IiIiIiIiIi"
    "Ii"
    "Jj"
    "Kk"
    "k"
    "LlLlLlLlLl"
    "NnNnNn"
    "n"
    "Nn"
    "OoOoOo"
    "Oo"
    "RrRrRr"
    "SsSsSsSs"
    "TtTtTt"
    "UuUuUuUuUuUu"
    "Ww"
    "Yy"
    "Y"
    "ZzZzZz"
    "s";
static_assert(kLatin1.size() == 64 && kLatinExtA.size() == 128);

char Nearest(uint32_t cp) {
  if (cp >= 0xC0 && cp <= 0xFF) return kLatin1[cp - 0xC0];
  if (cp >= 0x100 && cp < 0x100 + kLatinExtA.size()) return kLatinExtA[cp - 0x100];
  if (cp == 0xA0 || cp == 0x2002 || cp == 0x2003 || cp == 0x2009) return ' ';
  if (cp == 0x2018 || cp == 0x2019) return '\'';
  if (cp == 0x201C || cp == 0x201D) return '"';
  if (cp == 0x2013 || cp == 0x2014) return '-';
  return '?';
}

}  // namespace

std::string PlainAscii(std::string_view s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out += (b >= 32 && b < 127) ? static_cast<char>(b) : (b == '\t' || b == '\n' || b == '\r') ? ' ' : '?';
      ++i;
      continue;
    }
    // A UTF-8 sequence; a broken one is one "?" per byte.
    const int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    uint32_t cp = extra == 1 ? (b & 0x1Fu) : extra == 2 ? (b & 0x0Fu) : (b & 0x07u);
    bool good = extra > 0;
    for (int k = 1; good && k <= extra; ++k) {
      if (i + static_cast<size_t>(k) >= s.size()) {
        good = false;
        break;
      }
      const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80) good = false;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    if (!good) {
      // Not UTF-8: a file in Latin-1 has its letters in these bytes.
      out += b >= 0xC0 ? Nearest(b) : '?';
      ++i;
      continue;
    }
    out += Nearest(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

std::vector<std::string> WrapNoteRows(std::string_view text) {
  std::vector<std::string> rows;
  std::string row;
  bool separate = false;  // the last row was full: a blank row keeps the next word apart
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    std::string word(text.substr(i, j - i));
    i = j;
    if (word.empty()) break;
    // Asterisks ending a row read as the editor's filler: such a word keeps the next one beside
    // it, where the two fit in a row.
    for (size_t at = i; word.back() == '*';) {
      size_t k = at;
      while (k < text.size() && text[k] == ' ') ++k;
      size_t e = k;
      while (e < text.size() && text[e] != ' ') ++e;
      if (e == k || word.size() + 1 + (e - k) >= kRow) break;
      word += " " + std::string(text.substr(k, e - k));
      at = i = e;
    }
    if (separate) {
      rows.emplace_back();
      separate = false;
    }
    // Whole words keep to 15 columns, so a row of them is never read as running on.
    if (word.size() < kRow) {
      if (!row.empty() && row.size() + 1 + word.size() < kRow) {
        row += " " + word;
      } else {
        if (!row.empty()) rows.push_back(row);
        row = word;
      }
      continue;
    }
    if (!row.empty()) rows.push_back(row);
    row.clear();
    size_t at = 0;
    while (word.size() - at >= kRow) {
      rows.push_back(word.substr(at, kRow));
      at += kRow;
    }
    row = word.substr(at);
    separate = row.empty();
  }
  if (!row.empty()) rows.push_back(row);
  return rows;
}

}  // namespace chessrec::pgn
