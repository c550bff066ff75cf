#pragma once
// Exporting a recorded session in tests, and reading the text back apart.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "files/game_codec.h"
#include "pgn/exporter.h"
#include "pgn/notes.h"
#include "recorder.h"

namespace chessrec::pgntest {

// hbd: the line file, when not the recorder's own.
inline pgn::ExportResult Export(const Recorder& r, const std::vector<uint8_t>* hbd = nullptr) {
  auto game = std::make_unique<GameImage>();
  const auto err = DecodeGame(r.Gam(), hbd ? *hbd : r.Hbd(), true, *game);
  EXPECT_EQ(err, std::nullopt);
  pgn::NotesMap notes;
  for (const auto& [key, bytes] : r.notes()) {
    const std::span<const uint8_t> dat(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (auto text = pgn::NotesText(dat)) notes[key] = pgn::NoteFile{"TXT", *text};
  }
  return pgn::ExportPgn(*game, notes);
}

struct PgnGame {
  std::vector<std::string> tags;
  std::string movetext;  // its lines joined by blanks
};

// The games of an export, each split into its tags and its movetext.
inline std::vector<PgnGame> Games(const std::string& pgn) {
  std::vector<PgnGame> games;
  std::istringstream in(pgn);
  std::string line;
  bool inMoves = false;
  while (std::getline(in, line)) {
    if (line.empty()) {
      if (inMoves)
        inMoves = false;
      else if (!games.empty())
        inMoves = true;
      continue;
    }
    if (!inMoves && line[0] == '[') {
      if (games.empty() || !games.back().movetext.empty()) games.emplace_back();
      games.back().tags.push_back(line);
      continue;
    }
    inMoves = true;
    std::string& m = games.back().movetext;
    m += (m.empty() ? "" : " ") + line;
  }
  return games;
}

inline std::string Movetext(const Recorder& r, size_t game = 0) {
  const auto games = Games(Export(r).pgn);
  if (game >= games.size()) return "<no game " + std::to_string(game) + ">";
  return games[game].movetext;
}

}  // namespace chessrec::pgntest
