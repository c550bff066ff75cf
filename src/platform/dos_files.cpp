#include "platform/dos_files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace chessrec {
namespace fs = std::filesystem;

namespace {
bool AllowedChar(unsigned char c) {
  if (std::isalnum(c)) return true;
  return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != 0;
}

// ASCII only: the names a DOS file system took, whatever the locale.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Upper(std::string_view s) {
  std::string u(s);
  for (auto& c : u) c = UpperAscii(c);
  return u;
}

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

// A failed open: a name in a folder that does not exist is "path not found", as on DOS.
int OpenError(int err, const fs::path& path) {
  std::error_code ec;
  if (err == ENOENT && path.has_parent_path() && !fs::is_directory(path.parent_path(), ec)) return 76;
  return ErrorCodeFromErrno(err, true);
}
}  // namespace

bool ValidDosComponent(std::string_view part) {
  auto dot = part.find('.');
  std::string_view base = part.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : part.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (ext.find('.') != std::string_view::npos) return false;
  for (unsigned char c : base)
    if (!AllowedChar(c)) return false;
  for (unsigned char c : ext)
    if (!AllowedChar(c)) return false;
  static const std::array<std::string_view, 22> kDevices = {
      "CON",  "PRN",  "AUX",  "NUL",  "CLOCK$", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6",
      "COM7", "COM8", "COM9", "LPT1", "LPT2",   "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8"};
  std::string ub = Upper(base);
  return std::find(kDevices.begin(), kDevices.end(), ub) == kDevices.end() && ub != "LPT9";
}

std::optional<fs::path> FindNoCase(const fs::path& dir, std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos)
    return std::nullopt;
  // The name the program itself creates is one look-up; only a miss reads the folder.
  fs::path exact = dir / Upper(name);
  struct stat st;
  if (::lstat(exact.c_str(), &st) == 0) return exact;
  std::unique_ptr<DIR, DirCloser> d(::opendir(dir.empty() ? "." : dir.c_str()));
  if (!d) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* e = ::readdir(d.get())) {
    std::string_view entry = e->d_name;
    if (SameName(entry, name) && (!best || entry < *best)) best = std::string(entry);
  }
  if (!best) return std::nullopt;
  return dir / *best;
}

int ErrorCodeFromErrno(int err, bool opening) {
  switch (err) {
    case ENOENT: return opening ? 53 : 76;
    case ENOTDIR: return 76;
    case EACCES: case EPERM: case EROFS: case EISDIR: case EEXIST: case EBUSY: return 75;
    case ENOSPC: case EDQUOT: case EFBIG: return 61;
    case EIO: return 57;
    case ENAMETOOLONG: case EINVAL: return 64;
    case ENOMEM: return 7;
    default: return 75;
  }
}

int DosFolder::Resolve(std::string_view dosName, fs::path& out) const {
  fs::path p = root_;
  std::size_t start = 0;
  for (;;) {
    std::size_t sep = dosName.find('\\', start);
    std::string_view part = dosName.substr(start, sep == std::string_view::npos ? sep : sep - start);
    if (!ValidDosComponent(part)) return 64;
    if (auto found = FindNoCase(p, part))
      p = std::move(*found);
    else
      p /= Upper(part);
    if (sep == std::string_view::npos) break;
    start = sep + 1;
  }
  out = p;
  return 0;
}

RandomFile::~RandomFile() { Close(); }

int RandomFile::Open(const fs::path& path, int recordLength, OpenMode mode) {
  Close();
  recordLength_ = recordLength;
  std::error_code ec;
  if (mode == OpenMode::Existing) {
    file_ = std::fopen(path.c_str(), "r+b");
    if (!file_ && errno == EACCES) file_ = std::fopen(path.c_str(), "rb");
    if (!file_) return OpenError(errno, path);
    if (fs::is_directory(path, ec)) {
      Close();
      return 75;
    }
    return 0;
  }
  if (fs::is_directory(path, ec)) return 75;
  if (mode == OpenMode::Staged || mode == OpenMode::Replaced) {
    target_ = path;
    staged_ = path;
    staged_ += ".new~";
    fs::remove(staged_, ec);
    if (mode == OpenMode::Staged && fs::exists(path, ec)) {
      fs::copy_file(path, staged_, fs::copy_options::overwrite_existing, ec);
      if (ec) {
        int code = ErrorCodeFromErrno(ec.value(), true);
        fs::remove(staged_, ec);
        staged_.clear();
        return code;
      }
    }
    file_ = std::fopen(staged_.c_str(), fs::exists(staged_, ec) ? "r+b" : "w+b");
    if (!file_) {
      int code = OpenError(errno, path);
      staged_.clear();
      return code;
    }
    return 0;
  }
  file_ = std::fopen(path.c_str(), "r+b");
  if (!file_ && errno == ENOENT) file_ = std::fopen(path.c_str(), "w+b");
  if (!file_) return OpenError(errno, path);
  return 0;
}

