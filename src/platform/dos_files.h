#pragma once
// Files with DOS names on the host: "\" separates folders, names match without regard to case
// and are created in upper case, and no name reaches outside the folder it is resolved in.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chessrec {

// A name part the original file system allowed: base of 1..8, optional extension of up to 3,
// of the characters it took; no device names.
bool ValidDosComponent(std::string_view part);

// The entry of dir named name without regard to case: the upper-case name when it exists, else
// the lowest match in byte order, so every program picks the same file. nullopt when none.
// name is one path component.
std::optional<std::filesystem::path> FindNoCase(const std::filesystem::path& dir, std::string_view name);

// The error code of a failed host call, as the run-time error handler knows them.
int ErrorCodeFromErrno(int err, bool opening);

class DosFolder {
 public:
  DosFolder() = default;
  explicit DosFolder(std::filesystem::path root) : root_(std::move(root)) {}
  const std::filesystem::path& root() const { return root_; }
  // 0 and the host path, or 64 for a name that is not a DOS name. An existing entry is found
  // whatever its case; a missing one is named in upper case.
  int Resolve(std::string_view dosName, std::filesystem::path& out) const;

 private:
  std::filesystem::path root_ = ".";
};

enum class OpenMode {
  Create,    // created when missing
  Existing,  // 53 when missing
  Staged,    // created when missing; written beside the old file and put in its place by Commit
  Replaced,  // as Staged, but starting empty: the old file's bytes do not carry over
};

class RandomFile {
 public:
  RandomFile() = default;
  RandomFile(const RandomFile&) = delete;
  RandomFile& operator=(const RandomFile&) = delete;
  ~RandomFile();

  int Open(const std::filesystem::path& path, int recordLength, OpenMode mode);
  bool isOpen() const { return file_ != nullptr; }
  int recordLength() const { return recordLength_; }
  // Whole records in the file.
  long RecordCount() const;
  // Records from 1. Bytes past the end of the file read as zero; the result says how many
  // bytes came from the file.
  int Read(long record, uint8_t* buffer, int* got = nullptr);
  int Write(long record, const uint8_t* buffer);
  // Staged files: flush and put in place. Others: nothing.
  int Commit();
  void Close();

 private:
  std::FILE* file_ = nullptr;
  int recordLength_ = 0;
  mutable long pos_ = -1;  // where the stream stands, -1 unknown
  bool lastWrite_ = false;
  std::filesystem::path target_;
  std::filesystem::path staged_;
};

// A text file read line by line; lines end with CR LF (a lone LF is taken too).
class TextFile {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile() { Close(); }
  int Open(const std::filesystem::path& path);
  bool isOpen() const { return file_ != nullptr; }
  // False at the end of the file.
  bool ReadLine(std::string& line, int& error);
  void Close();

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace chessrec
