// PGN games imported, exported again and both files read by chessops: the same moves,
// the same variations in the same places and order, the same words of comments (a
// NAG is a word of its position's note; the notes are plain ASCII).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "pgn/note_wrap.h"
#include "pgn/pgn_reader.h"
#include "pgn_run.h"

namespace chessrec::pgntest {
namespace {

namespace fs = std::filesystem;

// One game of a chessops tree with its move numbers dropped (an import numbers from 1),
// the FEN cut to board and side, and each move's NAGs and comments made one comment.
std::string Folded(const std::string& tree, int game) {
  std::istringstream in(tree);
  std::string line, out;
  int current = 0;
  while (std::getline(in, line)) {
    if (line.starts_with("game ")) {
      current = std::stoi(line.substr(5));
      continue;
    }
    if (current != game) continue;
    if (line.starts_with("fen ")) {
      std::istringstream f(line.substr(4));
      std::string board, side;
      f >> board >> side;
      out += "fen " + board + " " + side + "\n";
      continue;
    }
    const size_t indent = line.find_first_not_of(' ');
    std::string rest = line.substr(indent);
    std::string head;
    std::vector<std::string> words;
    if (rest[0] != '{' && rest != "(" && rest != ")") {
      // "12. Nf3 $1 {text}" or "12... Nf6"
      const size_t dot = rest.find('.');
      const size_t space = rest.find(' ');
      head = rest.substr(dot, space - dot);
      size_t end = rest.find(' ', space + 1);
      head += " " + rest.substr(space + 1, end == std::string::npos ? std::string::npos : end - space - 1);
      rest = end == std::string::npos ? "" : rest.substr(end);
    } else if (rest[0] != '{') {
      head = rest;
      rest.clear();
    }
    std::istringstream w(rest);
    std::string word;
    while (w >> word) {
      if (word[0] == '$') {
        words.push_back(pgn::NagSymbol(std::stoi(word.substr(1))));
        continue;
      }
      if (word[0] == '{') word = word.substr(1);
      if (!word.empty() && word.back() == '}') word.pop_back();
      if (!word.empty()) words.push_back(pgn::PlainAscii(word));
    }
    std::string joined;
    for (const std::string& x : words) joined += (joined.empty() ? "" : " ") + x;
    out += std::string(indent, ' ') + head;
    if (!joined.empty()) out += (head.empty() ? "{" : " {") + joined + "}";
    out += "\n";
  }
  return out;
}

class ImportReadBack : public ScratchDir {};

TEST_F(ImportReadBack, ExportOfAnImportIsTheSameGame) {
  const struct {
    const char* file;
    int game;
  } cases[] = {
      {"nested.pgn", 1}, {"fen_start.pgn", 1}, {"annotated.pgn", 1}, {"long_1000.pgn", 1}, {"long_word.pgn", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    fs::copy_file(fs::path(CHESSREC_PGN_DATA_DIR) / c.file, dir_ / c.file, fs::copy_options::overwrite_existing);
    const RunResult in = Pgn({"--import", c.file, "game", "--game", std::to_string(c.game), "--force"});
    ASSERT_EQ(in.status, 0) << in.err;
    const RunResult out = Pgn({"game", "-o", "again.pgn"});
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.err, "");
    const std::string original = Folded(Chessops(c.file), c.game);
    ASSERT_NE(original, "");
    EXPECT_EQ(Folded(Chessops("again.pgn"), 1), original);
    // The export is itself a game the import takes back unchanged.
    ASSERT_EQ(Pgn({"--import", "again.pgn", "twice"}).status, 0);
    EXPECT_EQ(ReadText(dir_ / "TWICE.GAM"), ReadText(dir_ / "GAME.GAM"));
    EXPECT_EQ(ReadText(dir_ / "TWICE.HBD"), ReadText(dir_ / "GAME.HBD"));
    EXPECT_EQ(Pgn({"twice"}).out, ReadText(dir_ / "again.pgn"));
    fs::remove_all(dir_ / "TWICE");
    fs::remove(dir_ / "TWICE.GAM");
    fs::remove(dir_ / "TWICE.HBD");
  }
}

}  // namespace
}  // namespace chessrec::pgntest
