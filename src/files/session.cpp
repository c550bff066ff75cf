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
}

// Before the first game is set up there is nothing to keep.
bool Unsaved(const Session& session, const Game& game) {
  return !session.savedRecord.empty() && (session.notesChanged || BothFilesBytes(game) != session.savedRecord);
}

}  // namespace chessrec
