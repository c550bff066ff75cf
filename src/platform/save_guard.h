#pragma once
// What keeps a game's files to one writer and one save: a lock on the game's name, held while
// a save, an import or a load's settling runs, and the pair mark a save leaves while it puts its
// parts in place, which names exactly the bytes of each part so that only this save's
// leftovers are ever finished.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace chessrec {

// The lock of one game name in a folder, held while the object lives.
class GameLock {
 public:
  GameLock() = default;
  GameLock(GameLock&& o) noexcept : fd_(o.fd_), path_(std::move(o.path_)) { o.fd_ = -1; }
  GameLock& operator=(GameLock&& o) noexcept;
  GameLock(const GameLock&) = delete;
  GameLock& operator=(const GameLock&) = delete;
  ~GameLock();
  bool held() const { return fd_ >= 0; }

  // Waits up to `waitMs` for the lock of `base` (a game name without extension, as it stands
  // on the disk) in `folder`. 0, or an errno value: EWOULDBLOCK while another program holds it.
  // The lock file goes when the lock is let go, so none stays beside the game.
  static int Take(const std::filesystem::path& folder, const std::string& base, GameLock& out, int waitMs = 2000);

 private:
  void Release();
  int fd_ = -1;
  std::filesystem::path path_;
};

// The name a game's lock file has beside it; no DOS name, so no game is called so.
std::filesystem::path LockFileName(const std::filesystem::path& folder, const std::string& base);
std::filesystem::path PairMarkName(const std::filesystem::path& folder, const std::string& base);
// The folder an import records a game in before it is saved in place.
std::filesystem::path ImportFolderName(const std::filesystem::path& folder, const std::string& base);

// One part of a save as the mark names it: its file name and a digest of its bytes (for a
// folder, of its plain files' names and bytes in name order).
struct MarkedPart {
  std::string name;
  uint64_t size = 0;
  uint64_t digest = 0;
  bool operator==(const MarkedPart&) const = default;
};

// The part as it stands on the disk (a plain file, or a folder of plain files); nullopt when it
// is missing, or is a link or anything else.
std::optional<MarkedPart> PartOnDisk(const std::filesystem::path& path, const std::string& name);

// The part a file of these bytes is.
MarkedPart PartOfBytes(const std::string& name, const std::vector<uint8_t>& bytes);
// A folder's part from the files it holds (file name -> bytes), as PartOnDisk reads it.
MarkedPart PartOfFiles(const std::string& name, const std::map<std::string, std::vector<uint8_t>>& files);
// The mark's text naming these parts.
std::string PairMarkText(const std::vector<MarkedPart>& parts);
// Written before the first part is put in place and synced with the parts; 0 or an errno value.
int WritePairMark(const std::filesystem::path& mark, const std::vector<MarkedPart>& parts);
// The parts a plain mark file names; nullopt when there is none or it cannot be read.
std::optional<std::vector<MarkedPart>> ReadPairMark(const std::filesystem::path& mark);

}  // namespace chessrec
