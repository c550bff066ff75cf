#include "files/session.h"

#include "files/game_codec.h"
#include "record/game.h"

namespace chessrec {

namespace {
// The bytes of both files as a save would write them now, as one text.
std::string BothFilesBytes(const Game& game) {
  const GameFileBytes files = EncodeGame(game);
  std::string all(files.gam.begin(), files.gam.end());
  all.append(files.hbd.begin(), files.hbd.end());
  return all;
}

// Everything the files are made from is as it was: they would be the same.
bool SameRecord(const SavedRecord& saved, const Game& game) {
  return saved.nodes == game.nodes && saved.lines.highestLine == game.highestLine &&
         saved.lines.lineStarts == game.lineStarts && saved.lines.lineInfo == game.lineInfo;
}

// Another record may still give the same files.
bool SameFiles(const SavedRecord& saved, const Game& game) {
  auto before = std::make_unique<Game>();
  before->nodes = saved.nodes;
  static_cast<Lines&>(*before) = saved.lines;
  return BothFilesBytes(*before) == BothFilesBytes(game);
}
}  // namespace

void MarkSaved(Session& session, const Game& game) {
  session.savedRecord = std::make_shared<const SavedRecord>(SavedRecord{game.nodes, game});
  session.notesChanged = false;
  session.notesFolders.clear();
  session.savedTags = session.tags;
  session.tagsFileUnread = session.tagsFileUnread && session.tags.empty();
}

// Before the first game is set up there is nothing to keep.
bool Unsaved(const Session& session, const Game& game) {
  if (!session.savedRecord) return false;
  if (session.notesChanged || session.tags != session.savedTags) return true;
  return !SameRecord(*session.savedRecord, game) && !SameFiles(*session.savedRecord, game);
}

GivenFiles TagsToSave(const Session& session) {
  if (session.tagsFileUnread && session.tags.empty()) return {};
  if (session.tags.empty()) return {{kTagsFile, std::nullopt}};
  const std::string text = TagsText(session.tags);
  return {{kTagsFile, std::vector<uint8_t>(text.begin(), text.end())}};
}

}  // namespace chessrec
