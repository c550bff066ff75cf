#pragma once
// The game as a file: its name, where it came from, and what was last saved.
#include <string>
#include <vector>

namespace chessrec {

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

}  // namespace chessrec
