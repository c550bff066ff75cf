#include "platform/dos_files.h"

#include "platform/errors.h"
#include "platform/save_guard.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace chessrec {
namespace fs = std::filesystem;

namespace {
// A failed open: a name in a folder that does not exist is "path not found", as on DOS.
int OpenError(int err, const fs::path& path) {
  std::error_code ec;
  if (err == ENOENT && path.has_parent_path() && !fs::is_directory(path.parent_path(), ec)) return kPathNotFound;
  return ErrorCodeFromErrno(err, true);
}
}  // namespace

int ErrorCodeFromErrno(int err, bool opening) {
  switch (err) {
    case ENOENT: return opening ? kFileNotFound : kPathNotFound;
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case EBUSY: return kFileAccessError;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    case EIO: return kDeviceIoError;
    case ENAMETOOLONG:
    case EINVAL: return kBadFileName;
    case ENOMEM: return kOutOfMemory;
    default: return kFileAccessError;
  }
}

int DosFolder::Resolve(std::string_view dosName, fs::path& out) const {
  fs::path p = root_;
  std::size_t start = 0;
  // Below a folder that is not there nothing is found in any case.
  bool missing = false;
  for (;;) {
    std::size_t sep = dosName.find('\\', start);
    std::string_view part = dosName.substr(start, sep == std::string_view::npos ? sep : sep - start);
    if (!ValidDosComponent(part)) return kBadFileName;
    std::optional<fs::path> found;
    if (!missing) found = FindNoCase(p, part);
    missing = !found;
    if (found)
      p = std::move(*found);
    else
      p /= UpperAscii(part);
    if (sep == std::string_view::npos) break;
    start = sep + 1;
  }
  out = p;
  return 0;
}

namespace {

// Writes all of bytes; false with errno set.
bool WriteAll(int fd, const uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

int SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int rc = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  ::close(fd);
  return rc;
}

// The panel's word for a failure of a save.
std::string SaveReason(int err) {
  switch (err) {
    case EROFS:
    case EACCES:
    case EPERM: return "read-only";
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "disk full";
    case EIO: return "disk error";
    default: return std::strerror(err);
  }
}

// Codes of a save: a full disk is always kDiskFull, a failing disk kDiskMediaError, never a retry
// for ever.
int SaveCode(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    case EIO: return kDiskMediaError;
    default: return ErrorCodeFromErrno(err, false) == kPathNotFound ? kPathNotFound : kFileAccessError;
  }
}

SaveResult Failed(int err) { return {SaveCode(err), SaveReason(err)}; }

void RemoveQuietly(const fs::path& p) {
  std::error_code ec;
  fs::remove_all(p, ec);
}

// A target that exists must be a plain file the user lets be written: a read-only game is
// refused, not replaced.
SaveResult CheckTarget(const fs::path& target, bool folder) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) return {};
    return Failed(errno);
  }
  const bool kindOk = folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
  if (!kindOk) return {kFileAccessError, "not a plain file"};
  if ((st.st_mode & 0222) == 0) return {kFileAccessError, "read-only"};
  return {};
}

// Written, not synced: the save syncs all it staged at once (PartsSync).
SaveResult StageFile(const fs::path& staged, const uint8_t* data, std::size_t size, mode_t mode) {
  const int fd = ::open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return Failed(errno);
  int err = 0;
  if (!WriteAll(fd, data, size)) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err) return Failed(err);
  return {};
}

