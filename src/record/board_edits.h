#pragma once
// What a move made, replayed or undone changed on the board, for the picture to show.
#include <array>
#include <cstdint>

#include "chess/board.h"

namespace chessrec {

// Why a move or a take-back is not recorded; the layer that talks to the user says it.
enum class Refusal : uint8_t { kNone, kRecordFull, kLinesFull, kNotLastMove };

struct SquareEdit {
  Square square = 0;
  PieceCode before{}, after{};
  bool operator==(const SquareEdit&) const = default;
};

// A piece's picture drawn over (or taken off) a square: pictures are drawn by exclusive or.
struct PictureToggle {
  Square square = 0;
  PieceCode code{};
  bool operator==(const PictureToggle&) const = default;
};

struct BoardEdits {
  static constexpr int kMost = 8;

  // The squares in the order they changed; a square may change more than once.
  std::array<SquareEdit, kMost> squares{};
  int count = 0;

  // First the picture of `slid` slides from `slideFrom` to `slideTo` and settles there; the codes
  // the two squares held before are what the slide reads. slideFrom 0: no slide.
  Square slideFrom = 0, slideTo = 0;
  PieceCode slid{}, slideFromWas{}, slideToWas{};
  // Then these pictures, in this order.
  std::array<PictureToggle, kMost> toggles{};
  int toggleCount = 0;
  // Then the picture's codes are the board's: on every square, or on those changed.
  bool wholeBoard = false;

  // The pawn on `promotionSquare` waits for the piece it becomes; nothing else is shown yet.
  // Stored: its node is recorded whole, and CompletePromotion gives it the piece; else nothing
  // is recorded yet, and the move is recorded again with the piece.
  PieceCode promotionAskedFor = kEmpty;
  Square promotionSquare = 0;
  bool promotionStored = false;
  Refusal refusal = Refusal::kNone;

  // Writes `code` on the board's square and keeps the change.
  void Set(Board& board, int square, PieceCode code);
  void Toggle(PieceCode code, int square);
  void Slide(const Board& board, PieceCode piece, int from, int to);
};

}  // namespace chessrec
