#pragma once
// The names of a folder by their upper-case form, read once and kept while the folder stays as
// it was: a name missing in every case then costs a look at the folder, not a read of it.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace chessrec {

// The entry of dir whose name is upper (upper case) in some case, the one TakenFirst picks;
// nullopt when there is none or the folder cannot be read.
std::optional<std::string> FolderEntryNoCase(const std::filesystem::path& dir, std::string_view upper);
// The same at the moment now (the wall clock): a folder changed shortly before now is read again
// at every look, since a change within the same time stamp would leave no trace.
std::optional<std::string> FolderEntryNoCase(const std::filesystem::path& dir, std::string_view upper,
                                             const timespec& now);

// How many times a folder's names were read so far (by every thread).
uint64_t FolderReadings();

// While one lives (one operation on a game: its lock held, its parts looked up), a folder read
// for a look-up is not read again for a later one while its times stay as they were, however
// recently it changed: the look-ups are all as of that reading, as if made at once.
class OneReading {
 public:
  OneReading();
  ~OneReading();
  OneReading(const OneReading&) = delete;
  OneReading& operator=(const OneReading&) = delete;
};

}  // namespace chessrec
