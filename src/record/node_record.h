#pragma once
// One move of the game record. The layout is also the game file's 16-byte record.
#include <array>
#include <cstdint>

#include "chess/piece_code.h"

namespace chessrec {

struct NodeRecord {
  int16_t nodeNum = 0;
  int16_t lineNum = 0;
  int16_t fromSquare = 0;
  int16_t toSquare = 0;
  PieceCode material{};
  PieceCode special{};
  int16_t nextIndex = 0;
  int16_t prevIndex = 0;

  bool operator==(const NodeRecord&) const = default;
};

constexpr int kNodeCount = 1001;   // indices 0..1000
constexpr int16_t kNoNext = 1000;  // nextIndex of the last move of a line
constexpr int16_t kNoPrev = -1;
constexpr int kNodeRecordBytes = 16;

using NodeArray = std::array<NodeRecord, kNodeCount>;

// Little-endian, field by field: never a raw copy of the struct.
void EncodeNode(const NodeRecord& n, uint8_t out[kNodeRecordBytes]);
NodeRecord DecodeNode(const uint8_t in[kNodeRecordBytes]);

}  // namespace chessrec
