#pragma once
// A PGN game made into a chessrec game: its lines recorded by the program itself, in
// the order a user would play them, its comments as notes, its tags kept beside them.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/game_image.h"
#include "pgn/game_place.h"
#include "pgn/pgn_reader.h"
#include "pgn/position.h"

namespace chessrec::pgn {

struct RecorderRun;

constexpr int kMaxImportMoves = 1000;              // nodes 0..999
constexpr int kMaxImportVariations = 99;           // lines 1..99
constexpr size_t kMaxPgnBytes = size_t{64} << 20;  // a PGN file read whole

struct PlannedMove {
  ChessMove move;
  std::string san;  // as the file writes it
  int nodeNum = 0;
};

struct PlannedLine {
  int parent = 0;            // the line its branch move lies in
  int branchMove = -1;       // index of that move in the parent line; -1: the game's start
  int branchNodeNumber = 0;  // line 0: 1 when it starts with Black to move
  std::vector<PlannedMove> moves;
  std::vector<Position> after;  // the position after each move
};

struct ImportPlan {
  std::optional<StoredLineCells> startBoard;  // a set-up start; none: the initial position
  bool startWhiteToMove = true;               // of a set-up start
  int startFullmove = 1, startHalfmoveClock = 0;
  std::vector<PlannedLine> lines;                    // in the order they are recorded: line 0 first
  std::map<std::pair<int, int>, std::string> notes;  // (line, node number) -> text
  TagList tags;
  std::vector<std::string> warnings;
};

// Plays the game's moves and decides where each line, move and comment goes.
// number is the game's place in its file, for messages.
std::optional<std::string> PlanImport(const PgnGame& game, int number, ImportPlan& out);

// Records the plan with the program, for the name (a DOS name without an extension) in folder:
// the game's files as its save writes them, notes and tags with them.
std::optional<std::string> RecordPlan(const ImportPlan& plan, const std::filesystem::path& folder,
                                      const std::string& name, RecordedGame& out, RecorderRun* run = nullptr);

// The whole import: plan, record, then put the three parts in place together. Nothing is
// written into dir when it fails. The imports of one run share run.
std::optional<std::string> ImportGame(const PgnGame& game, int number, const std::filesystem::path& dir,
                                      const std::string& name, bool force, std::vector<std::string>& warnings,
                                      RecorderRun* run = nullptr);

}  // namespace chessrec::pgn
