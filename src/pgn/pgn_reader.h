#pragma once
// Reading PGN text: the tag pairs and the movetext of every game, variations and
// comments kept as a tree. Moves stay text here; the importer plays them.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/game_tags.h"

namespace chessrec::pgn {

struct PgnVariation;

struct PgnMove {
  std::string san;                       // as written, without its ! ? marks
  int number = 0;                        // the move number written before it, 0: none
  int sourceLine = 0;                    // line of the file, for messages
  std::vector<std::string> after;        // NAG symbols and comments after it, in order
  std::vector<PgnVariation> variations;  // alternatives to this move, in order
};

struct PgnVariation {
  std::vector<std::string> before;  // comments before the first move
  std::vector<PgnMove> moves;
};

struct PgnGame {
  TagList tags;
  PgnVariation main;  // main.before holds the game comment
  std::string result = "*";
  int sourceLine = 0;  // where the game begins
  // Why the game could not be read (its place in the file and what stands there); none when it was.
  std::optional<std::string> damage;
  std::vector<std::string> warnings;  // what was read in spite of damage (a tag kept as text)

  std::optional<std::string> Tag(std::string_view name) const;
  int VariationCount() const;
};

// Far more than a game the record can hold; keeps a hostile file from deep recursion.
constexpr int kMaxNesting = 100;

struct PgnFile {
  std::vector<PgnGame> games;
};

// Every game of the text, or a message naming the game and line that cannot be read.
std::optional<std::string> ReadPgn(std::string_view text, PgnFile& out);

struct PgnReading {
  int lastGame = 0;          // reading stops after this game; 0: the whole text
  bool keepDamaged = false;  // a game that cannot be read keeps its place, with its damage
};
// As ReadPgn; with keepDamaged the reading goes on at the next tag line after a damaged game, and
// only a text that is no PGN at all is refused.
std::optional<std::string> ReadPgn(std::string_view text, PgnFile& out, const PgnReading& how);

// The usual symbol of a NAG: $1 "!", $2 "?" ...; "$n" for the others.
std::string NagSymbol(int nag);

}  // namespace chessrec::pgn
