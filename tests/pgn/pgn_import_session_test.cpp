// Imported games in the real program under a script: loaded with G and stepped through,
// they look as the same moves dragged at the board look; their notes open where the
// comments stood. And games played at the board, exported and imported again, are the
// same files.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pgn/notes.h"
#include "pgn_run.h"
#include "recorder.h"
#include "sessions.h"

namespace chessrec::pgntest {
namespace {

namespace fs = std::filesystem;

// Moves the pointer to x 600, right of the 480 columns that BoardPixels keeps, so that it cannot
// make two shots differ.
const std::string kRest = "mouse 600 195\n";

// The pixels of the board area (x 0..479) of a shot.
std::vector<uint8_t> BoardPixels(const fs::path& file) {
  // libpng's simplified reader needs the structure zeroed and its version set before the first
  // call. A failed read returns an empty vector, so callers must check for that: two failures
  // would otherwise compare as equal boards.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.string().c_str())) return {};
  // Grey takes one byte for each pixel, so a row is exactly image.width bytes long, and the row
  // arithmetic below depends on it.
  image.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  std::vector<uint8_t> board;
  for (size_t y = 0; y < image.height; ++y) {
    const auto row = pixels.begin() + static_cast<long>(y * image.width);
    board.insert(board.end(), row, row + 480);
  }
  return board;
}

class ImportedInTheProgram : public ScratchDir {
 protected:
  // Each run overwrites run.script in the scratch folder, while saved games and shots stay there
  // for the next run of the same test.
  RunResult RunScript(const std::string& script) const {
    const std::vector<uint8_t> bytes(script.begin(), script.end());
    Recorder::Write(dir_ / "run.script", bytes);
    return Command(CHESSREC_EXE, {"--script", "run.script"});
  }

  // A failed ASSERT leaves only this helper, not the test that called it. The force option lets a
  // name be imported again without a refusal.
  void Import(const std::string& file, const std::string& name) const {
    fs::copy_file(fs::path(CHESSREC_PGN_DATA_DIR) / file, dir_ / file, fs::copy_options::overwrite_existing);
    const RunResult run = Pgn({"--import", file, name, "--force"});
    ASSERT_EQ(run.status, 0) << run.err;
  }

