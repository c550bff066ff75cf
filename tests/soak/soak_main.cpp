// chessrec-soak [SECONDS] [FIRST_SEED] [STEPS]: random sessions one seed after another until the
// time is up; a failure prints its seed and the script that replays it, and the status is 1.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/engine_path.h"
#include "soak.h"

// Calls RunSession with consecutive seeds and adds up what each session returns. A failing seed
// can be given back as FIRST_SEED to begin with the same session, but STEPS and the presence of an
// engine must match too: an input that takes part draws random numbers and so changes the session.
// Progress goes to stderr, failures and the totals to stdout.
int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 60;
  uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1000;
  const long steps = argc > 3 ? std::atol(argv[3]) : 2000;
  // The process id keeps runs going side by side out of each other's games. The folder is not
  // removed at the end, since a failed session leaves its replay script under it.
  const auto work = std::filesystem::temp_directory_path() / ("chessrec-soak-" + std::to_string(::getpid()));
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  long sessions = 0, totalSteps = 0, checks = 0;
  int failures = 0;
  // The analysis form and its engine's lines join the sessions where an engine is installed.
  const bool analyse = !chessrec::engine::FindEngine("").path.empty();
  if (!analyse) std::cerr << "no UCI engine found: the sessions leave out the analysis form\n";
  // The clock is read only between sessions: one session runs even when the time given is 0, and
  // the last may end well past it.
  do {
    std::cerr << "soak seed " << seed << '\n';
    // typeMoves is not named here and keeps its default, true.
    const auto r = chessrec::soak::RunSession(seed, steps, work, CHESSREC_SOAK_DATA_DIR,
                                              {.turnBoard = true, .closeInEntry = true, .analyse = analyse});
    ++sessions;
    totalSteps += r.steps;
    checks += r.checks;
    if (std::getenv("CHESSREC_SOAK_VERBOSE"))
      std::cerr << "  " << r.steps << " steps, " << r.checks << " checks, up to " << r.moves << " nodes in use, "
                << r.loads << " games walked (" << r.emptyLines << " lines without a move), " << r.notes
                << " notes screens checked (" << r.notesFound << " with notes), " << r.variations << " variations, "
                << r.branchTakeBacks << " branch moves taken back, " << r.kept << " games kept, " << r.typedMoves
                << " moves typed (" << r.typedRefusals << " entries stopped by a refusal), " << r.turns
                << " turns of the board, " << r.turnedDrags << " drags checked on the turned board (castling "
                << r.turnedCastlings << ", en passant " << r.turnedEnPassants << ", promotion " << r.turnedPromotions
                << " there), " << r.closesInEntry << " closes while a typed entry was played, " << r.analyses
                << " analysis forms opened, " << r.engineLines << " engine lines recorded (" << r.engineMoves
                << " moves)\n";
    if (!r.ok) {
      ++failures;
      std::cout << "FAIL seed " << seed << ": " << r.failure << "\n  replay: " << r.script << '\n';
    }
    ++seed;
  } while (std::chrono::steady_clock::now() < end);
  std::cout << sessions << " sessions, " << totalSteps << " steps, " << checks << " checks, " << failures
            << " failed\n";
  return failures ? 1 : 0;
}
