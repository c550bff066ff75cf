#pragma once
// Squares of the 10 x 10 mailbox: rank * 10 + file, files and ranks 1..8 on the board.
#include <cstdint>
#include <string>

namespace chessrec {

using Square = int16_t;

constexpr int Rank(int s) { return s / 10; }
constexpr int File(int s) { return s % 10; }
constexpr int SquareOf(int file, int rank) { return 10 * rank + file; }
constexpr bool IsPlayingSquare(int s) { return s >= 11 && s <= 88 && File(s) >= 1 && File(s) <= 8; }
// Border cells 19, 20, 29, 30, ..., 79, 80 between the ranks.
constexpr bool IsBorderCell(int s) { return File(s) == 0 || File(s) == 9; }
// The square of the pawn an en passant capture from `from` to `to` takes: beside `from`, on
// the file of `to`.
constexpr int EnPassantVictim(int from, int to) { return SquareOf(File(to), Rank(from)); }

// Pixel origin of a square's cell on the board picture.
constexpr int SquareX(int s) { return 60 * (File(s) - 1); }
constexpr int SquareY(int s) { return 25 * (8 - Rank(s)); }
// The pixel a hand aims at: the middle of a square's cell.
constexpr int SquareCentreX(int s) { return SquareX(s) + 30; }
constexpr int SquareCentreY(int s) { return SquareY(s) + 12; }
// Square under a pixel.
constexpr int SquareAt(int x, int y) { return 10 * (8 - y / 25) + (x / 60 + 1); }
// The square the board seen from Black's side puts where the upright board puts s: file 9 - f,
// rank 9 - r. Border cells go to border cells, so a pixel beside the board still names none.
constexpr int TurnedSquare(int s) { return 99 - s; }

constexpr char FileLetter(int s) { return static_cast<char>('a' + File(s) - 1); }
constexpr char RankDigit(int s) { return static_cast<char>('0' + Rank(s)); }
// "e4".
inline std::string SquareName(int s) { return {FileLetter(s), RankDigit(s)}; }

}  // namespace chessrec
