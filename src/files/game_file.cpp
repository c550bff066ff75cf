#include "files/game_file.h"

namespace chessrec {
void SaveGame(Program&) {}
void LoadGame(Program&) {}
std::string ReadFileName(Program&, int, int) { return {}; }
bool CheckFileName(const std::string&) { return false; }
}  // namespace chessrec