// The plain files of the notes folders, copied into the staged folder. A name is taken from the
// last folder that has it (in any case), read as a load would open it there.
// What it writes is named in `written` (file name -> bytes), for the pair mark.
SaveResult StageFolder(const StagedFolder& notes, const fs::path& staged,
                       std::map<std::string, std::vector<uint8_t>>& written) {
  if (::mkdir(staged.c_str(), 0755) != 0) return Failed(errno);
  std::map<std::string, fs::path> from;  // upper-case name -> its folder
  for (const fs::path& source : notes.sources) {
    struct stat st {};
    if (::lstat(source.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    std::error_code ec;
    for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
      const std::string name = UpperAscii(it->path().filename().string());
      // A notes file opened and never typed into takes the place of none that holds notes.
      std::error_code sizeError;
      if (it->file_size(sizeError) == 0 && !sizeError && from.contains(name)) continue;
      from[name] = source;
    }
    if (ec) return Failed(ec.value());
  }
  for (const auto& [name, bytes] : notes.given) {
    from.erase(name);
    if (!bytes) continue;
    if (SaveResult r = StageFile(staged / name, bytes->data(), bytes->size(), 0644); r.code) return r;
    written[name] = *bytes;
  }
  for (const auto& [name, source] : from) {
    const std::optional<fs::path> file = FindNoCase(source, name);
    int fd = -1;
    if (!file || OpenPlainFile(source, *file, O_RDONLY, fd) != 0) continue;
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    const int readErr = n < 0 ? errno : 0;
    ::close(fd);
    if (readErr) return Failed(readErr);
    SaveResult r = StageFile(staged / file->filename(), bytes.data(), bytes.size(), 0644);
    if (r.code) return r;
    written[file->filename().string()] = std::move(bytes);
  }
  return {};
}

// Puts a staged notes folder in place of its target, the old one moved aside (it goes once the
// save is on the disk).
int SwapFolder(const fs::path& staged, const fs::path& target) {
  RemoveQuietly(OldFolderName(target));
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && ::rename(target.c_str(), OldFolderName(target).c_str()) != 0) return errno;
  if (::rename(staged.c_str(), target.c_str()) != 0) return errno;
  return 0;
}

// After a swap has reached the disk: the folder moved aside goes, and so does a target left
// empty (a game without notes holds no folder).
void DropOldFolder(const fs::path& folder, const fs::path& target, bool sync = true) {
  RemoveQuietly(OldFolderName(target));
  ::rmdir(target.c_str());
  if (sync) SyncFolder(folder);
}

bool Present(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0;
}

// "A", "A and B", "A, B and C".
std::string Join(const std::vector<std::string>& names) {
  std::string s;
  for (std::size_t i = 0; i < names.size(); ++i) s += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return s;
}

// A save whose rename of files[placed] failed: the files before it are the new ones, the rest
// and the notes stay as they were until a load of the game settles the save.
SaveResult PartlyPlaced(const std::vector<StagedFile>& files, std::size_t placed, bool notes, bool replaced, int err) {
  std::vector<std::string> done, left;
  for (std::size_t i = 0; i < files.size(); ++i) (i < placed ? done : left).push_back(files[i].target.filename());
  if (notes) left.push_back("the notes");
  SaveResult r = Failed(err);
  r.reason = Join(done) + (replaced ? " replaced, " : " written, ") + Join(left) + " not: " + r.reason + ". Loading " +
             files[0].target.stem().string() + " finishes the save.";
  r.partly = true;
  return r;
}

enum class Kind { Missing, File, Folder, Other };

Kind KindOf(const fs::path& p) {
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) return Kind::Missing;
  return S_ISREG(st.st_mode) ? Kind::File : S_ISDIR(st.st_mode) ? Kind::Folder : Kind::Other;
}

// The name a game's lock and pair mark go by: its files' name, as one in any case.
std::string GameBaseOf(const fs::path& target) { return UpperAscii(target.stem().string()); }

// The part the mark names by this name, or nullopt.
std::optional<MarkedPart> Named(const std::vector<MarkedPart>& parts, const std::string& name) {
  for (const MarkedPart& p : parts)
    if (p.name == name) return p;
  return std::nullopt;
}

// The file systems of a save's staged parts, synced once when all of them are written: a sync of
// each file and folder in turn cost a save of a game with many notes more than the rest of its
// work. Each is opened before the first part is written, so a failed write-back of any part is
// reported by its sync.
class PartsSync {
 public:
  explicit PartsSync(const fs::path& folder) { Add(folder, true); }
  ~PartsSync() {
    for (const Held& h : held_) ::close(h.fd);
  }
  PartsSync(const PartsSync&) = delete;
  PartsSync& operator=(const PartsSync&) = delete;