  // The game loaded, then the keys given, one step each.
  static std::string Loaded(const std::string& name, const std::vector<std::string>& keys) {
    // G asks for the game's name, which is then typed and confirmed. The keys that follow start
    // from the position after the first move, because a load already shows that move made.
    std::string script = "wait 3\n" + kRest + "key G\ntype " + name + "\nkey enter\n";
    for (const std::string& k : keys) script += "key " + k + "\n";
    return script;
  }
};

std::vector<std::string> Repeat(const std::string& key, int times) { return std::vector<std::string>(times, key); }

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(ImportedInTheProgram, SteppedThroughItLooksAsTheSameMovesDragged) {
  Import("nested.pgn", "nested");
  Import("annotated.pgn", "immortal");
  Import("long_1000.pgn", "long");
  const Steps sicilian = {"e2e4", "c7c5", "g1f3", "d7d6", "d2d4", "c5d4", "f3d4", "g8f6", "b1c3", "a7a6"};
  // The first 14 half moves are kept apart because two cases share them: the game goes on with 8.
  // Nh4, and its variation with 8. Rg1.
  const Steps immortal8 = {"e2e4", "e7e5", "f2f4", "e5f4", "f1c4", "d8h4", "e1f1",
                           "b7b5", "c4b5", "g8f6", "g1f3", "h4h6", "d2d3", "f6h5"};
  Steps immortal = immortal8;
  for (const char* m : {"f3h4", "h6g5", "h4f5", "c7c6", "g2g4", "h5f6", "h1g1", "c6b5", "h2h4", "g5g6", "h4h5",
                        "g6g5", "d1f3", "f6g8", "c1f4", "g5f6", "b1c3", "f8c5", "c3d5", "f6b2", "f4d6", "c5g1",
                        "e4e5", "b2a1", "f1e2", "b8a6", "f5g7", "e8d8", "f3f6", "g8f6", "d6e7"}) {
    immortal.push_back(m);
  }
  const struct {
    const char* what;
    std::string game;
    std::vector<std::string> keys;  // after the load, which shows the first move made
    Steps dragged;
  } cases[] = {
      {"line 0 of the Sicilian at move 6", "nested", Repeat("F", 11), Join(sicilian, {"c1e3", "e7e5"})},
      {"two deep: 7... Be7 inside 6. Bg5, with castling", "nested", Join({"N", "5"}, Repeat("F", 5)),
       Join(sicilian, {"c1g5", "e7e6", "f2f4", "f8e7", "d1f3", "d8c7", "e1c1", "b8d7"})},
      {"the Immortal Game to its mate", "immortal", {"L"}, immortal},
      {"its variation 8. Rg1", "immortal", {"N", "1", "F", "F", "F"}, Join(immortal8, {"h1g1", "g7g5", "g2g4"})},
      // The knights go out and back 250 times: the last of the 1000 moves shows the start again.
      {"a thousand moves to the end", "long", {"L"}, {}},
      {"and one back", "long", {"L", "B"}, {"g1f3", "g8f6", "f3g1"}},
  };
  int session = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult loaded = RunScript(Loaded(c.game, c.keys) + "wait 1\nshot loaded.png\n");
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    // A name of its own: saving over another session's game would first ask.
    const std::string name = "drag" + std::to_string(++session);
    const RunResult dragged = RunScript(Script(c.dragged, name) + kRest + "wait 1\nshot dragged.png\n");
    ASSERT_EQ(dragged.status, 0) << dragged.err;
    const std::vector<uint8_t> shown = BoardPixels(dir_ / "loaded.png");
    // Checking this one is enough. If only the other shot could not be read, the comparison below
    // would fail by itself.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown, BoardPixels(dir_ / "dragged.png"));
  }
}

// A set-up start cannot be dragged; its first move castles, which a load shows whole: the
// screen is what the board redrawn from the record's cells shows.
TEST_F(ImportedInTheProgram, ASetUpStartShowsItsCastlingFirstMove) {
  Import("fen_start.pgn", "endgame");
  for (const auto& keys : {std::vector<std::string>{}, Repeat("F", 2), Join({"N", "1"}, Repeat("F", 3))}) {
    SCOPED_TRACE(keys.size());
    // Both shots come from one session, with nothing but the R key between them, so any difference
    // is due to the redraw.
    const RunResult run =
        RunScript(Loaded("endgame", keys) + "wait 1\nshot before.png\nkey R\nwait 1\nshot redrawn.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<uint8_t> shown = BoardPixels(dir_ / "before.png");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown, BoardPixels(dir_ / "redrawn.png"));
  }
  // The load and line 0 shown again from its stored board, its first move replayed, agree.
  ASSERT_EQ(RunScript(Loaded("endgame", {}) + "wait 1\nshot loaded.png\n").status, 0);
  ASSERT_EQ(RunScript(Loaded("endgame", {"up", "N", "0", "F"}) + "wait 1\nshot line0.png\n").status, 0);
  EXPECT_EQ(BoardPixels(dir_ / "loaded.png"), BoardPixels(dir_ / "line0.png"));
  // A different game has to look different, otherwise the equal pictures above would prove
  // nothing.
  ASSERT_EQ(RunScript(Script({"e2e4"}, "drag") + kRest + "wait 1\nshot other.png\n").status, 0);
  EXPECT_NE(BoardPixels(dir_ / "loaded.png"), BoardPixels(dir_ / "other.png"));
}

// Columns 62..80 of each text row of a dump, trailing blanks dropped.
std::vector<std::string> PanelRows(const std::string& text) {
  std::vector<std::string> rows;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string row = text.substr(at, end - at);
    row = row.size() > 61 ? row.substr(61) : "";
    while (!row.empty() && row.back() == ' ') row.pop_back();
    rows.push_back(row);
    at = end + 1;
  }
  return rows;
}

// Black to move at the start: the load shows Black's first move made, a step back shows the
// start with Black to move (node number 1), and the listing numbers the moves from the source's.
TEST_F(ImportedInTheProgram, ABlackToMoveStartStepsAndListsAsItsSource) {
  Import("black_start.pgn", "puzzle");
  const struct {
    std::vector<std::string> keys;
    const char* number;  // the panel's node number
  } cases[] = {{{}, "Curr NodeNum:   2"},
               {{"B"}, "Curr NodeNum:   1"},
               {{"L"}, "Curr NodeNum:   5"},
               {{"N", "1", "F", "F"}, "Curr NodeNum:   4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    const RunResult run =
        RunScript(Loaded("puzzle", c.keys) + "wait 1\ntext at.txt\nshot before.png\nkey R\nwait 1\nshot redrawn.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> rows = PanelRows(ReadText(dir_ / "at.txt"));
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[2], c.number);
    const std::vector<uint8_t> shown = BoardPixels(dir_ / "before.png");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown, BoardPixels(dir_ / "redrawn.png"));
  }
  // Saved again by the program, it is the same files.
  ASSERT_EQ(RunScript(Loaded("puzzle", {"L", "S"}) + "type again\nkey enter\nwait 1\n").status, 0);
  EXPECT_EQ(ReadText(dir_ / "AGAIN.GAM"), ReadText(dir_ / "PUZZLE.GAM"));
  EXPECT_EQ(ReadText(dir_ / "AGAIN.HBD"), ReadText(dir_ / "PUZZLE.HBD"));
  const RunResult listed = RunScript(Loaded("puzzle", {"D", "0", "enter", "S", "enter", "space", "space"}) +
                                     "wait 1\ntext list.txt\nkey space\n");
  ASSERT_EQ(listed.status, 0) << listed.err;
  const std::vector<std::string> rows = PanelRows(ReadText(dir_ / "list.txt"));
  ASSERT_GE(rows.size(), 7u);
  EXPECT_EQ(
      std::vector<std::string>(rows.begin() + 3, rows.begin() + 7),
      (std::vector<std::string>{"            E 8-E 4", " 25.H 2-H 3 E 4-E 1", " 26.G 1-H 2", "Any key continues"}));
}

TEST_F(ImportedInTheProgram, ItsNotesOpenAtThePositionsOfTheComments) {
  Import("annotated.pgn", "immortal");
  // The clicks open the notes of the position shown. The screen's text is saved while they are
  // open, and ctrl-Q then closes them.
  const std::string open = "mouse 100 100 right\nmouse 100 100\nwait 1\ntext notes.txt\nkey ctrl-Q\n" + kRest;
  // Comments wrap at whole words to rows of 16 columns, so "Gambit." moves to the second row. A
  // note that fits in one row is followed by a row of asterisks. A NAG stands as its symbol ahead
  // of the words.
  const struct {
    std::vector<std::string> keys;
    const char* first;  // row 1 of the panel in the notes
    const char* second;
  } cases[] = {
      {{}, "Best by test.", "****************"},
      {{"F", "F"}, "!? The King's", "Gambit."},
      {{"N", "1"}, "Instead", "****************"},
      {{"L"}, "A queen, two", "rooks and a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    const RunResult run = RunScript(Loaded("immortal", c.keys) + open);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = ReadText(dir_ / "notes.txt");
    std::vector<std::string> rows;
    // Empty rows are kept, so an index is a row of the screen. At a last row without a line feed,
    // substr runs to the end of the text and the loop stops.
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find('\n', at);
      rows.push_back(text.substr(at, end - at));
      at = end == std::string::npos ? text.size() : end + 1;
    }
    ASSERT_GE(rows.size(), 2u);
    // The notes panel takes 16 columns from index 61. A row that ends before it counts as empty,
    // because substr would throw for a start beyond the end.
    auto panel = [](const std::string& row) {
      std::string cells = row.size() > 61 ? row.substr(61, 16) : "";
      while (!cells.empty() && cells.back() == ' ') cells.pop_back();
      return cells;
    };
    EXPECT_EQ(panel(rows[0]), c.first);
    EXPECT_EQ(panel(rows[1]), c.second);
  }
}

TEST_F(ImportedInTheProgram, AGamePlayedAtTheBoardComesBackAsTheSameFiles) {
  const Steps italian = {"note Start of the game",
                         "e2e4",
                         "e7e5",
                         "g1f3",
                         "note Knight out first",
                         "b8c6",
                         "f1b5",
                         "a7a6",
                         "B",
                         "B",
                         "B",
                         "up",
                         "note Petrov's defence",
                         "g8f6",
                         "f3e5",
                         "d7d6",
                         "B",
                         "B",
                         "up",
                         "b1c3",
                         "b8c6"};
  const std::vector<std::pair<const char*, const Steps*>> sessions = {
      {"notes and a nested line", &italian}, {"pawns", &kPawns}, {"ambiguity", &kAmbiguity}};
  for (const auto& [what, steps] : sessions) {
    SCOPED_TRACE(what);
    // The sessions reuse the names played and again, and the import below runs without the force
    // option, so files left from the last round would get in the way.
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    const RunResult played = RunScript(Script(*steps, "played"));
    ASSERT_EQ(played.status, 0) << played.err;
    ASSERT_EQ(Pgn({"played", "-o", "played.pgn"}).status, 0);
    const RunResult in = Pgn({"--import", "played.pgn", "again"});
    ASSERT_EQ(in.status, 0) << in.err;
    EXPECT_EQ(ReadText(dir_ / "AGAIN.GAM"), ReadText(dir_ / "PLAYED.GAM"));
    EXPECT_EQ(ReadText(dir_ / "AGAIN.HBD"), ReadText(dir_ / "PLAYED.HBD"));
    // Compares notes by file name and decoded text rather than by raw bytes. A game without notes
    // may have no folder, which gives an empty list, and a file with filler only still counts,
    // with an empty text.
    auto notes = [&](const char* game) {
      std::vector<std::pair<std::string, std::string>> all;
      if (!fs::exists(dir_ / game)) return all;
      for (const auto& e : fs::directory_iterator(dir_ / game)) {
        const std::string name = e.path().filename().string();
        if (!pgn::ParseNotesFileName(name)) continue;
        const std::string bytes = ReadText(e.path());
        all.emplace_back(
            name, pgn::NotesText(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())).value_or(""));
      }
      // A directory is listed in no fixed order, so the two lists can be compared only after
      // sorting.
      std::sort(all.begin(), all.end());
      return all;
    };
    EXPECT_EQ(notes("AGAIN"), notes("PLAYED"));
  }
}

