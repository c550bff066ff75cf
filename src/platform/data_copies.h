#pragma once
// The program's data files as last read, by path: a set-up draws the same pictures dozens of
// times, and each file is read again only once it has changed.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <vector>

#include <sys/stat.h>

namespace chessrec {

class DataCopies {
 public:
  // The file's bytes up to limit, when `now` (its status as it stands) shows it unchanged since
  // its copy was kept.
  bool Take(const std::filesystem::path& path, const struct stat& now, std::size_t limit,
            std::vector<uint8_t>& out) const;
  // The bytes read up to limit from the file of status `read` (taken when it was opened), the
  // read having begun at `started`. A file changed within the last moments is not kept: a
  // change within the same tick of the file system's clock would leave its time as it was.
  void Keep(const std::filesystem::path& path, const struct stat& read, const timespec& started, std::size_t limit,
            const std::vector<uint8_t>& bytes);
  void Drop(const std::filesystem::path& path) { copies_.erase(path.native()); }

 private:
  struct Copy {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    mode_t mode = 0;
    std::size_t limit = 0;
    std::vector<uint8_t> bytes;
  };
  std::map<std::string, Copy, std::less<>> copies_;
};

}  // namespace chessrec
