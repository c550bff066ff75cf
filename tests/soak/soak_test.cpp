// A fixed set of random sessions through the whole program, checked after every step.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/engine_path.h"
#include "soak.h"

namespace chessrec {
namespace {

TEST(Soak, FixedSeedsKeepEveryInvariant) {
  // A folder of this run's own: soaks running side by side must not share their games.
  const auto work = std::filesystem::temp_directory_path() / ("chessrec-soak-test-" + std::to_string(::getpid()));
  soak::Result all;
  for (uint64_t seed : {1u, 2u, 3u, 5u, 8u, 13u, 21u, 34u, 56u, 90u}) {
    const soak::Result r = soak::RunSession(seed, 400, work, CHESSREC_SOAK_DATA_DIR);
    EXPECT_TRUE(r.ok) << "seed " << seed << ": " << r.failure << "\nreplay: " << r.script;
    all.checks += r.checks;
    all.moves += r.moves;
    all.drags += r.drags;
    all.loads += r.loads;
    all.variations += r.variations;
    all.branchTakeBacks += r.branchTakeBacks;
    all.emptyLines += r.emptyLines;
    all.notesFound += r.notesFound;
    all.typedMoves += r.typedMoves;
    all.typedRefusals += r.typedRefusals;
  }
  // The sessions reached the board, recorded moves, made variations inside lines, took back
  // moves that lines start after, saved lines without moves, came back to notes typed and typed
  // moves (some refused), so the checks had something to hold.
  EXPECT_GT(all.checks, 400);
  EXPECT_GT(all.moves, 20);
  EXPECT_GT(all.drags, 100);
  EXPECT_GT(all.loads, 3);
  EXPECT_GT(all.variations, 5);
  EXPECT_GT(all.branchTakeBacks, 0);
  EXPECT_GT(all.emptyLines, 3);
  EXPECT_GT(all.notesFound, 0);
  EXPECT_GT(all.typedMoves, 20);
  EXPECT_GT(all.typedRefusals, 3);
  std::error_code ec;
  std::filesystem::remove(work, ec);
}

// Sessions that turn the board now and then: drags and typed moves in the cells the turned board
// draws their squares in, and its picture checked against the upright drawing of the turned
// position.
TEST(Soak, TurnedBoardSeedsKeepEveryInvariant) {
  const auto work = std::filesystem::temp_directory_path() / ("chessrec-soak-turned-" + std::to_string(::getpid()));
  soak::Result all;
  for (uint64_t seed : {2u, 212u}) {
    const soak::Result r = soak::RunSession(seed, 2000, work, CHESSREC_SOAK_DATA_DIR, {.turnBoard = true});
    EXPECT_TRUE(r.ok) << "seed " << seed << ": " << r.failure << "\nreplay: " << r.script;
    all.turns += r.turns;
    all.turnedDrags += r.turnedDrags;
    all.turnedCastlings += r.turnedCastlings;
    all.turnedEnPassants += r.turnedEnPassants;
    all.turnedPromotions += r.turnedPromotions;
  }
  // The board was turned both ways many times, and the turned board had drags, a castling, an
  // en passant capture and a promotion to go wrong on.
  EXPECT_GT(all.turns, 10);
  EXPECT_GT(all.turnedDrags, 50);
  EXPECT_GT(all.turnedCastlings, 0);
  EXPECT_GT(all.turnedEnPassants, 0);
  EXPECT_GT(all.turnedPromotions, 0);
  std::error_code ec;
  std::filesystem::remove(work, ec);
}

// The session that found a take-back inside a line relinking the moves after it: a later run to
// the end replayed a move for the wrong side.
TEST(Soak, KeptSeedOfATakeBackInsideALine) {
  const auto work = std::filesystem::temp_directory_path() / ("chessrec-soak-kept-" + std::to_string(::getpid()));
  const soak::Result r = soak::RunSession(5104, 2000, work, CHESSREC_SOAK_DATA_DIR, {.typeMoves = false});
  EXPECT_TRUE(r.ok) << r.failure << "\nreplay: " << r.script;
  std::error_code ec;
  std::filesystem::remove(work, ec);
}

// Sessions that reach what a shorter one seldom does, each kept for the fault it finds when the
// program has it again.
TEST(Soak, KeptSeedsOfTheRecordAndTheNotes) {
  const auto work = std::filesystem::temp_directory_path() / ("chessrec-soak-kept-" + std::to_string(::getpid()));
  const struct {
    uint64_t seed;
    const char* fault;
  } kept[] = {
      {24, "a line's start found by the number of its branch move, not by its link, after that move is taken back"},
      {2, "a save after a load given up deleting the notes of the game"},
  };
  for (const auto& k : kept) {
    const soak::Result r = soak::RunSession(k.seed, 2000, work, CHESSREC_SOAK_DATA_DIR, {.typeMoves = false});
    EXPECT_TRUE(r.ok) << "seed " << k.seed << " (" << k.fault << "): " << r.failure << "\nreplay: " << r.script;
  }
  std::error_code ec;
  std::filesystem::remove(work, ec);
}

// Sessions where the close button comes right after a typed entry's Enter: the entry's moves are
// played whole first, so the save the close asks for keeps them.
TEST(Soak, CloseAfterATypedEntryKeepsItsMoves) {
  const auto work = std::filesystem::temp_directory_path() / ("chessrec-soak-close-" + std::to_string(::getpid()));
  long closes = 0;
  for (uint64_t seed : {2u, 6u, 14u, 59u}) {
    const soak::Result r = soak::RunSession(seed, 1000, work, CHESSREC_SOAK_DATA_DIR, {.closeInEntry = true});
    EXPECT_TRUE(r.ok) << "seed " << seed << ": " << r.failure << "\nreplay: " << r.script;
    closes += r.closesInEntry;
  }
  EXPECT_GE(closes, 4);
  std::error_code ec;
  std::filesystem::remove(work, ec);
}

// Sessions with the analysis form: moves, steps and line changes while the engine follows them,
// and the engine's line recorded by E's key and by a quick click on its row, each checked
// against the soak's model as typed moves are.
TEST(Soak, EngineLinesRecordedAsTheEngineGaveThem) {
  if (engine::FindEngine("").path.empty()) GTEST_SKIP() << "no UCI engine here";
  const auto work = std::filesystem::temp_directory_path() / ("chessrec-soak-engine-" + std::to_string(::getpid()));
  soak::Result all;
  for (uint64_t seed : {3u, 7u}) {
    const soak::Result r = soak::RunSession(seed, 1500, work, CHESSREC_SOAK_DATA_DIR, {.analyse = true});
    EXPECT_TRUE(r.ok) << "seed " << seed << ": " << r.failure << "\nreplay: " << r.script;
    all.analyses += r.analyses;
    all.engineLines += r.engineLines;
    all.engineMoves += r.engineMoves;
  }
  EXPECT_GT(all.analyses, 5);
  EXPECT_GT(all.engineLines, 5);
  EXPECT_GT(all.engineMoves, 30);
  std::error_code ec;
  std::filesystem::remove(work, ec);
}

}  // namespace
}  // namespace chessrec
