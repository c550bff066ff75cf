#include "pgn/saved_game.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>
#include <vector>

#include "files/game_codec.h"
#include "pgn/game_files.h"
#include "pgn/importer.h"
#include "pgn/pgn_reader.h"
#include "platform/dos_files.h"

namespace chessrec::pgn {
namespace fs = std::filesystem;

namespace {

// Why a file could not be read, from the failed call's errno.
std::string Reason(int err) { return err ? std::strerror(err) : "read error"; }

// The file of the tags an import kept beside the notes, picked from the names the notes were
// found among when the directory was listed.
std::optional<fs::path> TagsFile(const fs::path& dir, const std::optional<std::vector<std::string>>& names) {
  if (!names) return FindNoCase(dir, kTagsFile);
  const std::string_view wanted = kTagsFile;
  const std::string* best = nullptr;
  for (const std::string& n : *names) {
    if (UpperAscii(n) == wanted && (!best || TakenFirst(n, *best))) best = &n;
  }
  if (!best) return std::nullopt;
  return dir / *best;
}

// The tags an import kept beside the notes.
TagList KeptTags(const fs::path& dir, const std::optional<std::vector<std::string>>& names,
                 std::vector<std::string>& warnings) {
  const auto file = TagsFile(dir, names);
  if (!file) return {};
  const auto bytes = ReadBytes(*file, 1 << 20);
  TagList tags;
  if (!bytes) {
    warnings.push_back(file->string() + " cannot be read");
    return tags;
  }
  if (auto why = ReadTagsText(std::string(bytes->begin(), bytes->end()), tags)) {
    warnings.push_back(file->string() + " is not a tag section (" + *why + "): its tags are left out");
  }
  return tags;
}

}  // namespace

std::optional<std::string> ExportSavedGame(const std::string& name, SavedGame& out, const TagList& given,
                                           MoveAnnotator* annotator) {
  // A folder may lead to the game; the name rule holds for the game's own name.
  const size_t slash = name.rfind('/');
  const fs::path folder = slash == std::string::npos ? fs::path(".") : fs::path(name.substr(0, slash == 0 ? 1 : slash));
  const std::string gameName = slash == std::string::npos ? name : name.substr(slash + 1);
  if (auto why = CheckGameName(gameName)) return "bad game name \"" + gameName + "\": " + *why;
  // Files are named as the user named the folder: KINGS.GAM, games/KINGS.GAM.
  auto shown = [&](const fs::path& file) {
    return slash == std::string::npos ? file.filename().string() : (folder / file.filename()).string();
  };

  const std::string base = GameBase(gameName);
  out.folder = folder;
  out.base = base;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return folder.string() + ": no such folder";
  // A save of this game that was cut off is finished or undone first, as loading it does, so the
  // files read are one game.
  const SaveResult settled = SettleSaveOf(DosFolder(folder), {base + ".GAM", base + ".HBD"}, base);
  if (settled.code) {
    return shown(folder / UpperAscii(base)) + ": a save was cut off and cannot be finished or undone: " +
           (settled.reason.empty() ? "error " + std::to_string(settled.code) : settled.reason);
  }
  const auto gamFile = FindNoCase(folder, base + ".GAM");
  if (!gamFile) return shown(folder / (UpperAscii(base) + ".GAM")) + ": no such game file";
  // As the program opens them: a link is refused, not followed.
  if (!fs::is_regular_file(fs::symlink_status(*gamFile, ec))) return shown(*gamFile) + ": not a regular file";
  out.gamFile = *gamFile;
  // One byte more than a game file holds tells a longer file from a good one.
  errno = 0;
  const auto gam = ReadBytes(*gamFile, kGameFileBytes + 1);
  if (!gam) return shown(*gamFile) + ": cannot be read: " + Reason(errno);

  std::vector<std::string> warnings;
  std::vector<uint8_t> hbd;
  const auto hbdFile = FindNoCase(folder, base + ".HBD");
  const bool hbdPresent = hbdFile.has_value();
  if (hbdPresent && !fs::is_regular_file(fs::symlink_status(*hbdFile, ec)))
    return shown(*hbdFile) + ": not a regular file";
  if (hbdPresent) {
    out.hbdFile = *hbdFile;
    errno = 0;
    auto bytes = ReadBytes(*hbdFile, static_cast<size_t>(kLineFileMaxRecords) * kLineFileRecordBytes);
    if (!bytes) return shown(*hbdFile) + ": cannot be read: " + Reason(errno);
    hbd = std::move(*bytes);
  } else {
    warnings.push_back("no line file " + shown(folder / (UpperAscii(base) + ".HBD")) +
                       ": every line starts from the initial position");
  }

  auto game = std::make_unique<GameImage>();
  if (auto err = DecodeGame(*gam, hbd, hbdPresent, *game)) return shown(*gamFile) + " is not a good game: " + *err;

  NotesMap notes;
  TagList tags;
  if (const auto dir = FindNoCase(folder, base)) {
    if (fs::is_directory(*dir, ec)) {
      std::optional<std::vector<std::string>> names;
      notes = ReadNotes(*dir, warnings, &names);
      tags = KeptTags(*dir, names, warnings);
    } else {
      warnings.push_back("notes directory " + shown(*dir) + " is not a directory");
    }
  }

  for (const auto& tag : given) {
    auto it = std::find_if(tags.begin(), tags.end(), [&](const auto& t) { return t.first == tag.first; });
    if (it != tags.end()) {
      it->second = tag.second;
    } else {
      tags.push_back(tag);
    }
  }
  out.result = ExportPgn(*game, notes, tags, annotator);
  if (out.result.error) return name + ": " + *out.result.error;
  warnings.insert(warnings.end(), out.result.warnings.begin(), out.result.warnings.end());
  out.result.warnings = std::move(warnings);
  return std::nullopt;
}

}  // namespace chessrec::pgn
