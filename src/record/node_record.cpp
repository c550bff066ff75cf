/*
 * Move records are converted to and from a fixed 16-byte form, independent of the host's byte
 * order and struct padding. Both directions spell out the same offsets, so a change to one needs
 * the same change in the other.
 */
#include "record/node_record.h"

namespace chessrec {
namespace {
void Put16(uint8_t* p, int16_t v) {
  // Going through unsigned keeps the bit pattern of negative values: -1 is stored as FF FF, and
  // 1000 (0x03E8) as E8 03.
  auto u = static_cast<uint16_t>(v);
  p[0] = static_cast<uint8_t>(u & 0xFF);
  p[1] = static_cast<uint8_t>(u >> 8);
}
int16_t Get16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))); }
}  // namespace

void EncodeNode(const NodeRecord& n, uint8_t out[kNodeRecordBytes]) {
  Put16(out + 0, n.nodeNum);
  Put16(out + 2, n.lineNum);
  Put16(out + 4, n.fromSquare);
  Put16(out + 6, n.toSquare);
  out[8] = static_cast<uint8_t>(n.material.first());
  out[9] = static_cast<uint8_t>(n.material.second());
  out[10] = static_cast<uint8_t>(n.special.first());
  out[11] = static_cast<uint8_t>(n.special.second());
  Put16(out + 12, n.nextIndex);
  Put16(out + 14, n.prevIndex);
}

NodeRecord DecodeNode(const uint8_t in[kNodeRecordBytes]) {
  NodeRecord n;
  n.nodeNum = Get16(in + 0);
  n.lineNum = Get16(in + 2);
  n.fromSquare = Get16(in + 4);
  n.toSquare = Get16(in + 6);
  n.material = PieceCode(static_cast<char>(in[8]), static_cast<char>(in[9]));
  n.special = PieceCode(static_cast<char>(in[10]), static_cast<char>(in[11]));
  n.nextIndex = Get16(in + 12);
  n.prevIndex = Get16(in + 14);
  return n;
}

}  // namespace chessrec
