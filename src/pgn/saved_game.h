#pragma once
// A saved game found by its name (a folder may lead to it), checked as loading does, and
// exported as PGN.
#include <filesystem>
#include <optional>
#include <string>

#include "pgn/exporter.h"

namespace chessrec::pgn {

struct SavedGame {
  std::filesystem::path folder;
  std::string base;  // the game's name without extension
  std::filesystem::path gamFile;
  std::optional<std::filesystem::path> hbdFile;  // none when the game has no line file
  ExportResult result;                           // warnings: all that was read but not placed
};

// nullopt when exported, else why not. Files are named as the name named the folder. The main
// game's tags are those an import kept beside the notes, with given set over them. An annotator
// says what goes with each move; its error is the export's.
std::optional<std::string> ExportSavedGame(const std::string& name, SavedGame& out, const TagList& given = {},
                                           MoveAnnotator* annotator = nullptr);

}  // namespace chessrec::pgn
