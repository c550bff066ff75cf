#pragma once
// The game as its two files hold it, whether it has changed since it was last saved or loaded,
// and the recovery game that keeps it when the program ends without the user's choice.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace chessrec {
class Machine;
struct Program;

// The names of the recovery games, RECOVER and RECOVER1 .. RECOVER9; no game the user saves is
// given one, so an unsaved game never replaces one of the user's.
inline constexpr char kRecoveryName[] = "RECOVER";
inline constexpr int kRecoveryNames = 10;
inline std::string RecoveryName(int k) { return kRecoveryName + (k == 0 ? std::string() : std::to_string(k)); }
// base: a name without its extension, in any case.
inline bool IsRecoveryName(std::string_view base) {
  for (int k = 0; k < kRecoveryNames; ++k) {
    const std::string n = RecoveryName(k);
    if (base.size() == n.size() && std::equal(n.begin(), n.end(), base.begin(),
                                              [](char a, char b) { return a == (b >= 'a' && b <= 'z' ? b - 32 : b); }))
      return true;
  }
  return false;
}
// The recovery games there are: how many, the one written last (with a node file), and the one
// a new recovery game replaces when every name is taken ("" for none).
struct RecoveryGames {
  int count = 0;
  std::string newest, oldest;
};
RecoveryGames FindRecoveryGames(Machine& m);
// Where a recovery game's files are, as the user finds them: "RECOVER.GAM, RECOVER.HBD" and,
// when it has notes, ", notes RECOVER/".
std::string RecoveryFiles(Machine& m, const std::string& name);

std::vector<uint8_t> NodeFileBytes(const Program& p);
// Lines 0..highestLine, cells 11..88 each, then the table of their starts where the cells and
// the node file alone would not give the lines back (a line without a move, one whose branch
// move was taken back, a start with its own move number): else nothing more.
std::vector<uint8_t> LineFileBytes(const Program& p);
std::vector<uint8_t> LineCellBytes(const Program& p);
std::vector<uint8_t> LineTableBytes(const Program& p);

// The game in memory is now what its files hold (a save, a load, a new game).
void MarkSaved(Program& p);
// Moves or notes changed since then.
bool Unsaved(const Program& p);

// Writes an unsaved game as NAME.GAM and NAME.HBD with its notes in the folder NAME, NAME the
// recovery game it was loaded from, else the first free recovery name, else the oldest (staged
// like any save), and says so on standard error.
void KeepUnsavedGame(Program& p);
}  // namespace chessrec
