/*
 * Keeps file contents in memory by name and hands them out again while they still count as
 * current. Keep stores bytes with the file's status, limit and look number; Take compares that
 * status with a fresh one and renews the look number, which lets TakeLooked answer later without a
 * status.
 */
#include "platform/data_copies.h"

#include <algorithm>

namespace chessrec {

namespace {
// Longer than the coarsest clock of a file system a data folder may sit on (FAT's two seconds).
constexpr time_t kSettledSeconds = 3;

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }
}  // namespace

// With a limit of 100, a copy of 60 bytes is the whole file and serves a request for 200; one of
// 100 bytes may be cut short, so that request fails.
bool DataCopies::Give(const Copy& c, std::size_t limit, std::vector<uint8_t>& out) {
  // A copy cut at its own limit holds no more than that.
  if (c.bytes.size() >= c.limit && limit > c.limit) return false;
  out.assign(c.bytes.begin(), c.bytes.begin() + static_cast<long>(std::min(limit, c.bytes.size())));
  return true;
}

bool DataCopies::TakeLooked(std::string_view name, uint64_t look, std::size_t limit, std::vector<uint8_t>& out) {
  const auto it = copies_.find(name);
  return it != copies_.end() && it->second.looked == look && Give(it->second, limit, out);
}

bool DataCopies::TakeKept(std::string_view name, std::size_t limit, std::vector<uint8_t>& out) {
  const auto it = copies_.find(name);
  return it != copies_.end() && Give(it->second, limit, out);
}

bool DataCopies::Take(std::string_view name, const std::filesystem::path& path, const struct stat& now, uint64_t look,
                      std::size_t limit, std::vector<uint8_t>& out) {
  const auto it = copies_.find(name);
  if (it == copies_.end()) return false;
  Copy& c = it->second;
  // Give comes last, so out stays untouched on a mismatch.
  if (c.path != path.native() || c.device != now.st_dev || c.inode != now.st_ino || c.size != now.st_size ||
      c.mode != now.st_mode || !SameTime(c.modified, now.st_mtim) || !Give(c, limit, out))
    return false;
  c.looked = look;
  return true;
}

void DataCopies::Keep(std::string_view name, const std::filesystem::path& path, const struct stat& read,
                      const timespec& started, uint64_t look, std::size_t limit, const std::vector<uint8_t>& bytes) {
  // For a read begun at second 100, a file modified at 97 is kept and one at 98 is not; dropping
  // the name also stops TakeKept from returning an older copy.
  if (read.st_mtim.tv_sec > started.tv_sec - kSettledSeconds) {
    Drop(name);
    return;
  }
  copies_.insert_or_assign(std::string(name), Copy{path.native(), read.st_dev, read.st_ino, read.st_size, read.st_mtim,
                                                   read.st_mode, look, limit, bytes});
}

void DataCopies::Drop(std::string_view name) {
  if (const auto it = copies_.find(name); it != copies_.end()) copies_.erase(it);
}

}  // namespace chessrec
