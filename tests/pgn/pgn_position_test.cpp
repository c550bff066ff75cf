/*
 * Sets up chess positions from FEN text and checks what the position code says of them: whether a
 * recorded move is legal, its SAN, the reason for a refusal, and the FEN and castling rights after
 * play. Table tests pass FromFen's position and Node's record to ResolveRecordedMove, then compare
 * the resolved move's text or the reason. The move-count test walks trees of legal moves instead,
 * with Perft making and taking back moves on one position and one mailbox that must stay in step.
 * Along the way it checks the faster piece-by-piece queries against the full list of legal moves.
 */
#include "pgn/position.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "rules/move_rules.h"
#include "recorder.h"

namespace chessrec::pgn {
namespace {

using pgntest::Sq;

// A board, side, castling and en passant square from FEN text; test set-ups only.
Position FromFen(const std::string& fen) {
  // Squares are numbered rank times ten plus file, so a1 is 11 and h8 is 88, and a cell's index is
  // its square less 11. Starting from the initial line keeps the border cells as they belong; only
  // the playing squares are emptied.
  StoredLineCells cells = InitialLineCells();
  for (int sq = 11; sq <= 88; ++sq) {
    if (!IsBorderCell(sq)) cells[sq - 11] = kEmpty;
  }
  size_t i = 0;
  int rank = 8, file = 1;
  // Expects a complete FEN, because only the space after the board ends the loop. Ranks run from 8
  // down to 1: in "4k3" the digit moves file from 1 to 5, so the king lands on square 85, index
  // 74.
  for (; fen[i] != ' '; ++i) {
    const char c = fen[i];
    if (c == '/') {
      --rank;
      file = 1;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      file += c - '0';
    } else {
      const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      cells[rank * 10 + file - 11] = PieceCode(std::isupper(static_cast<unsigned char>(c)) ? 'W' : 'B', kind);
      ++file;
    }
  }
  Position pos = FromCells(cells, fen[i + 1] == 'w', 1);
  // i rests on the space after the board, so i + 1 is the side letter and i + 3 the first castling
  // letter. The two counters at the end of the FEN are not read; a text ending in "1 8" sets up
  // the same position as one ending in "0 1".
  const std::string rest = fen.substr(i + 3);
  const std::string rights = rest.substr(0, rest.find(' '));
  // Castling and en passant are set after FromCells, since the cells and the side to move do not
  // carry them. The order is White short, White long, Black short, Black long.
  pos.castling = {rights.find('K') != std::string::npos, rights.find('Q') != std::string::npos,
                  rights.find('k') != std::string::npos, rights.find('q') != std::string::npos};
  // Two characters are enough for a square such as "e3"; without one they are "- ", which leaves
  // epSquare as FromCells set it.
  const std::string ep = rest.substr(rest.find(' ') + 1, 2);
  if (ep[0] != '-') pos.epSquare = Sq(ep.c_str());
  return pos;
}

// Builds a recorded move from square names. The two letters of special go into the colour and kind
// places of a piece code: "RM" for a plain move, "CK" and "CQ" for castling, "EP" for en passant,
// and "P" plus a piece letter for promotion.
NodeRecord Node(const char* from, const char* to, const char* special = "RM") {
  return NodeRecord{1,
                    0,
                    static_cast<int16_t>(Sq(from)),
                    static_cast<int16_t>(Sq(to)),
                    kEmpty,
                    PieceCode(special[0], special[1]),
                    kNoNext,
                    -1};
}

struct SanCase {
  const char* name;
  const char* fen;
  const char* from;
  const char* to;
  const char* special;
  const char* san;
};

TEST(PgnPosition, SanOfLegalMoves) {
  // Disambiguation counts only rivals that may legally move. In the first case the c3 knight is
  // pinned by the b4 bishop, so "Ne2" suffices; without the bishop it becomes "Nge2". With queens
  // on a1, a3 and c1 all reaching b2, a1 shares its file with a3 and its rank with c1 and needs
  // both, while a3 needs only its rank and c1 only its file.
  const std::vector<SanCase> cases = {
      {"a pinned knight needs no disambiguation", "4k3/8/8/8/1b6/2N5/8/4K1N1 w - - 0 1", "g1", "e2", "RM", "Ne2"},
      {"two knights by file", "4k3/8/8/8/8/2N5/8/4K1N1 w - - 0 1", "g1", "e2", "RM", "Nge2"},
      {"three queens: file and rank", "4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a1", "b2", "RM", "Qa1b2"},
      {"three queens: rank", "4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a3", "b2", "RM", "Q3b2"},
      {"three queens: file", "4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "c1", "b2", "RM", "Qcb2"},
      {"rooks on one file by rank", "4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1", "a3", "RM", "R1a3"},
      {"promotion with check", "8/P7/8/8/8/8/8/k3K3 w - - 0 1", "a7", "a8", "PQ", "a8=Q+"},
      {"under-promotion", "8/P7/8/8/8/8/8/k3K3 w - - 0 1", "a7", "a8", "PN", "a8=N"},
      {"stalemate is no mate", "k7/8/1Q6/8/8/8/8/4K3 w - - 0 1", "b6", "c7", "RM", "Qc7"},
      {"mate by a rook", "k7/8/1K6/8/8/8/8/7R w - - 0 1", "h1", "h8", "RM", "Rh8#"},
      {"en passant with check", "8/8/8/8/4Pp2/8/3K4/7k b - e3 0 1", "f4", "e3", "EP", "fxe3+"},
      {"castling gives check", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1", "g1", "CK", "O-O+"},
      {"castling on the queen's side", "r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "e8", "c8", "CQ", "O-O-O"},
  };
  for (const SanCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Position pos = FromFen(c.fen);
    const Resolved r = ResolveRecordedMove(pos, Node(c.from, c.to, c.special));
    // A fatal check, because the next line dereferences the move.
    ASSERT_TRUE(r.move.has_value()) << r.why;
    EXPECT_EQ(San(pos, *r.move), c.san);
  }
}

// Holds a whole record rather than square names, so that a case can carry a square number outside
// the board.
struct IllegalCase {
  const char* name;
  const char* fen;
  NodeRecord node;
  const char* why;
};

TEST(PgnPosition, WhyARecordedMoveIsNotChess) {
  NodeRecord offBoard = Node("a1", "a2");
  // Square 10 lies just before a1, which is 11.
  offBoard.fromSquare = 10;
  // The reason must name the right obstacle. A knight on e3 covers f1, which the king crosses,
  // while one on e2 covers g1, where it lands. In the en passant case both pawns leave the fifth
  // rank at once, opening the h5 rook's line to the king on a5. Where the rook is absent and the
  // right is gone too, the absent rook is the reason expected.
  const std::vector<IllegalCase> cases = {
      {"a king left in check", "4k3/8/8/8/8/8/r7/4K3 w - - 0 1", Node("e1", "e2"), "it leaves the king in check"},
      {"ignoring a check", "4k3/8/8/8/8/8/8/r3K3 w - - 0 1", Node("e1", "f1"), "the king stays in check"},
      {"en passant uncovering the king", "8/8/8/KPp4r/8/8/8/7k w - c6 0 1", Node("b5", "c6", "EP"),
       "it leaves the king in check"},
      {"castling through check", "4k3/8/8/8/8/4n3/8/4K2R w K - 0 1", Node("e1", "g1", "CK"), "castling through check"},
      {"castling out of check", "4k3/8/8/8/8/8/2n5/R3K3 w Q - 0 1", Node("e1", "c1", "CQ"), "castling out of check"},
      {"castling into check", "4k3/8/8/8/8/8/4n3/4K2R w K - 0 1", Node("e1", "g1", "CK"), "castling into check"},
      {"castling through a piece", "4k3/8/8/8/8/8/8/RN2K3 w Q - 0 1", Node("e1", "c1", "CQ"),
       "castling through a piece"},
      {"castling without the rook", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", Node("e1", "g1", "CK"), "no rook stands on H 1"},
      {"castling after the rook has moved", "4k3/8/8/8/8/8/8/4K2R w - - 0 1", Node("e1", "g1", "CK"),
       "castling after the rook has moved"},
      {"a square off the board", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", offBoard, "a square off the board"},
      {"nothing to move", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", Node("d4", "d5"), "no piece stands on D 4"},
      {"the other side's piece", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", Node("e8", "e7"), "it is White's turn"},
      {"a knight moving like a bishop", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", Node("b1", "d3"), "a knight cannot move so"},
      {"taking its own piece", "4k3/8/8/8/8/8/8/RN2K3 w - - 0 1", Node("a1", "b1"), "it takes a piece of its own side"},
      {"a pawn on the last rank unpromoted", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", Node("a7", "a8"),
       "the pawn is not promoted"},
      {"a promotion short of the last rank", "4k3/8/P7/8/8/8/8/4K3 w - - 0 1", Node("a6", "a7", "PQ"),
       "only a pawn on the last rank is promoted"},
      {"castling recorded as a plain move", "4k3/8/8/8/8/8/8/4K2R w K - 0 1", Node("e1", "g1"),
       "it is recorded as \"RM\""},
      {"a plain capture recorded as en passant", "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", Node("e4", "d5", "EP"),
       "it is recorded as \"EP\""},
  };
  for (const IllegalCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Resolved r = ResolveRecordedMove(FromFen(c.fen), c.node);
    EXPECT_FALSE(r.move.has_value());
    EXPECT_EQ(r.why, c.why);
  }
}

TEST(PgnPosition, CastlingAfterTheKingHasMoved) {
  Position pos = FromFen("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
  // Both kings step out and back, so the pieces stand as at the start with White to move. Only the
  // history kept by Play can then refuse castling, and the reason must name the king, not the
  // rook.
  for (const auto& [from, to] : {std::pair{"e1", "f1"}, {"e8", "e7"}, {"f1", "e1"}, {"e7", "e8"}}) {
    const Resolved r = ResolveRecordedMove(pos, Node(from, to));
    ASSERT_TRUE(r.move.has_value()) << r.why;
    Play(pos, *r.move);
  }
  EXPECT_EQ(ResolveRecordedMove(pos, Node("e1", "g1", "CK")).why, "castling after the king has moved");
}

TEST(PgnPosition, RightsFollowTheRooks) {
  // The a8 rook taken on its square ends Black's long castling; White's rook
  // leaving h1 ends the short one.
  Position pos = FromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  for (const auto& [from, to] : {std::pair{"a1", "a8"}, {"e8", "f7"}, {"h1", "h2"}}) {
    Play(pos, *ResolveRecordedMove(pos, Node(from, to)).move);
  }
  // The king's step to f7 answers the check from a8 and gives up Black's short castling too, while
  // the a1 rook's departure ends White's long side. The capture resets the halfmove clock, the
  // next two moves bring it to 2, and Black's one move raises the move number to 2.
  EXPECT_EQ(Fen(pos), "R6r/5k2/8/8/8/8/7R/4K3 b - - 2 2");
}

TEST(PgnPosition, FenOfPositions) {
  EXPECT_EQ(Fen(Position::Standard()), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  Position pos = Position::Standard();
  Play(pos, *ResolveRecordedMove(pos, Node("e2", "e4")).move);
  // The en passant square is written after a double step even though no black pawn can take on e3.
  // The move number stays 1 until Black has moved.
  EXPECT_EQ(Fen(pos), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
}

// Includes the rights, king history, en passant square and counters, which the board alone cannot
// show and which taking a move back must restore.
bool Same(const Position& a, const Position& b) {
  return a.board == b.board && a.whiteToMove == b.whiteToMove && a.castling == b.castling &&
         a.kingMoved == b.kingMoved && a.epSquare == b.epSquare && a.halfmoveClock == b.halfmoveClock &&
         a.fullmove == b.fullmove;
}

// Squares alone do not identify a move: a pawn going from a7 to a8 has four promotions with the
// same from and to.
bool SameMove(const ChessMove& a, const ChessMove& b) {
  return a.from == b.from && a.to == b.to && a.promotion == b.promotion && a.castling == b.castling &&
         a.enPassant == b.enPassant;
}

// The node the recorder writes for a move.
NodeRecord NodeOf(const ChessMove& m) {
  char special[3] = "RM";
  // The last digit of a square is its file: castling to g1 (17) or g8 (87) gives 7, hence "CK"; c1
  // (13) gives 3, hence "CQ".
  if (m.castling) std::snprintf(special, sizeof special, "%s", m.to % 10 == 7 ? "CK" : "CQ");
  if (m.enPassant) std::snprintf(special, sizeof special, "EP");
  if (m.promotion) std::snprintf(special, sizeof special, "P%c", m.promotion);
  return NodeRecord{
      1,       0, static_cast<int16_t>(m.from), static_cast<int16_t>(m.to), kEmpty, PieceCode(special[0], special[1]),
      kNoNext, -1};
}

// What single pieces say of a position agrees with its list of all legal moves: each move's
// safety, the check, each recorded move, and the moves SAN tells each one apart from.
void ExpectPiecesAgreeWithList(const Position& pos, rules::Mailbox& box, const std::vector<ChessMove>& legal,
                               bool inCheck) {
  const rules::KingGuard guard(box, pos.whiteToMove);
  EXPECT_EQ(guard.inCheck(), inCheck) << Fen(pos);
  auto listed = [&](const ChessMove& m) {
    return std::any_of(legal.begin(), legal.end(), [&](const ChessMove& o) { return SameMove(o, m); });
  };
  std::vector<ChessMove> pseudo, scratch, rivals;
  rules::PseudoMoves(pos, box, pseudo);
  // Piece list 0 is White's and list 1 Black's.
  const int list = pos.whiteToMove ? 0 : 1;
  std::vector<ChessMove> moves, all, landing;
  for (int i = 0; i < box.pieceCount[list]; ++i) {
    const int from = box.pieces[list][static_cast<size_t>(i)];
    moves.clear();
    rules::PieceMoves(pos, box, from, moves);
    // Tries unreachable squares as well, where both lists must be empty. The comparison is
    // ordered, so PieceMovesTo must yield its moves in the same order as PieceMoves does.
    for (int to = 11; to <= 88; ++to) {
      if (!OnBoard(to)) continue;
      all.clear();
      std::copy_if(moves.begin(), moves.end(), std::back_inserter(all),
                   [to](const ChessMove& m) { return m.to == to; });
      landing.clear();
      rules::PieceMovesTo(pos, box, from, to, landing);
      EXPECT_TRUE(std::equal(all.begin(), all.end(), landing.begin(), landing.end(), SameMove))
          << Fen(pos) << " " << SquareText(from) << "-" << SquareText(to);
    }
  }
  // Checked both ways: a pseudo-legal move in the legal list must be called safe, and one absent
  // from it must not.
  for (const ChessMove& m : pseudo) {
    EXPECT_EQ(guard.Safe(box, m), listed(m)) << Fen(pos) << " " << SquareText(m.from) << "-" << SquareText(m.to);
  }
  for (const ChessMove& m : legal) {
    const auto found = rules::LegalRecordedMove(pos, box, guard, NodeOf(m), scratch);
    EXPECT_TRUE(found && SameMove(*found, m)) << Fen(pos) << " " << SquareText(m.from) << "-" << SquareText(m.to);
    rules::Rivals(pos, box, guard, m, scratch, rivals);
    // Rivals are legal moves of the same kind and colour of piece to the same square from another
    // one. Finding each expected rival and then comparing the sizes also catches extra ones. As
    // rivals is not cleared here, Rivals has to refill it for each move.
    size_t expected = 0;
    for (const ChessMove& o : legal) {
      if (o.to != m.to || o.from == m.from || pos.board[o.from] != pos.board[m.from]) continue;
      if (m.castling || pos.board[m.from].kind() == 'P') continue;  // SAN tells these apart otherwise
      EXPECT_TRUE(std::any_of(rivals.begin(), rivals.end(), [&](const ChessMove& r) { return SameMove(r, o); }));
      ++expected;
    }
    EXPECT_EQ(rivals.size(), expected) << Fen(pos) << " " << SquareText(m.from) << "-" << SquareText(m.to);
  }
}

// The leaves of the tree of legal moves to a depth, every move made and taken back on one
// position, which must come back as it was; the one-byte board carried along with it must
// stay the board of the position.
long Perft(Position& pos, rules::Mailbox& box, int depth) {
  std::vector<ChessMove> moves;
  bool inCheck = false;
  rules::LegalMoves(pos, box, moves, &inCheck);
  EXPECT_EQ(moves.size(), LegalMoves(pos).size());
  if (depth == 2) ExpectPiecesAgreeWithList(pos, box, moves, inCheck);
  if (depth == 1) return static_cast<long>(moves.size());
  long n = 0;
  for (const ChessMove& m : moves) {
    const Position before = pos;
    const rules::Mailbox boxBefore = box;
    // Make on the shared position and Play on a copy must reach the same result.
    const Undo undo = Make(pos, m);
    Position played = before;
    Play(played, m);
    EXPECT_TRUE(Same(pos, played)) << SquareText(m.from) << "-" << SquareText(m.to);
    // The mailbox is updated after Make, from the position already played, and compared with one
    // built afresh.
    box.Moved(pos, m);
    if (!(box == rules::Mailbox::Of(pos))) {
      ADD_FAILURE() << "the board carried along parts from the position: " << SquareText(m.from) << "-"
                    << SquareText(m.to);
      // Ends this branch at the first mismatch, since deeper results would only repeat it. The
      // failure is already recorded, so the -1 added to the caller's sum does no harm.
      return -1;
    }
    n += Perft(pos, box, depth - 1);
    // The mailbox is restored from its copy and the position through Unmake; both must be back
    // before the loop makes its next move.
    box = boxBefore;
    Unmake(pos, m, undo);
    if (!Same(pos, before)) {
      ADD_FAILURE() << "not taken back: " << SquareText(m.from) << "-" << SquareText(m.to);
      return -1;
    }
  }
  return n;
}

// The well-known counts of legal move sequences from positions rich in pins, checks, castling,
// en passant and promotions.
TEST(PgnPosition, LegalMovesCountAsInChess) {
  // Leaves count sequences of moves, not distinct positions: from the start there are 20, 400,
  // 8902 and then 197281 at depth 4.
  const struct {
    const char* fen;
    int depth;
    long leaves;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 197281},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4, 43238},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467},
      {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fen);
    Position pos = FromFen(c.fen);
    // Perft relies on the mailbox matching the position when it is called.
    rules::Mailbox box = rules::Mailbox::Of(pos);
    EXPECT_EQ(Perft(pos, box, c.depth), c.leaves);
  }
}

TEST(PgnPosition, BoardsThatAreNoChessPosition) {
  // In the last case the h1 queen attacks the king on e1 along an open rank although it is Black's
  // turn, so White would have left its king in check.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"8/8/8/8/8/8/8/4K3 w - - 0 1", "no black king"},
      {"4k3/8/8/8/8/8/8/8 w - - 0 1", "no white king"},
      {"4k2k/8/8/8/8/8/8/4K3 w - - 0 1", "more than one black king"},
      {"4k3/8/8/8/8/8/8/P3K3 w - - 0 1", "a pawn stands on A 1"},
      {"4k3/8/8/8/8/8/8/4K2q b - - 0 1", "White is in check with Black to move"},
  };
  for (const auto& [fen, why] : cases) {
    SCOPED_TRACE(fen);
    EXPECT_EQ(SetupProblem(FromFen(fen)), why);
  }
  EXPECT_EQ(SetupProblem(Position::Standard()), std::nullopt);
}

}  // namespace
}  // namespace chessrec::pgn
