#pragma once
// The game as a file: its name, where it came from, and what was last saved.
#include <memory>
#include <string>
#include <vector>

#include "files/game_tags.h"
#include "platform/dos_files.h"
#include "record/game_record.h"
#include "record/lines.h"

namespace chessrec {

struct Game;

// What the game's files are made from: the record's moves and the lines (the shown line aside).
struct SavedRecord {
  NodeStore nodes;
  Lines lines;
};

struct Session {
  std::string gameName;
  // What was last saved or loaded, none before the first game is set up, and whether a note was
  // typed since: the game is unsaved when its files would differ or a note was typed.
  std::shared_ptr<const SavedRecord> savedRecord;
  // The file base ("KEEP.") the game was last saved as or loaded from, "" for none: a save
  // there replaces no other game. gameName alone may come from the notes' question.
  std::string filesBase;
  bool notesChanged = false;
  // The folders notes were typed into since (as the notes name them): with the folder of
  // filesBase, where the game's notes are.
  std::vector<std::string> notesFolders;
  // The game's tags, and those its files hold: the game is unsaved when they differ too.
  TagList tags;
  TagList savedTags;
  // The game's tags file could not be read: it stays as it is until tags are typed.
  bool tagsFileUnread = false;
};

// The game in memory is now what its files hold (a save, a load, a new game).
void MarkSaved(Session& session, const Game& game);
// Moves, notes or tags changed since then.
bool Unsaved(const Session& session, const Game& game);
// The tags' file as a save writes it into the notes folder (left out when there are no tags).
GivenFiles TagsToSave(const Session& session);

}  // namespace chessrec
