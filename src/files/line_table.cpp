/*
 * Writes and reads the table of line starts at the end of a line file, as 16-bit records with the
 * low byte first. The reader works backwards: the mark shows that there is a table, the record
 * before it gives the highest line, and that number tells where the table begins. Entries are
 * range-checked as they are read, and one bad entry rejects the whole table.
 */
#include "files/line_table.h"

#include "chess/board.h"
#include "record/node_record.h"

namespace chessrec {

namespace {
constexpr std::size_t kRecordBytes = 2;

void Put(std::vector<uint8_t>& out, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  out.push_back(static_cast<uint8_t>(u & 0xff));
  out.push_back(static_cast<uint8_t>(u >> 8));
}

int16_t Get(std::span<const uint8_t> bytes, std::size_t record) {
  const std::size_t at = record * kRecordBytes;
  // The bytes 0xff 0xff make 65535, which turns back into -1 as a signed value.
  return static_cast<int16_t>(static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)));
}
}  // namespace

std::vector<uint8_t> EncodeLineTable(std::span<const LineStartEntry> lines) {
  std::vector<uint8_t> out;
  out.reserve((lines.size() * kLineTableFields + 2) * kRecordBytes);
  for (const LineStartEntry& e : lines) {
    for (int16_t v : {e.branchNode, e.branchNodeNumber, e.parentLine, e.whiteToMove, e.fullmove, e.halfmoveClock})
      Put(out, v);
  }
  // Needs at least one line: an empty span would store -1 here, which FindLineTable refuses.
  Put(out, static_cast<int16_t>(lines.size() - 1));
  out.push_back(static_cast<uint8_t>(kLineTableMark[0]));
  out.push_back(static_cast<uint8_t>(kLineTableMark[1]));
  return out;
}

std::optional<LineTable> FindLineTable(std::span<const uint8_t> hbd, std::string& error) {
  error.clear();
  const std::size_t n = hbd.size();
  // `error` stays empty on this way out, which tells a file without a table from one with a bad
  // table.
  if (n < 2 * kRecordBytes || n % kRecordBytes != 0 || hbd[n - 2] != kLineTableMark[0] ||
      hbd[n - 1] != kLineTableMark[1])
    return std::nullopt;
  const std::size_t records = n / kRecordBytes;
  const int highest = Get(hbd, records - 2);
  if (highest < 0 || highest >= kLineCount) {
    error = "Line file: bad line table";
    return std::nullopt;
  }
  // With highest 2 the table takes 3 * 6 + 2 = 20 records, or 40 bytes.
  const std::size_t tableRecords = static_cast<std::size_t>(highest + 1) * kLineTableFields + 2;
  if (tableRecords > records) {
    error = "Line file: bad line table";
    return std::nullopt;
  }
  LineTable table;
  table.bytes = tableRecords * kRecordBytes;
  const std::size_t first = records - tableRecords;
  for (int line = 0; line <= highest; ++line) {
    const std::size_t r = first + static_cast<std::size_t>(line) * kLineTableFields;
    LineStartEntry e{Get(hbd, r), Get(hbd, r + 1), Get(hbd, r + 2), Get(hbd, r + 3), Get(hbd, r + 4), Get(hbd, r + 5)};
    const bool sound = e.branchNode >= -1 && e.branchNode < kNodeCount - 1 && e.branchNodeNumber >= 0 &&
                       e.branchNodeNumber < kNodeCount && e.parentLine >= 0 && e.parentLine < kLineCount &&
                       (e.whiteToMove == -1 || e.whiteToMove == 0) && e.fullmove >= 1 && e.halfmoveClock >= 0;
    if (!sound) {
      error = "Line " + std::to_string(line) + ": bad start";
      return std::nullopt;
    }
    table.lines.push_back(e);
  }
  return table;
}

}  // namespace chessrec