  // A folder whose files reach the disk with the parts (notes left in place), when it is there.
  void Add(const fs::path& dir, bool needed = false) {
    // Only its file system counts: a games folder reached by a link is synced as before.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      if ((needed || errno != ENOENT) && err_ == 0) err_ = errno;
      return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      if (err_ == 0) err_ = errno;
      ::close(fd);
      return;
    }
    if (std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return h.device == st.st_dev; })) {
      ::close(fd);
      return;
    }
    held_.push_back({fd, st.st_dev});
  }

  // 0, or the errno of the first failure.
  int Sync() const {
    if (err_) return err_;
    for (const Held& h : held_)
      if (int e = SyncFileSystem(h.fd)) return e;
    return 0;
  }

 private:
  static int SyncFileSystem(int fd) {
#ifdef __EMSCRIPTEN__
    // The page's files are kept by its host once a save is done.
    (void)fd;
    return 0;
#else
    if (::syncfs(fd) == 0) return 0;
    if (errno != ENOSYS) return errno;
    ::sync();
    return 0;
#endif
  }

  struct Held {
    int fd;
    dev_t device;
  };
  std::vector<Held> held_;
  int err_ = 0;
};

// With the name's lock held: whatever a save or import of this name that was cut off left is
// finished when its pair mark names exactly what is there, and else removed; a leftover that is
// a link or anything but a plain file or folder is removed unread, never followed or put in place.
SaveResult SettleLocked(const fs::path& folder, const std::vector<fs::path>& files, const fs::path& notesFolder) {
  if (files.empty()) return {};
  const std::string base = GameBaseOf(files[0]);
  const fs::path mark = PairMarkName(folder, base);
  const bool importLeft = Present(ImportFolderName(folder, base));
  if (importLeft) RemoveQuietly(ImportFolderName(folder, base));
  std::vector<Kind> staged;
  // A link, a FIFO or a device under a leftover's name is removed as it is; a folder there is
  // nobody's save and is left alone.
  for (const fs::path& f : files) {
    staged.push_back(KindOf(StagedName(f)));
    if (staged.back() == Kind::Other) ::unlink(StagedName(f).c_str());
    if (staged.back() != Kind::File) staged.back() = Kind::Missing;
  }
  const fs::path notesStaged = notesFolder.empty() ? fs::path() : StagedFolderName(notesFolder);
  const fs::path notesOld = notesFolder.empty() ? fs::path() : OldFolderName(notesFolder);
  auto folderKind = [](const fs::path& p) {
    if (p.empty()) return Kind::Missing;
    const Kind k = KindOf(p);
    if (k == Kind::File || k == Kind::Other) {
      ::unlink(p.c_str());
      return Kind::Missing;
    }
    return k;
  };
  const bool notesLeft = folderKind(notesStaged) == Kind::Folder;
  const bool oldLeft = folderKind(notesOld) == Kind::Folder;
  const bool filesLeft = std::any_of(staged.begin(), staged.end(), [](Kind k) { return k == Kind::File; });
  if (!filesLeft && !notesLeft && !oldLeft) {
    ::unlink(mark.c_str());
    if (importLeft) SyncFolder(folder);
    return {};
  }
  auto dropAll = [&] {
    if (notesLeft) RemoveQuietly(notesStaged);
    for (std::size_t i = files.size(); i-- > 0;)
      if (staged[i] == Kind::File) ::unlink(StagedName(files[i]).c_str());
    ::unlink(mark.c_str());
  };
  if (staged[0] == Kind::File) {
    // Cut before anything was put in place: the old pair stands.
    dropAll();
    if (int e = SyncFolder(folder)) return Failed(e);
    return {};
  }
  // The first file is in place. The rest is finished only when the mark names every part as it
  // now stands, in place or staged: leftovers of another save never join this pair.
  bool belongs = false;
  if (const auto parts = ReadPairMark(mark)) {
    belongs = true;
    for (std::size_t i = 0; i < files.size() && belongs; ++i) {
      const fs::path at = staged[i] == Kind::File ? StagedName(files[i]) : files[i];
      const auto named = Named(*parts, files[i].filename().string());
      belongs = named && PartOnDisk(at, named->name) == named;
    }
    if (belongs && notesLeft) {
      const auto named = Named(*parts, notesFolder.filename().string());
      belongs = named && PartOnDisk(notesStaged, named->name) == named;
    }
  }
  if (!belongs) {
    dropAll();
    if (oldLeft && !Present(notesFolder) && ::rename(notesOld.c_str(), notesFolder.c_str()) != 0) return Failed(errno);
  } else {
    for (std::size_t i = 0; i < files.size(); ++i)
      if (staged[i] == Kind::File && ::rename(StagedName(files[i]).c_str(), files[i].c_str()) != 0)
        return Failed(errno);
    if (notesLeft) {
      if (int e = SwapFolder(notesStaged, notesFolder)) return Failed(e);
    } else if (oldLeft && !Present(notesFolder)) {
      if (::rename(notesOld.c_str(), notesFolder.c_str()) != 0) return Failed(errno);
    }
    ::unlink(mark.c_str());
  }
  if (int e = SyncFolder(folder)) return Failed(e);
  if (notesLeft || oldLeft) DropOldFolder(folder, notesFolder);
  return {};
}

}  // namespace

