#pragma once
// Files with DOS names on the host: "\" separates folders, names match without regard to case
// and are created in upper case, and no name reaches outside the folder it is resolved in.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

#include "platform/dos_names.h"

namespace chessrec {

// The error code of a failed host call, as the run-time error handler knows them.
int ErrorCodeFromErrno(int err, bool opening);

class DosFolder {
 public:
  DosFolder() = default;
  explicit DosFolder(std::filesystem::path root) : root_(std::move(root)) {}
  const std::filesystem::path& root() const { return root_; }
  // 0 and the host path, or kBadFileName for a name that is not a DOS name. An existing entry is found
  // whatever its case; a missing one is named in upper case.
  int Resolve(std::string_view dosName, std::filesystem::path& out) const;
  // Each name in turn; the first failure's code.
  int Resolve(const std::vector<std::string>& dosNames, std::vector<std::filesystem::path>& out) const;

 private:
  std::filesystem::path root_ = ".";
};

enum class OpenMode {
  Create,    // read and written, created when missing
  Existing,  // read only, kFileNotFound when missing
};

// A symbolic link among the folders between root and path (and path itself when asked): a
// planted link would lead a write out of the folder.
bool LinkOnTheWay(const std::filesystem::path& root, const std::filesystem::path& path, bool itself);

// Only plain files are opened: never through a symbolic link (in the name or in a folder below
// root), never a FIFO or a device, never blocking, never inherited by a child process. 0 and
// the descriptor, or the error code (kFileAccessError for anything that is not a plain file); info, when
// given, receives the file's status.
int OpenPlainFile(const std::filesystem::path& root, const std::filesystem::path& path, int flags, int& fd,
                  struct stat* info = nullptr);

// Why a save did nothing, in the panel's words ("read-only", "disk full" ...).
struct SaveResult {
  int code = 0;
  std::string reason;
  // Some of it was put in place before the failure; reason says what was and was not.
  bool partly = false;
  // Another program holds the game's name (a save, an import or a load of it): nothing changed.
  bool busy = false;
};

// One file of a save: where it goes and all it will hold.
struct StagedFile {
  std::filesystem::path target;
  std::vector<uint8_t> bytes;
};

// Files of a folder given whole (upper-case name -> bytes; none: left out of the folder).
using GivenFiles = std::map<std::string, std::optional<std::vector<uint8_t>>>;

// A folder of a save (the notes): target becomes the plain files of every source folder, a file
// of a later source winning over one of the same name in an earlier, and the given files in
// place of any of their names; with neither, target goes.
struct StagedFolder {
  std::vector<std::filesystem::path> sources;
  std::filesystem::path target;
  GivenFiles given;
};

// Whether the folder already holds the given files as given (and none of those left out).
bool FolderHolds(const std::filesystem::path& folder, const GivenFiles& given);

// The names a save stages beside its targets; none is a DOS name, so no game can be called so.
std::filesystem::path StagedName(const std::filesystem::path& target);
std::filesystem::path StagedFolderName(const std::filesystem::path& target);
std::filesystem::path OldFolderName(const std::filesystem::path& target);

// One save of a game: its files in order (the first names the game), and its notes folder,
// replaced by `notes` or, without, left as it stands.
struct SaveRequest {
  std::vector<StagedFile> files;
  std::optional<StagedFolder> notes;
  std::filesystem::path notesFolder;  // the game's notes folder when `notes` does not replace it
  bool lockHeld = false;              // the caller holds the name's lock already
  bool callerSyncs = false;           // the caller syncs the folder once the save is done
};

// Writes a save as one step, with the game's name locked (another program holding it for more
// than a moment makes the save refused as busy, nothing changed): what an earlier cut-off save
// or import left is settled first; every file and the folder are written beside their targets
// and a pair mark naming each part's bytes beside them; all of it, with a notes folder left in
// place, is synced to the disk; only then are they put in place, in order, the folder they
// replace moved aside, and the folder is synced. The folder moved aside and the mark go only
// then. On any failure before the first is in place every staged thing is removed and the
// targets are as they were.
SaveResult SaveFiles(const std::filesystem::path& folder, const SaveRequest& request);

// The lock of the game `base` in `folder` (GameLock::Take); busy, with the reason, while another
// program holds it.
class GameLock;
SaveResult TakeGameLock(const std::filesystem::path& folder, const std::string& base, GameLock& lock);

// Removes a game's files and its notes folder (a recovery game saved under another name), the
// files first, and syncs the folder.
SaveResult RemoveGame(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& files,
                      const std::filesystem::path& notesFolder);

// A folder's entries are on the disk (names added or removed in it): 0, or an errno value.
int SyncFolderEntries(const std::filesystem::path& folder);

// A save that was cut off (a kill, a power cut) leaves staged things beside its targets. Before
// the targets are read this finishes it when the first file was put in place and the save's
// pair mark names every part as it stands, and removes the leftovers otherwise (the game in
// place stands); a killed import's working folder goes too. 0, or a code and reason when
// neither can be done.
SaveResult SettleInterruptedSave(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& files,
                                 const std::filesystem::path& notesFolder, bool lockHeld = false);
// The same for DOS names in a folder (the game's files and its notes folder), as the program
// names them.
SaveResult SettleSaveOf(const DosFolder& folder, const std::vector<std::string>& names, const std::string& notesFolder,
                        bool lockHeld = false);

class RandomFile {
 public:
  RandomFile() = default;
  RandomFile(const RandomFile&) = delete;
  RandomFile& operator=(const RandomFile&) = delete;
  ~RandomFile();

  // root: the folder the name was resolved in; no folder between it and the file may be a link.
  int Open(const std::filesystem::path& path, int recordLength, OpenMode mode, const std::filesystem::path& root = {});
  bool isOpen() const { return file_ != nullptr; }
  int recordLength() const { return recordLength_; }
  // Whole records in the file.
  long RecordCount() const;
  // Records from 1. Bytes past the end of the file read as zero; the result says how many
  // bytes came from the file.
  int Read(long record, uint8_t* buffer, int* got = nullptr);
  // The file from its start, up to limit bytes, in as few reads as the host allows: what the
  // records 1, 2 ... read in turn up to the first short one would give.
  int ReadAll(std::vector<uint8_t>& out, std::size_t limit);
  int Write(long record, const uint8_t* buffer);
  // What was written is on the disk: 0, or an errno value.
  int Sync();
  void Close();

 private:
  std::FILE* file_ = nullptr;
  int recordLength_ = 0;
  mutable long pos_ = -1;  // where the stream stands, -1 unknown
  bool lastWrite_ = false;
};

// A text file read line by line; lines end with CR LF (a lone LF is taken too). A line keeps
// its first 80 characters; a file with no line end within 1 MiB ends there.
class TextFile {
 public:
  static constexpr std::size_t kLineKept = 80;
  static constexpr std::size_t kLineScanned = std::size_t{1} << 20;
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile() { Close(); }
  int Open(const std::filesystem::path& path, const std::filesystem::path& root = {});
  bool isOpen() const { return file_ != nullptr; }
  // False at the end of the file.
  bool ReadLine(std::string& line, int& error);
  void Close();

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace chessrec
