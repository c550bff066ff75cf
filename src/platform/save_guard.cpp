/*
 * Keeps a game's files to one writer and identifies a save's parts by size and digest. GameLock
 * holds an flock on a hidden file beside the game and removes that file when it lets go. Parts are
 * hashed the same way from the disk and from memory, so the two can be compared. The pair mark
 * stores them as text lines, which ReadPairMark turns back into the same records.
 */
#include "platform/save_guard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <system_error>
#include <thread>

namespace chessrec {
namespace fs = std::filesystem;

namespace {
constexpr char kMarkHead[] = "chessrec-pair 1";
constexpr std::size_t kMarkLimit = 1 << 16;

// Bytes are mixed in one at a time, so the result depends on their order but not on how they are
// cut into chunks: AddFile's 64 KiB reads and one whole vector give the same digest.
struct Digest {
  uint64_t h = 1469598103934665603ull;
  void Add(const uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  // The closing zero is hashed too, which marks where a name ends: "ab" then "c" feeds in other
  // bytes than "a" then "bc".
  void Add(const std::string& s) { Add(reinterpret_cast<const uint8_t*>(s.data()), s.size() + 1); }
};

// A plain file's bytes into the digest; false when it is not one or cannot be read.
bool AddFile(const fs::path& path, Digest& d, uint64_t& size) {
  // O_NONBLOCK keeps the open from waiting on a FIFO with no writer; the fstat below then turns
  // away whatever is not a plain file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  uint8_t buf[65536];
  ssize_t n = 0;
  while (ok && (n = ::read(fd, buf, sizeof buf)) > 0) {
    d.Add(buf, static_cast<std::size_t>(n));
    size += static_cast<uint64_t>(n);
  }
  ::close(fd);
  // n is 0 at the end of the file and negative after a failed read, so a digest of half a file is
  // not reported as good.
  return ok && n == 0;
}

int WriteAllTo(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes becomes EIO, since going round again could loop without end.
    if (n <= 0) return n == 0 ? EIO : errno;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}
}  // namespace

GameLock& GameLock::operator=(GameLock&& o) noexcept {
  if (this != &o) {
    Release();
    fd_ = o.fd_;
    path_ = std::move(o.path_);
    // The moved-from lock forgets its descriptor, or its destructor would remove the lock file now
    // held here.
    o.fd_ = -1;
  }
  return *this;
}

GameLock::~GameLock() { Release(); }

void GameLock::Release() {
  if (fd_ < 0) return;
  // Removed while still held: a program waiting on this file finds it gone and takes a new one.
  ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
}

fs::path LockFileName(const fs::path& folder, const std::string& base) { return folder / ("." + base + ".lock~"); }
fs::path PairMarkName(const fs::path& folder, const std::string& base) { return folder / ("." + base + ".pair~"); }
fs::path ImportFolderName(const fs::path& folder, const std::string& base) {
  return folder / ("." + base + ".import~");
}

int GameLock::Take(const fs::path& folder, const std::string& base, GameLock& out, int waitMs) {
  // Lets go of whatever lock `out` held before a new one is tried.
  out = GameLock();
#ifdef __EMSCRIPTEN__
  // The page's program is the only one with its folder.
  (void)folder;
  (void)base;
  (void)waitMs;
  return 0;
#else
  // Never through a link: the lock file is created here or is a plain file here.
  const fs::path path = LockFileName(folder, base);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    // When the folder refuses writing, the result is 0 although `out` holds nothing, so held()
    // stays false.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    // A folder no one may write to needs no lock: no program can change the game there.
    if (fd < 0) return errno == EACCES || errno == EROFS || errno == EPERM ? 0 : errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return EACCES;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      // The file locked must still be the one of that name: its holder may have removed it.
      struct stat now {};
      // Device and inode tell whether the name still leads to the locked file. If the holder
      // unlinked it between our open and flock, the next program would create a new file and lock
      // that one, and our lock would exclude nobody.
      if (::lstat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino) {
        out.fd_ = fd;
        out.path_ = path;
        return 0;
      }
      ::close(fd);
      continue;
    }
    const int err = errno;
    ::close(fd);
    // Only a busy or interrupted try is repeated, every 20 ms until the deadline; other errors end
    // the wait at once.
    if ((err != EWOULDBLOCK && err != EINTR) || std::chrono::steady_clock::now() >= until)
      return err == EINTR ? EWOULDBLOCK : err;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
#endif
}

std::optional<MarkedPart> PartOnDisk(const fs::path& path, const std::string& name) {
  struct stat st {};
  // lstat sees a link as the link itself, which then falls to the last branch and gives nullopt.
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  MarkedPart part{name, 0, 0};
  Digest d;
  if (S_ISREG(st.st_mode)) {
    if (!AddFile(path, d, part.size)) return std::nullopt;
  } else if (S_ISDIR(st.st_mode)) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
      names.push_back(it->path().filename().string());
    if (ec) return std::nullopt;
    // A directory is listed in no fixed order; sorting makes the digest repeatable and equal to
    // that of PartOfFiles.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
      d.Add(n);
      uint64_t size = 0;
      // One entry that is a link, a subfolder or unreadable makes the whole folder nullopt.
      if (!AddFile(path / n, d, size)) return std::nullopt;
      part.size += size;
    }
  } else {
    return std::nullopt;
  }
  part.digest = d.h;
  return part;
}

MarkedPart PartOfBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  Digest d;
  d.Add(bytes.data(), bytes.size());
  return {name, bytes.size(), d.h};
}

MarkedPart PartOfFiles(const std::string& name, const std::map<std::string, std::vector<uint8_t>>& files) {
  // In the order of the names' bytes, as a folder's listing is sorted.
  Digest d;
  MarkedPart part{name, 0, 0};
  for (const auto& [file, bytes] : files) {
    d.Add(file);
    d.Add(bytes.data(), bytes.size());
    part.size += bytes.size();
  }
  part.digest = d.h;
  return part;
}

std::string PairMarkText(const std::vector<MarkedPart>& parts) {
  std::ostringstream text;
  text << kMarkHead << "\n";
  for (const MarkedPart& p : parts) {
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(p.digest));
    text << digest << ' ' << p.size << ' ' << p.name << "\n";
  }
  return text.str();
}

int WritePairMark(const fs::path& mark, const std::vector<MarkedPart>& parts) {
  ::unlink(mark.c_str());
  // With the old mark unlinked, O_EXCL insists on a new file: if something takes the name in
  // between, the open fails instead of writing into it.
  const int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  int err = WriteAllTo(fd, PairMarkText(parts));
  if (::close(fd) != 0 && !err) err = errno;
  // A mark cut short is removed, since it could name only some of the parts.
  if (err) ::unlink(mark.c_str());
  return err;
}

std::optional<std::vector<MarkedPart>> ReadPairMark(const fs::path& mark) {
  const int fd = ::open(mark.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::string text;
  // A file of kMarkLimit bytes or more is not read at all; the text stays empty and fails the
  // heading test below.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size < static_cast<off_t>(kMarkLimit)) {
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kMarkHead) return std::nullopt;
  std::vector<MarkedPart> parts;
  while (std::getline(in, line)) {
    MarkedPart p;
    unsigned long long digest = 0, size = 0;
    char name[256] = {};
    // One malformed line discards the whole mark, so a caller gets the full list or none. The
    // width 255 leaves room for the closing zero in name.
    if (std::sscanf(line.c_str(), "%16llx %llu %255s", &digest, &size, name) != 3) return std::nullopt;
    p.digest = digest;
    p.size = size;
    p.name = name;
    parts.push_back(p);
  }
  return parts;
}

}  // namespace chessrec
