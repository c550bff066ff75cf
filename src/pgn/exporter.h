#pragma once
// A checked game as PGN: line 0 as the main line, the other lines as variations
// where they can stand as one, else as games of their own; notes as comments.
#include <optional>
#include <string>
#include <vector>

#include "files/game_image.h"
#include "pgn/notes.h"
#include "pgn/pgn_reader.h"
#include "pgn/position.h"

namespace chessrec::pgn {

// Export lines stay below 80 printing characters; a longer word has a line of its own.
constexpr size_t kMaxLineLength = 79;

struct ExportResult {
  std::string pgn;
  std::vector<std::string> warnings;  // what could not be placed
  std::optional<std::string> error;   // why the annotator stopped; the PGN is then not whole
};

// What is written with one move of a line besides the move: a NAG, a comment, and a line of
// moves (SAN) played instead of it, as a variation before those the game records.
struct MoveNotes {
  std::string nag;
  std::string comment;
  std::vector<std::string> instead;
};

// Says what goes with each move as the PGN is written; an error ends the export.
class MoveAnnotator {
 public:
  virtual ~MoveAnnotator() = default;
  virtual std::optional<std::string> Annotate(const Position& before, const ChessMove& move, const Position& after,
                                              MoveNotes& notes) = 0;
};

// tags: the main game's tag pairs (kept by an import, or given); the seven-tag
// roster takes "?" where they say nothing.
ExportResult ExportPgn(const GameImage& game, const NotesMap& notes, const TagList& tags = {},
                       MoveAnnotator* annotator = nullptr);

}  // namespace chessrec::pgn
