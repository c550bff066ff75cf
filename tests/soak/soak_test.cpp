// A fixed set of random sessions through the whole program, checked after every step.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "soak.h"

namespace chessrec {
namespace {

TEST(Soak, FixedSeedsKeepEveryInvariant) {
  // A folder of this run's own: soaks running side by side must not share their games.
  const auto work = std::filesystem::temp_directory_path() / ("chessrec-soak-test-" + std::to_string(::getpid()));
  long checks = 0, moves = 0, drags = 0, loads = 0;
  for (uint64_t seed : {1u, 2u, 3u, 5u, 8u, 13u, 21u, 34u}) {
    const soak::Result r = soak::RunSession(seed, 400, work, CHESSREC_SOAK_DATA_DIR);
    EXPECT_TRUE(r.ok) << "seed " << seed << ": " << r.failure << "\nreplay: " << r.script;
    checks += r.checks;
    moves += r.moves;
    drags += r.drags;
    loads += r.loads;
  }
  // The sessions reached the board and recorded moves, so the checks had something to hold.
  EXPECT_GT(checks, 400);
  EXPECT_GT(moves, 20);
  EXPECT_GT(drags, 100);
  EXPECT_GT(loads, 3);
  std::error_code ec;
  std::filesystem::remove(work, ec);
}

// The session that found a take-back inside a line relinking the moves after it: a later run to
// the end replayed a move for the wrong side.
TEST(Soak, KeptSeedOfATakeBackInsideALine) {
  const auto work = std::filesystem::temp_directory_path() / ("chessrec-soak-kept-" + std::to_string(::getpid()));
  const soak::Result r = soak::RunSession(5104, 2000, work, CHESSREC_SOAK_DATA_DIR);
  EXPECT_TRUE(r.ok) << r.failure << "\nreplay: " << r.script;
  std::error_code ec;
  std::filesystem::remove(work, ec);
}

}  // namespace
}  // namespace chessrec
