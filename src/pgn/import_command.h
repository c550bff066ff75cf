#pragma once
// chessrec-pgn --import FILE NAME [--game N] [--force], --import FILE --all [--force] and
// --list FILE: PGN games listed, and one or all of them made into saved games in the current
// directory.
#include <string>
#include <vector>

namespace chessrec::pgn {

// The command line asks to import or to list.
bool IsImportCommand(const std::vector<std::string>& args);
// Runs it; the exit status: 0 done, 1 refused (the message is on standard error), 2 a
// wrong command line (usage is shown then).
int ImportCommand(const std::vector<std::string>& args, const char* usage);

}  // namespace chessrec::pgn
