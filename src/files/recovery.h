#pragma once
// The recovery game that keeps an unsaved game when the program ends without the user's choice.
#include <algorithm>
#include <string>
#include <string_view>

namespace chessrec {
class Machine;
struct Game;
struct Session;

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

// Writes an unsaved game as NAME.GAM and NAME.HBD with its notes in the folder NAME, NAME the
// recovery game it was loaded from, else the first free recovery name, else the oldest (staged
// like any save), and says so on standard error.
void KeepUnsavedGame(Machine& m, Session& session, const Game& game);
}  // namespace chessrec
