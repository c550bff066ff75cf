#pragma once
// The program's data files as last read, by the name asked for and the path it was found at: a
// set-up draws the same pictures dozens of times, and a file is read again only once it has
// changed.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

namespace chessrec {

class DataCopies {
 public:
  // The copy's bytes up to limit when its file was looked at in this look already: within one
  // look (a stretch of work without input read in between) a file is looked at once.
  bool TakeLooked(std::string_view name, uint64_t look, std::size_t limit, std::vector<uint8_t>& out);
  // The copy's bytes up to limit whenever it was kept.
  bool TakeKept(std::string_view name, std::size_t limit, std::vector<uint8_t>& out);
  // The copy's bytes up to limit when `now` (the status of the file at path as it stands) shows
  // it unchanged since the copy was kept.
  bool Take(std::string_view name, const std::filesystem::path& path, const struct stat& now, uint64_t look,
            std::size_t limit, std::vector<uint8_t>& out);
  // The bytes read up to limit from the file of status `read` (taken when it was opened), the
  // read having begun at `started`. A file changed within the last moments is not kept: a
  // change within the same tick of the file system's clock would leave its time as it was.
  void Keep(std::string_view name, const std::filesystem::path& path, const struct stat& read, const timespec& started,
            uint64_t look, std::size_t limit, const std::vector<uint8_t>& bytes);
  void Drop(std::string_view name);

 private:
  struct Copy {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    mode_t mode = 0;
    uint64_t looked = 0;
    std::size_t limit = 0;
    std::vector<uint8_t> bytes;
  };
  // The copy's bytes up to limit, when it holds that much.
  static bool Give(const Copy& c, std::size_t limit, std::vector<uint8_t>& out);
  std::map<std::string, Copy, std::less<>> copies_;
};

}  // namespace chessrec
