#pragma once
// A checked game as PGN: line 0 as the main line, the other lines as variations
// where they can stand as one, else as games of their own; notes as comments.
#include <string>
#include <vector>

#include "files/game_image.h"
#include "pgn/notes.h"
#include "pgn/pgn_reader.h"

namespace chessrec::pgn {

// Export lines stay below 80 printing characters; a longer word has a line of its own.
constexpr size_t kMaxLineLength = 79;

struct ExportResult {
  std::string pgn;
  std::vector<std::string> warnings;  // what could not be placed
};

// tags: the main game's tag pairs (kept by an import, or given); the seven-tag
// roster takes "?" where they say nothing.
ExportResult ExportPgn(const GameImage& game, const NotesMap& notes, const TagList& tags = {});

}  // namespace chessrec::pgn
