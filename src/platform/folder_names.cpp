#include "platform/folder_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/dos_names.h"

namespace chessrec {
namespace fs = std::filesystem;

namespace {

// A time stamp is as coarse as two seconds on some file systems (FAT): a folder changed within
// that span of a read may change again unseen.
constexpr time_t kSettleSeconds = 2;
constexpr std::size_t kKeptFolders = 4;
constexpr std::size_t kKeptNames = std::size_t{1} << 16;

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

using Names = std::unordered_map<std::string, std::string>;  // upper case -> the entry taken

struct Listing {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{}, ctime{};
  Names names;
  uint64_t lastUse = 0;
  uint64_t reading = 0;  // the reading it was made in when its folder had not settled, else 0
};

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Any entry made, removed or renamed in a folder moves both its times.
bool Unchanged(const Listing& l, const struct stat& st) {
  return l.dev == st.st_dev && l.ino == st.st_ino && SameTime(l.mtime, st.st_mtim) && SameTime(l.ctime, st.st_ctim);
}

bool Settled(const struct stat& st, const timespec& now) {
  return st.st_mtim.tv_sec + kSettleSeconds < now.tv_sec && st.st_ctim.tv_sec + kSettleSeconds < now.tv_sec;
}

std::atomic<uint64_t> folderReadings{0};

std::optional<Names> ReadNames(const char* dir) {
  ++folderReadings;
  std::unique_ptr<DIR, DirCloser> d(::opendir(dir));
  if (!d) return std::nullopt;
  Names names;
  while (const dirent* e = ::readdir(d.get())) {
    const std::string_view entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    auto [it, added] = names.try_emplace(UpperAscii(entry), entry);
    if (!added && TakenFirst(entry, it->second)) it->second = std::string(entry);
  }
  return names;
}

std::optional<std::string> Lookup(const Names& names, std::string_view upper) {
  const auto it = names.find(std::string(upper));
  if (it == names.end()) return std::nullopt;
  return it->second;
}

std::mutex keptLock;
std::vector<Listing> kept;
uint64_t uses = 0;
uint64_t readings = 0;  // the number of the last reading opened; it is open while readingDepth > 0
int readingDepth = 0;

}  // namespace

std::optional<std::string> FolderEntryNoCase(const fs::path& dir, std::string_view upper, const timespec& now) {
  const char* path = dir.empty() ? "." : dir.c_str();
  struct stat st {};
  if (::stat(path, &st) != 0) {
    const auto names = ReadNames(path);
    return names ? Lookup(*names, upper) : std::nullopt;
  }
  const std::lock_guard<std::mutex> hold(keptLock);
  const uint64_t reading = readingDepth > 0 ? readings : 0;
  for (Listing& l : kept) {
    if (l.dev == st.st_dev && l.ino == st.st_ino && Unchanged(l, st) && (l.reading == 0 || l.reading == reading)) {
      l.lastUse = ++uses;
      return Lookup(l.names, upper);
    }
  }
  // The times were taken before the read: a change during it moves them past the kept ones.
  auto names = ReadNames(path);
  if (!names) return std::nullopt;
  auto found = Lookup(*names, upper);
  const bool settled = Settled(st, now);
  if ((!settled && reading == 0) || names->size() > kKeptNames) return found;
  Listing* slot = nullptr;
  for (Listing& l : kept) {
    if (l.dev == st.st_dev && l.ino == st.st_ino) slot = &l;
  }
  if (!slot && kept.size() < kKeptFolders) slot = &kept.emplace_back();
  if (!slot) {
    slot = &kept.front();
    for (Listing& l : kept) {
      if (l.lastUse < slot->lastUse) slot = &l;
    }
  }
  *slot = Listing{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim, std::move(*names), ++uses, settled ? 0 : reading};
  return found;
}

uint64_t FolderReadings() { return folderReadings; }

OneReading::OneReading() {
  const std::lock_guard<std::mutex> hold(keptLock);
  if (readingDepth++ == 0) ++readings;
}

OneReading::~OneReading() {
  const std::lock_guard<std::mutex> hold(keptLock);
  --readingDepth;
}

std::optional<std::string> FolderEntryNoCase(const fs::path& dir, std::string_view upper) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return FolderEntryNoCase(dir, upper, now);
}

}  // namespace chessrec
