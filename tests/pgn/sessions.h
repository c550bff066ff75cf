#pragma once
// Sessions at the board written once, played two ways: by the program's own procedures on a
// headless machine, and as a script for the whole program (mouse drags, keys, the notes editor).
#include <string>
#include <vector>

#include "chess/square.h"
#include "recorder.h"

namespace chessrec::pgntest {

// A step: a move "e2e4" (a promotion "c7d8=N"), a key "B", "T", "V", "up" or "down", or
// "note TEXT": notes typed at the shown position.
using Steps = std::vector<std::string>;

inline bool IsMove(const std::string& s) {
  return (s.size() == 4 || (s.size() == 6 && s[4] == '=')) && s[0] >= 'a' && s[0] <= 'h' && s[1] >= '1' && s[1] <= '8';
}

inline void Apply(Recorder& r, const Steps& steps) {
  for (const std::string& s : steps) {
    if (IsMove(s)) {
      r.Move(s.substr(0, 2).c_str(), s.substr(2, 2).c_str(), s.size() == 6 ? s[5] : 'Q');
    } else if (s == "B") {
      r.StepBack();
    } else if (s == "T") {
      r.TakeBack();
    } else if (s == "up") {
      r.LineUp();
    } else if (s == "down") {
      r.LineDown();
    } else if (s == "V") {
      RecordNewLine(r.prog());
    } else if (s.starts_with("note ")) {
      // The editor wraps at the 16th column.
      std::vector<std::string> rows;
      for (size_t at = 5; at < s.size(); at += 16) rows.push_back(s.substr(at, 16));
      r.Notes(rows);
    }
  }
}

// Pixel of the middle of a square ("e2") on the board screen.
inline std::string At(const std::string& sq) {
  const int square = SquareOf(sq[0] - 'a' + 1, sq[1] - '0');
  return std::to_string(SquareCentreX(square)) + " " + std::to_string(SquareCentreY(square));
}

// The same session for the real program: saved as NAME first, so that notes have a
// directory, and saved again at the end. The pointer rests over the panel between steps.
inline std::string Script(const Steps& steps, const std::string& name) {
  const std::string rest = "mouse 600 195\n";
  std::string script = "wait 3\n" + rest + "key S\ntype " + name + "\nkey enter\n";
  for (const std::string& s : steps) {
    if (IsMove(s)) {
      const std::string from = At(s.substr(0, 2)), to = At(s.substr(2, 2));
      script += "mouse " + from + "\nmouse " + from + " left\nmouse " + to + " left\nmouse " + to + "\n" + rest;
      if (s.size() == 6) script += std::string("key ") + s[5] + "\n";  // the promotion choice
    } else if (s.starts_with("note ")) {
      script += "mouse 100 100 right\nmouse 100 100\ntype " + s.substr(5) + "\nkey ctrl-Q\n" + rest;
    } else {
      script += "key " + s + "\n";
    }
  }
  return script + "key S\nkey enter\n";
}

// Castling both ways, notes before the first move and after one, a variation
// with one nested in it, and a line after the last move of its parent.
inline const Steps kOpenGame = {"note An open game",
                                "e2e4",
                                "e7e5",
                                "g1f3",
                                "b8c6",
                                "f1c4",
                                "f8c5",
                                "e1g1",
                                "note Castled early. Rook on f1",
                                "d7d6",
                                "d2d3",
                                "c8g4",
                                "b1c3",
                                "d8d7",
                                "c1e3",
                                "e8c8",
                                "B",
                                "B",
                                "B",
                                "B",
                                "B",
                                "B",
                                "B",
                                "B",
                                "B",  // back to 3. Bc4
                                "up",
                                "note Two knights",
                                "g8f6",
                                "d2d3",
                                "f8e7",
                                "B",
                                "B",
                                "up",
                                "f3g5",
                                "d7d5",
                                "e4d5",
                                "c6a5",
                                "up",
                                "c4b5",
                                "c7c6"};

// En passant by both sides, promotions with and without capture, to a knight and
// a queen, the two promotions of one pawn as main line and variation.
inline const Steps kPawns = {"e2e4",   "g8f6",   "e4e5", "d7d5", "e5d6", "f6e4",   "d6c7",  "e4d6",
                             "b1a3",   "b7b5",   "g2g3", "b5b4", "c2c4", "b4c3",   "h2h4",  "c3b2",
                             "c7d8=N", "b2a1=Q", "B",    "B",    "up",   "c7b8=R", "b2b1=Q"};

// Two knights for one square (by rank, then by file), two rooks by file.
inline const Steps kAmbiguity = {"b1c3", "e7e6", "c3e4", "d7d6", "e4g5", "g8f6", "g1f3", "b8d7", "e2e3",
                                 "f8e7", "f1e2", "e8g8", "e1g1", "d7b6", "d2d3", "b6d7", "d1d2", "c7c6",
                                 "b2b3", "d8c7", "c1b2", "f8e8", "f1d1", "a8b8", "a1b1"};

// A king walking into check inside a variation, and castling after the king
// had moved in the main line.
inline const Steps kIllegal = {
    "e2e4", "e7e5", "e1e2", "e8e7", "e2e1", "e7e8", "g1f3", "g8f6", "f1c4", "f8c5", "e1g1",
    "e8g8", "B",    "B",    "B",    "B",    "B",    "B",    "B",    "B",    "B",    "B",  // back to 1... e5
    "up",   "g1f3", "b8c6", "f1c4", "f8c5", "e1e2", "c5f2", "e2f2", "d8h4", "f2g3", "h4g5"};

// Back to the start before move 1, a new line there with V, and line 0 replaced by a move made
// at its start; notes at the start and a refused move on the way.
inline const Steps kFirstMove = {
    "e2e4", "e7e5", "B", "B", "note Before any move", "V", "d2d4", "d7d5", "e1e3", "down", "c2c4", "e7e5", "T", "g8f6"};

}  // namespace chessrec::pgntest
