/*
 * Tests names against the DOS 8.3 form and finds the host entry that matches a name whatever its
 * case. ValidDosComponent runs the character and device tests on a split name. FindNoCase applies
 * neither, so it also takes longer names; it tries the upper-case spelling, then the folder's
 * listing.
 */
#include "platform/dos_names.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <sys/stat.h>

#include "platform/folder_names.h"

namespace chessrec {
namespace fs = std::filesystem;

std::string UpperAscii(std::string_view s) {
  std::string u(s);
  for (auto& c : u) c = UpperAscii(c);
  return u;
}

bool DosNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) return true;
  // strchr also finds the zero that ends the set, so a NUL character needs its own test.
  return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != 0;
}

bool IsDosDevice(std::string_view base) {
  static constexpr std::array<std::string_view, 5> kPlain = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
  const std::string b = UpperAscii(base);
  if (std::find(kPlain.begin(), kPlain.end(), b) != kPlain.end()) return true;
  return b.size() == 4 && (b.starts_with("COM") || b.starts_with("LPT")) && b[3] >= '1' && b[3] <= '9';
}

bool ValidDosComponent(std::string_view part) {
  auto dot = part.find('.');
  std::string_view base = part.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : part.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  // The split is at the first dot: "A.B.C" leaves "B.C", short enough to pass the length test.
  if (ext.find('.') != std::string_view::npos) return false;
  if (!std::all_of(base.begin(), base.end(), DosNameChar) || !std::all_of(ext.begin(), ext.end(), DosNameChar))
    return false;
  // Only the base is compared, so "CON.TXT" is refused like "CON".
  return !IsDosDevice(base);
}

namespace {
bool AllUpper(std::string_view s) {
  return std::none_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}
}  // namespace

bool TakenFirst(std::string_view a, std::string_view b) {
  const bool upperA = AllUpper(a), upperB = AllUpper(b);
  // "README" goes before "Readme", and that before "readme", as 'R' is below 'r'.
  if (upperA != upperB) return upperA;
  return a < b;
}

std::optional<fs::path> FindNoCase(const fs::path& dir, std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) return std::nullopt;
  // The name the program itself creates is one look-up; only a miss asks for the folder's names,
  // which are read again only when the folder changed.
  fs::path exact = dir / UpperAscii(name);
  struct stat st;
  // lstat does not follow links, so a link with no target still counts as an entry.
  if (::lstat(exact.c_str(), &st) == 0) return exact;
  const auto found = FolderEntryNoCase(dir, UpperAscii(name));
  if (!found) return std::nullopt;
  return dir / *found;
}

}  // namespace chessrec
