#include "platform/data_copies.h"

#include <algorithm>

namespace chessrec {

namespace {
// Longer than the coarsest clock of a file system a data folder may sit on (FAT's two seconds).
constexpr time_t kSettledSeconds = 3;

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }
}  // namespace

bool DataCopies::Take(const std::filesystem::path& path, const struct stat& now, std::size_t limit,
                      std::vector<uint8_t>& out) const {
  const auto it = copies_.find(path.native());
  if (it == copies_.end()) return false;
  const Copy& c = it->second;
  if (c.device != now.st_dev || c.inode != now.st_ino || c.size != now.st_size || c.mode != now.st_mode ||
      !SameTime(c.modified, now.st_mtim))
    return false;
  // A copy cut at its own limit holds no more than that.
  if (c.bytes.size() >= c.limit && limit > c.limit) return false;
  out.assign(c.bytes.begin(), c.bytes.begin() + static_cast<long>(std::min(limit, c.bytes.size())));
  return true;
}

void DataCopies::Keep(const std::filesystem::path& path, const struct stat& read, const timespec& started,
                      std::size_t limit, const std::vector<uint8_t>& bytes) {
  if (read.st_mtim.tv_sec > started.tv_sec - kSettledSeconds) {
    Drop(path);
    return;
  }
  copies_[path.native()] = Copy{read.st_dev, read.st_ino, read.st_size, read.st_mtim, read.st_mode, limit, bytes};
}

}  // namespace chessrec
