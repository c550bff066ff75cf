#pragma once
// The importer's hand at the board: the program itself, headless, given the input a
// user would give it (drags, keys, the notes editor, the save). Every use the
// importer makes of the program's recorder goes through here.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/game_image.h"
#include "pgn/game_place.h"
#include "pgn/position.h"

namespace chessrec {
struct Program;
class DataCopies;
}

namespace chessrec::pgn {

// What the recorders of one run of imports share: the program's pictures, read by the first and
// taken as read by the others (a run is one stretch of work: its files are not looked at again).
struct RecorderRun {
  std::shared_ptr<DataCopies> dataFiles;
};

class ProgramHand {
 public:
  // A new game to be saved as name (a DOS name without extension); any file the program opens
  // meanwhile is looked for in folder.
  ProgramHand(const std::filesystem::path& folder, const std::string& name, RecorderRun* run = nullptr);
  ~ProgramHand();
  ProgramHand(const ProgramHand&) = delete;
  ProgramHand& operator=(const ProgramHand&) = delete;

  // Nullopt when the program has started; else why not (its pictures not found ...).
  std::optional<std::string> Start();

  // Line 0 starts from this board instead of the initial position, with this side to move, at
  // this move number and halfmove clock.
  void SetStartBoard(const StoredLineCells& cells, bool whiteToMove = true, int fullmove = 1, int halfmoveClock = 0);

  // The piece on from dragged to to and let go there; the promotion key is typed
  // when the program asks. The index of the node recorded, or -1 when refused.
  int Drop(int from, int to, char promotion);

  // Shows line's start and steps forward until node is the current node (node -1:
  // the start itself). False when the line does not lead there.
  bool GoTo(int line, int node);

  // Whether the position before the game's first move can be shown once line 0 has
  // moves, so a variation of that move can be started.
  static constexpr bool kBranchesAtGameStart = true;

  // A new line from the position shown (the key V); its number, or -1 when there is none free.
  int NewLine();

  // The notes of the position shown, a row of 16 characters a notes line: the file the notes
  // editor leaves when the rows are typed into it, made in one pass (typing takes a visit per
  // 100 rows, each scrolling past every row before it) and kept for Recorded.
  void WriteNotes(const std::vector<std::string>& rows);

  // What the save command would write for the game's name: its two files as the program encodes
  // them for a name with no game yet, and the files of its notes directory.
  RecordedGame Recorded() const;

  // The board the program shows is pos's.
  bool Shows(const Position& pos) const;
  int CurrentLine() const;
  int CurrentNode() const;
  int NodeNumber(int node) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace chessrec::pgn
