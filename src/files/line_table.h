#pragma once
// The table of line starts at the end of a line file: for every recorded line the move it
// starts after (by its node index), that move's number and line, the side to move and, for
// line 0, the move number and halfmove clock of its start. Older line files end with the last
// cell of a line instead; they are read as before.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace chessrec {

struct LineStartEntry {
  int16_t branchNode = -1;  // -1: no recorded move behind the line's start
  int16_t branchNodeNumber = 0;
  int16_t parentLine = 0;
  int16_t whiteToMove = -1;  // -1 White, 0 Black
  int16_t fullmove = 1;
  int16_t halfmoveClock = 0;
};

// Records of the table: six for each line 0..highest, then the highest line, then the mark.
constexpr int kLineTableFields = 6;
inline constexpr char kLineTableMark[2] = {'L', 'N'};

std::vector<uint8_t> EncodeLineTable(std::span<const LineStartEntry> lines);

struct LineTable {
  std::size_t bytes = 0;  // how much of the end of the file it takes
  std::vector<LineStartEntry> lines;
};
// The table the file ends with; nullopt when it ends without one. A file that ends with the
// mark but whose table cannot be read gives a message in `error`.
std::optional<LineTable> FindLineTable(std::span<const uint8_t> hbd, std::string& error);

}  // namespace chessrec
