#pragma once
// The rules of chess as players know them. The recorder's own move generation never tests
// check: these tell a recorded move's SAN, its check or mate, and whether the game is over.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/piece_code.h"
#include "record/node_record.h"

namespace chessrec::rules {

struct ChessMove {
  int from = 0;
  int to = 0;
  char promotion = 0;  // 'Q', 'R', 'B', 'N' or 0
  bool castling = false;
  bool enPassant = false;
};

struct Position {
  std::array<PieceCode, 100> board{};  // cells as the recorder numbers them
  bool whiteToMove = true;
  // Castling rights: [0] White king's side, [1] White queen's side, [2], [3] Black.
  std::array<bool, 4> castling{};
  std::array<bool, 2> kingMoved{};  // only to say why a castling is refused
  int epSquare = 0;                 // square behind a pawn that just moved two, 0: none
  int halfmoveClock = 0;
  int fullmove = 1;

  // A stored board with nothing known of its history: castling is allowed
  // wherever king and rook stand on their home squares.
  static Position FromBoard(const Board& board, bool whiteToMove, int fullmove);
  static Position Standard();

  bool SameBoard(const Position& other) const;
  bool operator==(const Position&) const = default;
};

constexpr bool OnBoard(int sq) { return sq >= 11 && sq <= 88 && sq % 10 >= 1 && sq % 10 <= 8; }

// Why a board is no position of chess (kings, pawns on the edge ranks, the side
// not to move in check); nullopt when it is one.
std::optional<std::string> SetupProblem(const Position& pos);

bool InCheck(const Position& pos, bool white);
std::vector<ChessMove> LegalMoves(const Position& pos);
// The same into a list kept by the caller (cleared first), so a replay allocates once; and
// whether the side to move is in check.
void LegalMoves(const Position& pos, std::vector<ChessMove>& out);
void LegalMoves(const Position& pos, std::vector<ChessMove>& out, bool* inCheck);
void Play(Position& pos, const ChessMove& m);

// What Make changed, for Unmake to put back.
struct Undo {
  PieceCode moved{}, captured{};   // on the origin and the target square
  PieceCode passed{};              // beside the target: the pawn taken en passant
  PieceCode rookFrom{}, rookTo{};  // the rook's squares of a castling
  std::array<bool, 4> castling{};
  std::array<bool, 2> kingMoved{};
  int epSquare = 0;
  int halfmoveClock = 0;
  int fullmove = 1;
};
// Play, keeping what Unmake needs to take the move back exactly.
Undo Make(Position& pos, const ChessMove& m);
void Unmake(Position& pos, const ChessMove& m, const Undo& undo);

// SAN with disambiguation, promotion and the check or mate sign. m must be legal.
std::string San(const Position& pos, const ChessMove& m);
// The same without the sign, disambiguated among legal, the legal moves of pos.
std::string San(const Position& pos, const ChessMove& m, const std::vector<ChessMove>& legal);
// The sign a move earns that led to after, whose legal moves are legalAfter: "#", "+" or "".
const char* CheckSign(const Position& after, const std::vector<ChessMove>& legalAfter);
std::string Fen(const Position& pos);

// The recorder's square text: "E 2".
std::string SquareText(int sq);

struct Resolved {
  std::optional<ChessMove> move;
  std::string why;  // when the move is not legal in chess
};
// The chess move a recorded node stands for, or why it is not a legal one.
Resolved ResolveRecordedMove(const Position& pos, const NodeRecord& node);
// The same with legal, the legal moves of pos, found before.
Resolved ResolveRecordedMove(const Position& pos, const NodeRecord& node, const std::vector<ChessMove>& legal);

}  // namespace chessrec::rules
