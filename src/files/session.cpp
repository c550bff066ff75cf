#include "files/session.h"

#include "files/game_codec.h"

namespace chessrec {

namespace {
// The bytes of both files as a save would write them now, as one text.
std::string BothFilesBytes(const Game& game) {
  const GameFileBytes files = EncodeGame(game);
  std::string all(files.gam.begin(), files.gam.end());
  all.append(files.hbd.begin(), files.hbd.end());
  return all;
}
}  // namespace

void MarkSaved(Session& session, const Game& game) {
  session.savedRecord = BothFilesBytes(game);
  session.notesChanged = false;
  session.notesFolders.clear();
  session.savedTags = session.tags;
  session.tagsFileUnread = session.tagsFileUnread && session.tags.empty();
}

// Before the first game is set up there is nothing to keep.
bool Unsaved(const Session& session, const Game& game) {
  return !session.savedRecord.empty() &&
         (session.notesChanged || session.tags != session.savedTags || BothFilesBytes(game) != session.savedRecord);
}

GivenFiles TagsToSave(const Session& session) {
  if (session.tagsFileUnread && session.tags.empty()) return {};
  if (session.tags.empty()) return {{kTagsFile, std::nullopt}};
  const std::string text = TagsText(session.tags);
  return {{kTagsFile, std::vector<uint8_t>(text.begin(), text.end())}};
}

}  // namespace chessrec