long RandomFile::RecordCount() const {
  if (!file_ || recordLength_ <= 0) return 0;
  long here = std::ftell(file_);
  std::fseek(file_, 0, SEEK_END);
  long size = std::ftell(file_);
  std::fseek(file_, here, SEEK_SET);
  pos_ = -1;
  return size < 0 ? 0 : size / recordLength_;
}

int RandomFile::Read(long record, uint8_t* buffer, int* got) {
  if (!file_ || record < 1) return 52;
  std::memset(buffer, 0, static_cast<std::size_t>(recordLength_));
  const long at = (record - 1) * recordLength_;
  // Records read in order need no seek; a switch from writing always takes one.
  if (at != pos_ || lastWrite_) {
    pos_ = -1;
    if (std::fseek(file_, at, SEEK_SET) != 0) return ErrorCodeFromErrno(errno, false);
  }
  lastWrite_ = false;
  std::size_t n = std::fread(buffer, 1, static_cast<std::size_t>(recordLength_), file_);
  if (n < static_cast<std::size_t>(recordLength_) && std::ferror(file_)) {
    std::clearerr(file_);
    return 57;
  }
  std::clearerr(file_);
  pos_ = n == static_cast<std::size_t>(recordLength_) ? at + recordLength_ : -1;
  if (got) *got = static_cast<int>(n);
  return 0;
}

int RandomFile::Write(long record, const uint8_t* buffer) {
  if (!file_ || record < 1) return 52;
  const long at = (record - 1) * recordLength_;
  if (at != pos_ || !lastWrite_) {
    pos_ = -1;
    if (std::fseek(file_, at, SEEK_SET) != 0) return ErrorCodeFromErrno(errno, false);
  }
  lastWrite_ = true;
  if (std::fwrite(buffer, 1, static_cast<std::size_t>(recordLength_), file_) !=
      static_cast<std::size_t>(recordLength_)) {
    int code = ErrorCodeFromErrno(errno, false);
    std::clearerr(file_);
    pos_ = -1;
    return code;
  }
  pos_ = at + recordLength_;
  // A record of a file in place reaches the disk now, so a failure is seen by the write that
  // caused it; a staged file is flushed whole when it is put in place.
  if (staged_.empty() && std::fflush(file_) != 0) {
    int code = ErrorCodeFromErrno(errno, false);
    std::clearerr(file_);
    return code;
  }
  return 0;
}

int RandomFile::Commit() {
  if (!file_ || staged_.empty()) return 0;
  if (std::fflush(file_) != 0 || ::fsync(fileno(file_)) != 0) return ErrorCodeFromErrno(errno, false);
  std::fclose(file_);
  file_ = nullptr;
  std::error_code ec;
  fs::rename(staged_, target_, ec);
  if (ec) {
    fs::remove(staged_, ec);
    staged_.clear();
    return 75;
  }
  staged_.clear();
  return 0;
}

void RandomFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  pos_ = -1;
  lastWrite_ = false;
  if (!staged_.empty()) {
    // Never put in place: the old file stays as it was.
    std::error_code ec;
    fs::remove(staged_, ec);
    staged_.clear();
  }
}

int TextFile::Open(const fs::path& path) {
  Close();
  std::error_code ec;
  if (fs::is_directory(path, ec)) return 75;
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) return OpenError(errno, path);
  return 0;
}

bool TextFile::ReadLine(std::string& line, int& error) {
  line.clear();
  error = 0;
  if (!file_) return false;
  int c;
  bool any = false;
  while ((c = std::fgetc(file_)) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (std::ferror(file_)) {
    error = 57;
    std::clearerr(file_);
    return false;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // A trailing Ctrl+Z marks the end of a DOS text file.
  if (!line.empty() && line.back() == '\x1a') line.pop_back();
  return any;
}

void TextFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

}  // namespace chessrec
