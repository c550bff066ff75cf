#pragma once
// Random plausible sessions from a seed, run through the whole program with the system's
// invariants checked after every input step that leaves the pointer at rest.
#include <cstdint>
#include <filesystem>
#include <string>

namespace chessrec::soak {

struct Result {
  bool ok = true;
  std::string failure;           // what broke, with the step that broke it
  std::filesystem::path script;  // the steps up to the failure, as a script that replays it
  long steps = 0;                // input steps carried out
  long checks = 0;               // invariant checks made
  long moves = 0;                // nodes recorded over the session
  long drags = 0;                // drags checked against the soak's own rule
  long loads = 0;                // saved games loaded again and walked line by line
  long notes = 0;                // notes screens checked against what was typed there before
  // How far the sessions reached: moves inside a line that started a variation, take-backs of a
  // move other lines start after, lines without a move walked after a save or load, notes
  // screens that showed notes typed before, games kept for the close button.
  long variations = 0, branchTakeBacks = 0, emptyLines = 0, notesFound = 0, kept = 0;
  // Moves typed into the move entry that the model plays, and entries stopped by a move refused.
  long typedMoves = 0, typedRefusals = 0;
  // O pressed; drags checked on the turned board; castlings, en passant captures and promotions
  // made there, dragged or typed.
  long turns = 0, turnedDrags = 0, turnedCastlings = 0, turnedEnPassants = 0, turnedPromotions = 0;
  // The close button pressed while the moves of a typed entry were being played.
  long closesInEntry = 0;
  // The analysis form opened; engine lines recorded by E (by its key or its row) and their moves.
  long analyses = 0, engineLines = 0, engineMoves = 0;
};

// Inputs a session gives beyond those of its first seeds. A seed plays the session it played
// before an input was added while that input is left out: each one draws random numbers.
struct Inputs {
  bool typeMoves = true;      // moves typed into the move entry
  bool turnBoard = false;     // O, and the turned board dragged and checked
  bool closeInEntry = false;  // the close button right after a typed entry's Enter
  bool analyse = false;       // A, and the engine's line recorded by E; needs a UCI engine
};

// The depth the engine searches to in a session that analyses (the replay needs it too).
constexpr int kSoakEngineDepth = 8;

// A session of about `steps` input steps in a fresh folder under `work`. The folder is
// removed when the session passes; on a failure it keeps the replay script.
Result RunSession(uint64_t seed, long steps, const std::filesystem::path& work, const std::filesystem::path& dataFolder,
                  Inputs inputs = {});

}  // namespace chessrec::soak
