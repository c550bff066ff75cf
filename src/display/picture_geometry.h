#pragma once
// The pictures the program loads: file name, piece code, where on a square they are drawn and
// the buffer they are loaded into. Shared with the picture tool, which makes them to fit.
#include <array>
#include <cstddef>
#include <string_view>

#include "chess/piece_code.h"

namespace chessrec {

struct PictureGeometry {
  std::string_view name;  // the file is name + ".grh"
  PieceCode code;         // none for the board and the mark
  int dx, dy;             // offset from the square's top-left corner
  std::size_t capacity;
};

// The board picture's buffer also saves the screen under the panel and the help text.
constexpr std::size_t kScreenSaveBytes = 16180;

// The board, the twelve pieces in the order of their image buffers, and the target mark.
inline constexpr std::array<PictureGeometry, 14> kPictures{{
    {"board", {}, 0, 0, kScreenSaveBytes},
    {"bpawn", "BP", 19, 0, 656},
    {"brook", "BR", 20, 0, 656},
    {"bknight", "BN", 10, 0, 1136},
    {"bbishop", "BB", 20, 1, 656},
    {"bqueen", "BQ", 0, 0, 1136},
    {"bking", "BK", 0, 0, 1136},
    {"wpawn", "WP", 19, 0, 656},
    {"wrook", "WR", 20, 0, 656},
    {"wknight", "WN", 10, 0, 1136},
    {"wbishop", "WB", 20, 1, 656},
    {"wqueen", "WQ", 0, 0, 1136},
    {"wking", "WK", 0, 0, 1136},
    {"xfig", {}, 10, -5, 656},
}};

inline constexpr const PictureGeometry& kBoardPicture = kPictures.front();
inline constexpr const PictureGeometry& kMarkPicture = kPictures.back();
constexpr const PictureGeometry& PiecePicture(int image) { return kPictures[static_cast<std::size_t>(image) + 1]; }

}  // namespace chessrec
