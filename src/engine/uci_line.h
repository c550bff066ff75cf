#pragma once
// One line an engine writes, read as the UCI protocol has it. Unknown words are passed over, as
// the protocol asks; a line that breaks off keeps what came before the break.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chessrec::engine {

enum class Bound { Exact, Lower, Upper };

// A score from the side to move: centipawns, or moves to mate (negative: it is mated).
struct Score {
  bool mate = false;
  int value = 0;
  Bound bound = Bound::Exact;

  bool operator==(const Score&) const = default;
};

struct UciInfo {
  std::optional<int> depth;
  std::optional<int> seldepth;
  std::optional<int> multipv;
  std::optional<Score> score;
  std::optional<long long> nodes;
  std::vector<std::string> pv;  // moves in coordinates: "e2e4", "e7e8q"
  std::string string;           // the rest of the line after "string", blanks kept
};

enum class UciKind { Empty, IdName, IdAuthor, UciOk, ReadyOk, Option, Info, BestMove, Unknown };

struct UciLine {
  UciKind kind = UciKind::Empty;
  std::string text;  // the name after "id name"
  UciInfo info;
  std::string bestMove;  // "(none)" or "0000" when the side to move has no move
  std::string ponder;
};

UciLine ReadUciLine(std::string_view line);

// Whether a word can be a move in coordinates: two squares and a promotion piece, or the null move.
bool IsCoordinateMove(std::string_view word);

}  // namespace chessrec::engine
