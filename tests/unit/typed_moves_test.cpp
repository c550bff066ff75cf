/*
 * Tests the splitting of typed text into move tokens and the reading of one token against a
 * position. Both run over tables, so a new case is a new row. For the reading, Placed sets up a
 * row's FEN placement, Read takes the token and the last move, and the answer comes back as one
 * string: the squares of the move, or the refusal. One comparison thus covers moves found and
 * moves refused alike, down to the wording of the reason.
 */
#include "chess/typed_moves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chess/board.h"

namespace chessrec {
namespace {

// The placement field alone, without side to move or castling rights; each row gives the side
// separately.
constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

// The board of a FEN placement field.
Position Placed(const std::string& placement, bool whiteToMove) {
  Position pos;
  // All hundred cells get a value here, those outside the playing squares marked as off the board,
  // so the loop below has just the pieces to write.
  for (int c = 0; c <= 99; ++c) pos.board[c] = IsPlayingSquare(c) ? kEmpty : kOffBoard;
  // A FEN placement starts at a8 and runs along each rank before going down to the next.
  int rank = 8, file = 1;
  for (char c : placement) {
    if (c == '/') {
      --rank;
      file = 1;
    } else if (c >= '1' && c <= '8') {
      // A digit is a run of empty squares, already set above, so moving the file on is enough: in
      // "3p4" the file goes from 1 to 4, the pawn lands on d, and the 4 carries the file past h.
      file += c - '0';
    } else {
      // The inner cast keeps toupper within the range it is defined for. A letter left unchanged
      // was upper case and so White's: 'N' stays 'N', while 'n' becomes kind 'N' for Black.
      const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      pos.board[SquareOf(file++, rank)] = PieceCode(c == kind ? 'W' : 'B', kind);
    }
  }
  // The flag holds -1 for true and 0 for false, so assigning the bool directly would store 1
  // instead.
  pos.whiteToMove = whiteToMove ? -1 : 0;
  pos.movesStale = -1;
  return pos;
}

// Needs a name of at least two characters and does not check it: "d7" gives file 4 and rank 7.
constexpr Square Sq(const char* name) { return static_cast<Square>(SquareOf(name[0] - 'a' + 1, name[1] - '0')); }

// "e2e4", "e7e8Q", or the reason.
std::string Read(const Position& pos, PlayedMove last, const std::string& token) {
  const TypedRead r = ReadTypedMove(pos, last, token);
  if (!r.found) return r.reason;
  std::string s = SquareName(r.move.from) + SquareName(r.move.to);
  // Zero means that the read move carries no promotion letter, so "axb8" gives "a7b8" and "axb8=Q"
  // gives "a7b8Q".
  if (r.move.promotion) s += r.move.promotion;
  return s;
}

TEST(TypedMoves, TokensLeaveOutNumbersResultsAndMarks) {
  // A number goes when a dot follows it, but the bare "12" stays a token, as does "foo": refusing
  // what is no move is left to the reading. Text holding just results gives an empty list.
  const struct {
    const char* text;
    std::vector<std::string> tokens;
  } cases[] = {
      {"1. e4 e5 2. Nf3 Nc6", {"e4", "e5", "Nf3", "Nc6"}},
      {"12.e4 12...exd5", {"e4", "exd5"}},
      {"  Qh5+  Qxf7#  1-0", {"Qh5", "Qxf7"}},
      {"e4! e5? Nf3!? Nc6?! Bb5!! a6?? $1 $14", {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6"}},
      {"0-1 1/2-1/2 * 1-0", {}},
      {"exd6e.p. 3...", {"exd6"}},
      {"\tO-O\tO-O-O+ 0-0 ", {"O-O", "O-O-O", "0-0"}},
      {"12 foo", {"12", "foo"}},
  };
  for (const auto& c : cases) EXPECT_EQ(MoveTokens(c.text), c.tokens) << c.text;
}

// In the rows with a rook on e7 the knight on e2 is pinned to its king. "Nd4" therefore means the
// knight on b3, yet "Ned4" still gives e2d4: the pin settles which piece is meant and does not
// refuse a move that names the piece.
TEST(TypedMoves, ReadAgainstThePosition) {
  const struct {
    const char* placement;
    bool white;
    // The move just played by the other side, which en passant depends on: after d7 to d5 "exd6"
    // is e5d6, after d6 to d5 it is refused.
    PlayedMove last;
    const char* token;
    // The string expected from Read; a refusal begins with the token as it was typed.
    const char* read;
  } cases[] = {
      // SAN, lower-case pieces, coordinates.
      {kStart, true, {}, "e4", "e2e4"},
      {kStart, true, {}, "Nf3", "g1f3"},
      {kStart, true, {}, "nf3", "g1f3"},
      {kStart, true, {}, "e2e4", "e2e4"},
      {kStart, true, {}, "g1-f3", "g1f3"},
      {kStart, false, {}, "Nc6", "b8c6"},
      {"4k3/8/8/3p4/4P3/8/8/4K3", true, {}, "exd5", "e4d5"},
      {"4k3/8/8/3p4/4P3/8/8/4K3", true, {}, "ed5", "e4d5"},
      // Disambiguation by file and by rank; a pinned knight is never meant.
      {"4k3/8/8/8/8/8/3P4/RN1QKBNR", true, {}, "Nbd2", "Nbd2: no knight move there"},
      {"4k3/8/8/8/8/8/8/2N1K1N1", true, {}, "Ne2", "Ne2: two knights can go there"},
      {"4k3/8/8/8/8/8/8/2N1K1N1", true, {}, "Nge2", "g1e2"},
      {"4k3/8/8/8/8/8/8/2N1K1N1", true, {}, "Ncd3", "c1d3"},
      {"4k3/8/8/8/8/8/8/R3K2R", true, {}, "R1e2", "R1e2: no rook move there"},
      {"4k3/8/8/8/8/R7/8/R3K3", true, {}, "Ra2", "Ra2: two rooks can go there"},
      {"4k3/8/8/8/8/R7/8/R3K3", true, {}, "R1a2", "a1a2"},
      {"4k3/8/8/8/8/R7/8/R3K3", true, {}, "R3a2", "a3a2"},
      {"4k3/4r3/8/8/8/1N6/4N3/4K3", true, {}, "Nd4", "b3d4"},
      {"4k3/4r3/8/8/8/1N6/4N3/4K3", true, {}, "Ned4", "e2d4"},
      {"4k3/8/8/8/8/2N1N3/8/4K3", true, {}, "Nd5", "Nd5: two knights can go there"},
      {"4k3/8/8/8/8/2N1N3/8/4K3", true, {}, "Ncd5", "c3d5"},
      // b is a file before it is a bishop.
      {"4k3/8/8/8/8/2n5/1P6/2B1K3", true, {}, "bxc3", "b2c3"},
      {"4k3/8/8/8/8/2n5/8/B3K3", true, {}, "bxc3", "a1c3"},
      {"4k3/8/8/8/8/2n5/8/4K3", true, {}, "bxc3", "bxc3: no bishop move there"},
      {"4k3/8/8/8/8/3n4/8/4KB2", true, {}, "bxd3", "f1d3"},
      {"4k3/8/8/8/8/8/8/4KB2", true, {}, "bb5", "f1b5"},
      {"4k3/8/8/8/8/8/1P6/4K3", true, {}, "b4", "b2b4"},
      // Castling both ways, as letters or digits; the rook must stand there.
      {"r3k2r/8/8/8/8/8/8/R3K2R", true, {}, "O-O", "e1g1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R", true, {}, "0-0-0", "e1c1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R", false, {}, "o-o", "e8g8"},
      {"r3k2r/8/8/8/8/8/8/R3K1NR", true, {}, "O-O", "O-O: no castling there"},
      {"4k3/8/8/8/8/8/8/R3K3", true, {}, "O-O", "O-O: no castling there"},
      // En passant only right after the double step.
      {"4k3/8/8/3pP3/8/8/8/4K3", true, {Sq("d7"), Sq("d5")}, "exd6", "e5d6"},
      {"4k3/8/8/3pP3/8/8/8/4K3", true, {Sq("d6"), Sq("d5")}, "exd6", "exd6: no pawn move there"},
      {"4k3/8/8/8/3pP3/8/8/4K3", false, {Sq("e2"), Sq("e4")}, "dxe3", "d4e3"},
      // Promotions, with and without the letter.
      {"1r2k3/P7/8/8/8/8/8/4K3", true, {}, "axb8=Q", "a7b8Q"},
      {"1r2k3/P7/8/8/8/8/8/4K3", true, {}, "axb8n", "a7b8N"},
      {"1r2k3/P7/8/8/8/8/8/4K3", true, {}, "axb8", "a7b8"},
      {"4k3/P7/8/8/8/8/8/4K3", true, {}, "a8Q", "a7a8Q"},
      {"4k3/P7/8/8/8/8/8/4K3", true, {}, "a7a8r", "a7a8R"},
      {"4k3/8/8/8/8/8/8/4K2p", false, {}, "h1=N", "h1=N: no pawn move there"},
      {"4k3/8/8/8/8/8/7p/4K3", false, {}, "h1=N", "h2h1N"},
      {kStart, true, {}, "e4=Q", "e4=Q: no promotion there"},
      // Refusals: no such piece move, the wrong side's piece, no move at all.
      {kStart, true, {}, "Ke3", "Ke3: no king move there"},
      {kStart, true, {}, "e5", "e5: no pawn move there"},
      {kStart, true, {}, "e7e5", "e7e5: no white piece on e7"},
      {kStart, true, {}, "e3e4", "e3e4: no white piece on e3"},
      {kStart, true, {}, "e2e5", "e2e5: no pawn move there"},
      {kStart, true, {}, "Nd2", "Nd2: no knight move there"},
      {kStart, true, {}, "hello", "hello: not a move"},
      {kStart, true, {}, "12", "12: not a move"},
      {kStart, true, {}, "Zf3", "Zf3: not a move"},
      {kStart, true, {}, "e9", "e9: not a move"},
  };
  // Tokens such as "O-O" and "bxc3" recur, so a failure prints the placement as well.
  for (const auto& c : cases)
    EXPECT_EQ(Read(Placed(c.placement, c.white), c.last, c.token), c.read) << c.placement << " " << c.token;
}

}  // namespace
}  // namespace chessrec