bool LinkOnTheWay(const fs::path& root, const fs::path& path, bool itself) {
  if (root.empty()) return false;
  const fs::path rel = path.lexically_relative(root);
  if (rel.empty() || *rel.begin() == "..") return false;
  fs::path at = root;
  const auto end = itself ? rel.end() : std::prev(rel.end());
  for (auto it = rel.begin(); it != end; ++it) {
    at /= *it;
    struct stat st {};
    if (::lstat(at.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return true;
  }
  return false;
}

int OpenPlainFile(const fs::path& root, const fs::path& path, int flags, int& fd, struct stat* info) {
  fd = -1;
  if (LinkOnTheWay(root, path, false)) return kFileAccessError;
  const int f = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (f < 0) {
    // A link as the name itself, or a FIFO with nobody at its other end.
    if (errno == ELOOP || errno == ENXIO) return kFileAccessError;
    return OpenError(errno, path);
  }
  struct stat own {};
  struct stat& st = info ? *info : own;
  if (::fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(f);
    return kFileAccessError;
  }
  // The flags asked for are the file's flags: set again without the one that kept the open from
  // waiting, with no call to read them back.
  ::fcntl(f, F_SETFL, flags & ~O_NONBLOCK);
  fd = f;
  return 0;
}

fs::path StagedName(const fs::path& target) {
  fs::path p = target;
  p += ".new~";
  return p;
}

fs::path StagedFolderName(const fs::path& target) {
  return target.parent_path() / ("." + target.filename().string() + ".new~");
}

fs::path OldFolderName(const fs::path& target) {
  return target.parent_path() / ("." + target.filename().string() + ".old~");
}

bool FolderHolds(const fs::path& folder, const GivenFiles& given) {
  for (const auto& [name, bytes] : given) {
    const std::optional<fs::path> file = FindNoCase(folder, name);
    if (!file || !bytes) {
      if (file.has_value() != bytes.has_value()) return false;
      continue;
    }
    int fd = -1;
    struct stat st {};
    if (OpenPlainFile(folder, *file, O_RDONLY, fd, &st) != 0) return false;
    std::vector<uint8_t> have(bytes->size());
    const bool same = static_cast<std::size_t>(st.st_size) == bytes->size() &&
                      ::read(fd, have.data(), have.size()) == static_cast<ssize_t>(have.size()) && have == *bytes;
    ::close(fd);
    if (!same) return false;
  }
  return true;
}

SaveResult SaveFiles(const fs::path& folder, const SaveRequest& request) {
  const std::vector<StagedFile>& files = request.files;
  const StagedFolder* notes = request.notes ? &*request.notes : nullptr;
  if (files.empty()) return {};
  for (const StagedFile& f : files)
    if (SaveResult r = CheckTarget(f.target, false); r.code) return r;
  if (notes)
    if (SaveResult r = CheckTarget(notes->target, true); r.code) return r;

  const std::string base = GameBaseOf(files[0].target);
  GameLock lock;
  if (!request.lockHeld)
    if (SaveResult r = TakeGameLock(folder, base, lock); r.code) return r;
  // What a cut-off save or import of this name left is settled before anything is written.
  std::vector<fs::path> targets;
  for (const StagedFile& f : files) targets.push_back(f.target);
  if (SaveResult r = SettleLocked(folder, targets, notes ? notes->target : request.notesFolder); r.code) return r;

  PartsSync sync(folder);
  if (!notes && KindOf(request.notesFolder) == Kind::Folder) sync.Add(request.notesFolder);
  // Staged in order and removed in the reverse order, so what a cut leaves tells how far it got.
  std::vector<fs::path> staged;
  const fs::path mark = PairMarkName(folder, base);
  auto undo = [&] {
    ::unlink(mark.c_str());
    for (auto it = staged.rbegin(); it != staged.rend(); ++it) RemoveQuietly(*it);
  };
  std::vector<MarkedPart> parts;
  for (const StagedFile& f : files) {
    staged.push_back(StagedName(f.target));
    // A file saved again keeps who may read it.
    struct stat st {};
    const mode_t mode = ::lstat(f.target.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0644;
    if (SaveResult r = StageFile(staged.back(), f.bytes.data(), f.bytes.size(), mode); r.code) {
      undo();
      return r;
    }
    parts.push_back(PartOfBytes(f.target.filename().string(), f.bytes));
  }
  if (notes) {
    staged.push_back(StagedFolderName(notes->target));
    std::map<std::string, std::vector<uint8_t>> written;
    if (SaveResult r = StageFolder(*notes, staged.back(), written); r.code) {
      undo();
      return r;
    }
    parts.push_back(PartOfFiles(notes->target.filename().string(), written));
  }
  // The mark names this save's parts: only they are ever finished by a load after a cut. It,
  // every staged part and notes that stay where they are reach the disk before anything is put
  // in place.
  if (int e = WritePairMark(mark, parts)) {
    undo();
    return Failed(e);
  }
  if (int e = sync.Sync()) {
    undo();
    return Failed(e);
  }
  const bool replacing = Present(files[0].target);
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (::rename(staged[i].c_str(), files[i].target.c_str()) != 0) {
      const int err = errno;
      // Nothing is in place yet only when the first rename failed.
      if (i == 0) {
        undo();
        return Failed(err);
      }
      return PartlyPlaced(files, i, notes != nullptr, replacing, err);
    }
  }
  if (notes)
    if (int e = SwapFolder(staged.back(), notes->target)) return Failed(e);
  if (int e = SyncFolder(folder)) return Failed(e);
  ::unlink(mark.c_str());
  if (notes) {
    DropOldFolder(folder, notes->target, !request.callerSyncs);
  } else if (!request.callerSyncs) {
    SyncFolder(folder);
  }
  return {};
}

SaveResult TakeGameLock(const fs::path& folder, const std::string& base, GameLock& lock) {
  const int e = GameLock::Take(folder, base, lock);
  if (e == 0) return {};
  if (e == EWOULDBLOCK) return {kFileAccessError, base + " is in use by another program", false, true};
  return Failed(e);
}

SaveResult RemoveGame(const fs::path& folder, const std::vector<fs::path>& files, const fs::path& notesFolder) {
  GameLock lock;
  if (!files.empty())
    if (SaveResult r = TakeGameLock(folder, GameBaseOf(files[0]), lock); r.code) return r;
  for (const fs::path& f : files)
    if (::unlink(f.c_str()) != 0 && errno != ENOENT) return Failed(errno);
  if (!notesFolder.empty()) {
    std::error_code ec;
    fs::remove_all(notesFolder, ec);
    if (ec) return Failed(ec.value());
  }
  if (int e = SyncFolder(folder)) return Failed(e);
  return {};
}

SaveResult SettleInterruptedSave(const fs::path& folder, const std::vector<fs::path>& files,
                                 const fs::path& notesFolder, bool lockHeld) {
  if (files.empty()) return {};
  GameLock lock;
  if (!lockHeld)
    if (SaveResult r = TakeGameLock(folder, GameBaseOf(files[0]), lock); r.code) return r;
  return SettleLocked(folder, files, notesFolder);
}

int DosFolder::Resolve(const std::vector<std::string>& dosNames, std::vector<fs::path>& out) const {
  out.clear();
  for (const std::string& n : dosNames) {
    fs::path p;
    if (int e = Resolve(n, p)) return e;
    out.push_back(p);
  }
  return 0;
}

SaveResult SettleSaveOf(const DosFolder& folder, const std::vector<std::string>& names, const std::string& notesFolder,
                        bool lockHeld) {
  std::vector<fs::path> paths;
  if (int e = folder.Resolve(names, paths)) return {e, {}};
  fs::path notes;
  if (!notesFolder.empty() && folder.Resolve(notesFolder, notes) != 0) notes.clear();
  return SettleInterruptedSave(folder.root(), paths, notes, lockHeld);
}

RandomFile::~RandomFile() { Close(); }

int RandomFile::Open(const fs::path& path, int recordLength, OpenMode mode, const fs::path& root) {
  Close();
  recordLength_ = recordLength;
  int fd = -1;
  const int flags = mode == OpenMode::Existing ? O_RDONLY : O_RDWR | O_CREAT;
  if (int e = OpenPlainFile(root, path, flags, fd)) return e;
  file_ = ::fdopen(fd, mode == OpenMode::Existing ? "rb" : "r+b");
  if (!file_) {
    const int err = errno;
    ::close(fd);
    return ErrorCodeFromErrno(err, true);
  }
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
  if (!file_ || record < 1) return kBadFileNumber;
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
    return kDeviceIoError;
  }
  std::clearerr(file_);
  pos_ = n == static_cast<std::size_t>(recordLength_) ? at + recordLength_ : -1;
  if (got) *got = static_cast<int>(n);
  return 0;
}

int RandomFile::ReadAll(std::vector<uint8_t>& out, std::size_t limit) {
  out.clear();
  if (!file_) return kBadFileNumber;
  const int fd = ::fileno(file_);
  // A game's file fits the first read; a longer one is read on up to the limit, however it
  // has grown since it was opened. A short read of a plain file is its end.
  constexpr std::size_t kFirstRead = std::size_t{1} << 16;
  out.resize(std::min(limit, kFirstRead));
  std::size_t n = 0;
  for (;;) {
    const ssize_t got = ::pread(fd, out.data() + n, out.size() - n, static_cast<off_t>(n));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      out.clear();
      return kDeviceIoError;
    }
    const bool ended = static_cast<std::size_t>(got) < out.size() - n;
    n += static_cast<std::size_t>(got);
    if (ended || n == limit) break;
    out.resize(std::min(limit, 2 * out.size()));
  }
  out.resize(n);
  // The stream's own position no longer tells where the descriptor stands.
  pos_ = -1;
  return 0;
}

