#pragma once
// Notes kept for every shown position.
#include <string>
#include <vector>

namespace chessrec {
class Machine;
class RandomFile;
struct ErrorFlags;
struct Game;
struct PanelState;
struct Session;

constexpr int kNoteBytes = 16;
// A notes file grows by at most 100 lines a visit; a file claiming more records than this is
// shown up to here (the rest stays in the file untouched).
constexpr long kMaxNoteRecords = 30000;

// Lines from 1; element 0 is unused.
using NoteLines = std::vector<std::string>;

// The notes of the shown position, typed in the panel and written at once; the panel drawn
// again after.
void EditPositionNotes(Machine& m, Session& session, ErrorFlags& errors, PanelState& panel, const Game& game);

// The game name up to its first dot.
std::string NotesDirectory(const std::string& gameName);
// The folders whose notes a save into the folder target takes, the one whose file of a name
// wins last: the game's files' own, those typed into since, and target's own unless its game
// is replaced.
std::vector<std::string> NotesOfTheGame(const Session& session, const std::string& target, bool targetKept);
// DIR\TXTllnnn.DAT, the numbers padded with zeros (a wider number is written in full).
std::string NotesFileName(const std::string& gameName, int line, int nodeNum);
// The notes of an open file: at least 24 lines from the file (asterisks past its end and in
// records never written), then 100 blank ones. noteCount is the number of file lines.
void ReadNotes(Machine& m, ErrorFlags& errors, RandomFile& file, NoteLines& lines, int& noteCount);
}  // namespace chessrec