// Tags typed in the program (after notes, so the notes folder is there already) are saved with
// the game, loaded with it, taken along by a save under a new name, and exported.
TEST_F(ImportedInTheProgram, TagsTypedInTheProgramAreSavedLoadedSavedAsAndExported) {
  const std::string form =
      "key H\ntype Anna Alt\nkey enter\ntype Bert \"B\" Berg\nkey enter\ntype Club Open\n"
      "key enter\ntype Leiden\nkey enter\ntype 2026.05.01\nkey enter\ntype 3\nkey enter\n"
      "type 1-0\nkey enter\n";
  const RunResult typed = RunScript(Script({"note Start", "e2e4", "e7e5"}, "tagged") + form + "key S\nkey enter\n");
  ASSERT_EQ(typed.status, 0) << typed.err;
  const std::string tags =
      "[White \"Anna Alt\"]\n[Black \"Bert \\\"B\\\" Berg\"]\n[Event \"Club Open\"]\n[Site \"Leiden\"]\n"
      "[Date \"2026.05.01\"]\n[Round \"3\"]\n[Result \"1-0\"]\n";
  EXPECT_EQ(ReadText(dir_ / "TAGGED" / "TAGS.PGN"), tags);
  EXPECT_TRUE(fs::exists(dir_ / "TAGGED" / "TXT00000.DAT"));

  // Loaded, stepped on, saved as COPY: the tags and the notes come along, TAGGED stays.
  const RunResult copied = RunScript(Loaded("tagged", {"F", "S"}) + "type COPY\nkey enter\n");
  ASSERT_EQ(copied.status, 0) << copied.err;
  EXPECT_EQ(ReadText(dir_ / "COPY" / "TAGS.PGN"), tags);
  EXPECT_EQ(ReadText(dir_ / "COPY" / "TXT00000.DAT"), ReadText(dir_ / "TAGGED" / "TXT00000.DAT"));
  EXPECT_EQ(ReadText(dir_ / "TAGGED" / "TAGS.PGN"), tags);

  for (const char* game : {"tagged", "copy"}) {
    SCOPED_TRACE(game);
    const RunResult pgn = Pgn({game});
    ASSERT_EQ(pgn.status, 0) << pgn.err;
    EXPECT_EQ(pgn.out.substr(0, pgn.out.find("\n\n") + 1),
              "[Event \"Club Open\"]\n[Site \"Leiden\"]\n[Date \"2026.05.01\"]\n[Round \"3\"]\n"
              "[White \"Anna Alt\"]\n[Black \"Bert \\\"B\\\" Berg\"]\n[Result \"1-0\"]\n");
    EXPECT_NE(pgn.out.find("{Start} 1. e4 e5 1-0"), std::string::npos) << pgn.out;
  }
}

// The tags an import kept, every one of them, are read by the program and written back unchanged
// by a save under a new name; the export of that game gives the same tags.
TEST_F(ImportedInTheProgram, ImportedTagsComeBackUnchangedFromTheProgram) {
  Import("nested.pgn", "nested");
  const RunResult saved = RunScript(Loaded("nested", {"S"}) + "type COPY\nkey enter\n");
  ASSERT_EQ(saved.status, 0) << saved.err;
  const std::string kept = ReadText(dir_ / "NESTED" / "TAGS.PGN");
  EXPECT_NE(kept.find("[ECO \"B90\"]"), std::string::npos) << kept;
  EXPECT_EQ(ReadText(dir_ / "COPY" / "TAGS.PGN"), kept);
  const RunResult original = Pgn({"nested"}), copy = Pgn({"copy"});
  ASSERT_EQ(copy.status, 0) << copy.err;
  EXPECT_EQ(copy.out, original.out);
}

}  // namespace
}  // namespace chessrec::pgntest
