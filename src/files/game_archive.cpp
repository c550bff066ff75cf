/*
 * Gathers the files of one saved game from a folder and packs them, uncompressed, into a zip
 * archive built in memory. GameFiles reads the files into named entries; ZipArchive turns such a
 * list into the archive's bytes without touching the disk. Neither calls the other, and no state
 * is kept between calls.
 */
#include "files/game_archive.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/dos_files.h"

#ifndef __EMSCRIPTEN__
#include <zlib.h>
#endif

namespace chessrec {
namespace fs = std::filesystem;

namespace {

#ifdef __EMSCRIPTEN__
// The page is built without zlib: the same CRC-32 (the polynomial of zip and zlib) by hand.
uint32_t Crc32(const std::vector<uint8_t>& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t b : bytes) {
    crc ^= b;
    // The low bit goes first, so the polynomial stands bit-reversed and the register shifts right.
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return crc ^ 0xFFFFFFFFu;
}
#else
// An entry's size is a 32-bit field of the archive: one call takes it whole.
uint32_t Crc32(const std::vector<uint8_t>& bytes) {
  return static_cast<uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}
#endif

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// Low half first, low byte first within it, as zip requires: 0x04034B50 comes out as 50 4B 03 04.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

bool ReadAll(const fs::path& p, std::vector<uint8_t>& bytes) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

std::vector<uint8_t> ZipArchive(const std::vector<ArchiveEntry>& entries) {
  // 1980-01-01 00:00, the earliest time the format holds: the archive is the same every time.
  constexpr uint32_t kDosDate = (0 << 9) | (1 << 5) | 1;
  // The directory must follow all the entries, so it grows beside them in central and is appended
  // after the loop.
  std::vector<uint8_t> out, central;
  for (const ArchiveEntry& e : entries) {
    const uint32_t crc = Crc32(e.bytes);
    const auto size = static_cast<uint32_t>(e.bytes.size());
    // Taken before the header is written, so the directory points at the header itself. After a
    // first entry with a 5-byte name and 10 bytes of data, the second starts at 30 + 5 + 10 = 45.
    const auto offset = static_cast<uint32_t>(out.size());
    const auto nameLength = static_cast<uint32_t>(e.name.size());
    Put32(out, 0x04034B50);
    Put16(out, 10);  // version needed: 1.0, stored
    Put16(out, 0);   // flags
    Put16(out, 0);   // stored
    Put16(out, 0);
    Put16(out, kDosDate);
    Put32(out, crc);
    // Compressed and uncompressed size, equal because the data is stored.
    Put32(out, size);
    Put32(out, size);
    Put16(out, nameLength);
    Put16(out, 0);
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.insert(out.end(), e.bytes.begin(), e.bytes.end());

    Put32(central, 0x02014B50);
    Put16(central, 10);
    Put16(central, 10);
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, kDosDate);
    Put32(central, crc);
    Put32(central, size);
    Put32(central, size);
    Put16(central, nameLength);
    Put16(central, 0);  // extra
    Put16(central, 0);  // comment
    Put16(central, 0);  // disk
    Put16(central, 0);  // internal attributes
    Put32(central, 0);  // external attributes
    Put32(central, offset);
    central.insert(central.end(), e.name.begin(), e.name.end());
  }
  // Must be read before central is appended, while the end of out is still where the directory
  // begins.
  const auto centralOffset = static_cast<uint32_t>(out.size());
  const auto centralSize = static_cast<uint32_t>(central.size());
  out.insert(out.end(), central.begin(), central.end());
  Put32(out, 0x06054B50);
  Put16(out, 0);
  Put16(out, 0);
  // Entries on this disk, then in total: the same number, as there is one disk.
  Put16(out, static_cast<uint32_t>(entries.size()));
  Put16(out, static_cast<uint32_t>(entries.size()));
  Put32(out, centralSize);
  Put32(out, centralOffset);
  Put16(out, 0);
  return out;
}

std::vector<ArchiveEntry> GameFiles(const fs::path& folder, const std::string& name, std::string& why) {
  std::vector<ArchiveEntry> entries;
  // Without a dot find gives npos and the whole name is kept; ".GAM" leaves an empty base, which
  // is refused below.
  const std::string base = name.substr(0, name.find('.'));
  DosFolder games(folder);
  fs::path gam, hbd, notes;
  if (base.empty() || games.Resolve(base + ".GAM", gam) != 0 || games.Resolve(base + ".HBD", hbd) != 0 ||
      games.Resolve(base, notes) != 0) {
    why = "\"" + name + "\" is not a game name";
    return {};
  }
  std::error_code ec;
  if (!fs::is_regular_file(gam, ec)) {
    why = "no saved game " + base;
    return {};
  }
  for (const fs::path& p : {gam, hbd}) {
    // Only a missing line file gets this far, and it is left out without an error.
    if (!fs::is_regular_file(p, ec)) continue;
    ArchiveEntry e{p.filename().string(), {}};
    if (!ReadAll(p, e.bytes)) {
      why = "cannot read " + e.name;
      // One unreadable file drops the entries already gathered, so no partial game is returned.
      return {};
    }
    entries.push_back(std::move(e));
  }
  if (fs::is_directory(notes, ec)) {
    std::vector<fs::path> files;
    for (const auto& f : fs::directory_iterator(notes, ec)) {
      if (f.is_regular_file(ec)) files.push_back(f.path());
    }
    // Directory order is unspecified; sorting keeps the archive the same for the same files.
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
      ArchiveEntry e{notes.filename().string() + "/" + p.filename().string(), {}};
      if (!ReadAll(p, e.bytes)) {
        why = "cannot read " + e.name;
        return {};
      }
      entries.push_back(std::move(e));
    }
  }
  return entries;
}

}  // namespace chessrec
