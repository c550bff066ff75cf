#pragma once
// The game's two files as bytes, both ways: the node file (GAM) and the line file (HBD) made
// from the game in memory, and read back into a checked image of the game. Save, load, the
// recovery game and the PGN tool all go through here.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/game_image.h"
#include "files/line_table.h"

namespace chessrec {

struct Game;

// The most a load reads: one node record past the file's proper end shows a file too long;
// the cells of every line and the table of their starts.
constexpr long kNodeFileReadRecords = kNodeCount + 1;
constexpr long kLineFileCellRecords = long{kLineCount} * kLineCells;
constexpr long kLineFileMaxRecords = kLineFileCellRecords + long{kLineCount} * kLineTableFields + 2;

struct GameFileBytes {
  std::vector<uint8_t> gam;
  std::vector<uint8_t> hbd;
};

// The node file, then the line file: lines 0..highestLine, cells 11..88 each, then the table
// of their starts where the cells and the node file alone would not give the lines back (a
// line without a move, one whose branch move was taken back, a start with its own move
// number). Records of replacedLineFile (the line file a save writes over) past the game's own
// lines stay before the table, as far as lines go: a save never shortens the file's lines, and
// never grows a huge one beyond 100 lines.
GameFileBytes EncodeGame(const Game& game, std::span<const uint8_t> replacedLineFile = {});

// Reads the two files (hbdPresent false: there is no line file, every line starts from the
// initial position). A short message when the game is refused (out stays untouched then),
// nullopt when out holds the game.
std::optional<std::string> DecodeGame(std::span<const uint8_t> gam, std::span<const uint8_t> hbd, bool hbdPresent,
                                      GameImage& out);

// The record and the lines of game become those of the image: nodes, line starts and the
// lines' table, the board and the current node left for the load to set up.
void CopyImageIntoGame(const GameImage& image, Game& game);

}  // namespace chessrec