int RandomFile::Write(long record, const uint8_t* buffer) {
  if (!file_ || record < 1) return kBadFileNumber;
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
  // A record reaches the disk now, so a failure is seen by the write that caused it.
  if (std::fflush(file_) != 0) {
    int code = ErrorCodeFromErrno(errno, false);
    std::clearerr(file_);
    return code;
  }
  return 0;
}

int RandomFile::Sync() {
  if (!file_) return 0;
  if (std::fflush(file_) != 0) return errno;
  return ::fsync(::fileno(file_)) == 0 || errno == EINVAL ? 0 : errno;
}

int SyncFolderEntries(const fs::path& folder) { return SyncFolder(folder); }

void RandomFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  pos_ = -1;
  lastWrite_ = false;
}

int TextFile::Open(const fs::path& path, const fs::path& root) {
  Close();
  int fd = -1;
  if (int e = OpenPlainFile(root, path, O_RDONLY, fd)) return e;
  file_ = ::fdopen(fd, "rb");
  if (!file_) {
    const int err = errno;
    ::close(fd);
    return ErrorCodeFromErrno(err, true);
  }
  return 0;
}

bool TextFile::ReadLine(std::string& line, int& error) {
  line.clear();
  error = 0;
  if (!file_) return false;
  int c;
  bool any = false;
  std::size_t scanned = 0;
  // What a row cannot show is skipped, not kept; a "line" without end stops the text.
  while ((c = getc_unlocked(file_)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (++scanned > kLineScanned) {
      std::fseek(file_, 0, SEEK_END);
      (void)std::fgetc(file_);
      break;
    }
    if (line.size() <= kLineKept) line.push_back(static_cast<char>(c));
  }
  if (std::ferror(file_)) {
    error = kDeviceIoError;
    std::clearerr(file_);
    return false;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > kLineKept) line.resize(kLineKept);
  // A trailing Ctrl+Z marks the end of a DOS text file.
  if (!line.empty() && line.back() == '\x1a') line.pop_back();
  return any;
}

void TextFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

}  // namespace chessrec
