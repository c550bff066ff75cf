#pragma once
// A saved game as read from its node file and line file, checked before anything uses it (the
// codec, game_codec.h, reads it): the load and the PGN exporter take it.
#include <array>
#include <cstdint>

#include "chess/board.h"
#include "chess/piece_code.h"
#include "record/node_record.h"

namespace chessrec {

constexpr int kLineCells = 78;  // cells 11..88 of one line
constexpr int kFirstLineCell = 11;
constexpr int kLastLineCell = 88;
constexpr int kGameFileBytes = kNodeCount * kNodeRecordBytes;  // 16016
constexpr int kLineFileRecordBytes = 2;

using StoredLineCells = std::array<PieceCode, kLineCells>;

// What the node store tells about one line. The saved files hold neither the
// branch node number nor the parent line, so they are rebuilt from the links.
struct LineDerived {
  bool recorded = false;         // lines 0..highestLine
  int16_t branchNodeNumber = 0;  // nodeNum of the move after which the line starts
  int16_t parentLine = 0;        // lineNum of that move
  int16_t firstNode = -1;        // index of the line's first node, -1: no move yet
  int16_t branchNode = -1;       // index of the node the first move follows, -1: none
  int16_t fullmove = 1;          // line 0: the move number and halfmove clock at its start
  int16_t halfmoveClock = 0;
};

struct GameImage {
  NodeArray nodes{};
  std::array<StoredLineCells, kLineCount> lineCells{};  // cells 11..88 of lines 0..99
  int16_t highestLine = 0;
  std::array<LineDerived, kLineCount> lines{};

  PieceCode Cell(int line, int square) const { return lineCells[line][square - kFirstLineCell]; }
};

// Cells 11..88 of the initial position, borders included.
const StoredLineCells& InitialLineCells();

// A free node carries no meaning; everything else is a move (or node 0's placeholder).
constexpr bool NodeInUse(const NodeRecord& n) { return n.lineNum != -1; }

// Node 0 before the first move: nodeNum 0. It is no move.
constexpr bool IsPlaceholderNode(const NodeArray& nodes, int index) { return index == 0 && nodes[0].nodeNum == 0; }

// The special codes a recorded move may carry.
bool IsSpecialCode(PieceCode p);

}  // namespace chessrec
