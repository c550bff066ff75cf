// Reads the input as a PGN file and plans the import of every game in it: the reader,
// the SAN and FEN readers and the limits, without running the program.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pgn/importer.h"
#include "pgn/note_wrap.h"
#include "pgn/pgn_reader.h"

using namespace chessrec;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  pgn::PgnFile file;
  // Read on past damaged games, as --all reads: every game keeps its place, the strict reading
  // agrees up to the first damaged one.
  if (pgn::ReadPgn(text, file, {.keepDamaged = true})) return 0;
  pgn::PgnFile strict;
  const bool whole = !pgn::ReadPgn(text, strict);
  bool damaged = false;
  for (const pgn::PgnGame& game : file.games) damaged = damaged || game.damage.has_value();
  if (whole == damaged || (whole && strict.games.size() != file.games.size())) __builtin_trap();
  int number = 0;
  for (const pgn::PgnGame& game : file.games) {
    if (game.damage) {
      ++number;
      continue;
    }
    pgn::ImportPlan plan;
    if (pgn::PlanImport(game, ++number, plan)) continue;
    // Every planned line lies within the record's bounds.
    int moves = 0;
    for (const pgn::PlannedLine& line : plan.lines) moves += static_cast<int>(line.moves.size());
    if (moves > pgn::kMaxImportMoves || plan.lines.size() > 1 + pgn::kMaxImportVariations) __builtin_trap();
    for (const auto& [key, note] : plan.notes) {
      for (const std::string& row : pgn::WrapNoteRows(note)) {
        if (row.size() > 16) __builtin_trap();
        for (char c : row) {
          if (c < 32 || c > 126) __builtin_trap();
        }
      }
    }
  }
  return 0;
}
