#pragma once
// Every table and variable of the system, created once at start and passed to the procedures.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "chess/board.h"
#include "display/picture_geometry.h"
#include "platform/checked_array.h"
#include "platform/image_buffer.h"
#include "platform/machine.h"
#include "record/node_record.h"

namespace chessrec {

constexpr int kMoveSlots = 28;
// Rows 11..89 (an origin square; 89 is the queen's working row), slots 1..28.
using MoveRow = CheckedArray<int16_t, 1, kMoveSlots>;
using MoveTable = CheckedArray<MoveRow, 11, 89>;
using NodeStore = CheckedArray<NodeRecord, 0, kNodeCount - 1>;

// The piece images, in the order of their pictures (picture_geometry.h).
enum PieceImage {
  kImgBP,
  kImgBR,
  kImgBN,
  kImgBB,
  kImgBQ,
  kImgBK,
  kImgWP,
  kImgWR,
  kImgWN,
  kImgWB,
  kImgWQ,
  kImgWK,
  kPieceImageCount
};

// What a block of panel text was last drawn from and the screen it left. Drawn again from the
// same values onto an unchanged screen, it would put back exactly what is there.
struct DrawnText {
  struct From {
    int16_t debugPanel = 0, line = 0, nodeNumber = 0;
    NodeRecord node{};
    bool operator==(const From&) const = default;
  };
  bool drawn = false;
  From from{};
  uint64_t screenVersion = 0;
  std::pair<int, int> cursor{1, 1};
};

struct Program {
  explicit Program(Machine& machine);

  Machine& m;

  // Start-up and the main loop.
  int16_t nodeDebugPanel = 0;
  std::string gameName;
  int16_t quitGame = 0;
  int16_t restartRequested = 0;
  int16_t settingUp = 0;

  // Flags raised by the run-time error handler.
  int16_t fileNotFoundFlag = 0;
  int16_t badFileNameFlag = 0;
  int16_t fileAccessFlag = 0;
  int16_t pathNotFoundFlag = 0;
  int16_t deviceUnavailableFlag = 0;
  bool inErrorHandler = false;
  // What is being written while a full disk must not end the program ("game", "note",
  // "listing"), or null, and what its loss is called ("saved", "printed").
  const char* writing = nullptr;
  const char* writingLost = "saved";

  // What was last saved or loaded (the bytes of both files), and whether a note was typed
  // since: the game is unsaved when either differs.
  std::string savedRecord;
  // The file base ("KEEP.") the game was last saved as or loaded from, "" for none: a save
  // there replaces no other game. gameName alone may come from the notes' question.
  std::string filesBase;
  bool notesChanged = false;
  // The folders notes were typed into since (as the notes name them): with the folder of
  // filesBase, where the game's notes are.
  std::vector<std::string> notesFolders;
  // The close question is on the screen.
  bool askingOnClose = false;

  // The position.
  Board board;
  Board shadowBoard;
  CheckedArray<LineCells, 0, kLineCount - 1> lineStarts;
  CheckedArray<LineInfo, 0, kLineCount - 1> lineInfo;
  int16_t currentLine = 0;
  int16_t highestLine = 0;
  int16_t whiteToMove = 0;

  // Move generation.
  MoveTable moveTable;
  // How many slots of each row are filled, so a target is appended without a search.
  CheckedArray<uint8_t, 11, 89> moveCount;
  int16_t movesStale = 0;
  int16_t movesGeneratedFor = 0;

  // The game record.
  NodeStore nodes;
  int16_t currentNode = 0;
  // The shown position is a line's start with no recorded move behind it (the game's start, or
  // a line whose branch move was taken back): node 0 only stands in as the current node.
  bool noMoveBehind = false;
  NodeRecord nodeCache{};
  PieceCode capturedPiece{};
  int16_t currentNodeNumber() const { return nodeCache.nodeNum; }
  int16_t currentNodeLine() const { return nodeCache.lineNum; }

  // Pictures.
  ImageBuffer boardImage{kScreenSaveBytes};
  std::array<ImageBuffer, kPieceImageCount> pieceImages;
  ImageBuffer markImage{kMarkPicture.capacity};

  // Text helpers.
  DrawnText panelDrawn;
  DrawnText statusRowsDrawn;
  int16_t savedCursorRow = 0;
  int16_t savedCursorCol = 0;

  // Mouse poll.
  int16_t lastMouseX = 0;
  int16_t lastMouseY = 0;

  // A panel click held down repeats its command as a held key repeats: the command of the row
  // pressed, and the time of day of its next repeat.
  std::string heldCommand;
  double repeatAt = 0;
};

}  // namespace chessrec
