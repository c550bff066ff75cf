#pragma once
// The game as a file: its name, where it came from, and what was last saved.
#include <string>
#include <vector>

namespace chessrec {

struct Game;

struct Session {
  std::string gameName;
  // What was last saved or loaded (the bytes of both files), and whether a note was typed
  // since: the game is unsaved when either differs.
  std::string savedRecord;
  // The file base ("KEEP.") the game was last saved as or loaded from, "" for none: a save
  // there replaces no other game. gameName alone may come from the notes' question.
  std::string filesBase;
  bool notesChanged = false;
  // The folders notes were typed into since (as the notes name them): with the folder of
  // filesBase, where the game's notes are.
  std::vector<std::string> notesFolders;
};

// The game in memory is now what its files hold (a save, a load, a new game).
void MarkSaved(Session& session, const Game& game);
// Moves or notes changed since then.
bool Unsaved(const Session& session, const Game& game);

}  // namespace chessrec
