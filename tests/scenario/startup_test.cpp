/*
 * Checks what the program shows and which status it returns around its start: the first two
 * screens, the panel an argument selects, the settings in force, and input it refuses. Most cases
 * hand a short script to RunScript, then read the text or picture dumps left in the run's folder.
 * The settings case also changes XDG_CONFIG_HOME, which belongs to the whole process, so it has to
 * put the old value back for later tests. The last case calls RunMain directly because it supplies
 * a window host of its own.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "script_runner.h"

namespace chessrec {
namespace {

using test::RunScript;

TEST(Startup, StartScreenThenBoardAndPanel) {
  // The dumps are taken after 1 and then 3 script seconds, so the start screen must still be up at
  // the first and gone by the second.
  auto run = RunScript(
      "wait 1\n"
      "text start.txt\n"
      "wait 2\n"
      "text board.txt\n"
      "shot board.png\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.Row("start.txt", 12).substr(19, 43), "I N I T I A L I Z I N G   V A R I A B L E S");
  EXPECT_EQ(run.Row("start.txt", 14).substr(33, 14), "please wait...");
  // A panel row: (column, text) pieces, columns counted from 62 as 0.
  auto at = [](std::initializer_list<std::pair<int, std::string>> parts) {
    std::string row;
    for (const auto& [col, text] : parts) {
      // resize pads with blanks up to the piece's column, and would cut a text that ran past it.
      // "Help:" at 62 and "?" at 78 give 5 letters, 11 blanks, then the mark at index 16.
      row.resize(static_cast<std::size_t>(col - 62), ' ');
      row += text;
    }
    return row;
  };
  // One entry for each of the 24 screen rows, "" for a blank one. The arrows come last in their
  // rows, so their extra bytes shift no later piece.
  const std::string rows[] = {at({{62, "Curr Linenum:"}, {78, "0"}}),
                              "",
                              at({{62, "Curr NodeNum:"}, {78, "0"}}),
                              "",
                              at({{62, "New Line num:"}, {78, "N"}}),
                              "",
                              at({{62, "Help:"}, {78, "?"}}),
                              "",
                              at({{62, "Incrmnt Linenum:"}, {78, "\u2191"}}),
                              "",
                              at({{62, "Dcrmnt Linenum:"}, {78, "\u2193"}}),
                              "",
                              at({{62, "Save Game:"}, {78, "S"}}),
                              "",
                              at({{62, "Load game file:"}, {78, "G"}}),
                              "",
                              at({{62, "Move Tree:"}, {78, "D"}}),
                              "",
                              at({{62, "Line Info:"}, {78, "I"}}),
                              "",
                              at({{62, "Exit Program:"}, {78, "X"}}),
                              "KEYBRD FLOW CTRL",
                              at({{65, "F"}, {70, "B"}, {75, "T"}}),
                              at({{67, "L"}, {72, "R"}})};
  for (int r = 1; r <= 24; ++r) {
    std::string row = run.Row("board.txt", r);
    // Columns 62..80 (the UTF-8 arrows take more than one byte).
    std::string panel = row.substr(61);
    while (!panel.empty() && panel.back() == ' ') panel.pop_back();
    std::string want = rows[r - 1];
    while (!want.empty() && want.back() == ' ') want.pop_back();
    EXPECT_EQ(panel, want) << "row " << r;
  }
  // The board picture leaves no text in the board's cells.
  EXPECT_EQ(run.Row("board.txt", 12).substr(0, 60), std::string(60, ' '));
}

// A nonzero number at the front selects the node panel, even with blanks before it or letters
// after it; 0, a plain word or no argument does not.
TEST(Startup, CommandLineNumberSelectsNodePanel) {
  struct Case {
    std::vector<std::string> args;
    bool nodeView;
  } cases[] = {
      {{"1"}, true}, {{"-1"}, true}, {{"3abc"}, true}, {{"  2"}, true}, {{}, false}, {{"0"}, false}, {{"abc"}, false},
  };
  for (const auto& c : cases) {
    auto run = RunScript("wait 3\ntext panel.txt\n", c.args);
    EXPECT_EQ(run.status, 0);
    // Row 5 tells the two panels apart: the usual one has "New Line num:" there.
    std::string row5 = run.Row("panel.txt", 5).substr(61);
    EXPECT_EQ(row5.rfind("From Square:", 0) == 0, c.nodeView) << (c.args.empty() ? "" : c.args[0]) << ": " << row5;
  }
}

TEST(Startup, BadScriptLineIsNamed) {
  // The mouse step lacks its second coordinate.
  auto run = RunScript("wait 1\nmouse 10\n");
  EXPECT_EQ(run.status, 2);
}

// A script's run starts from its own settings and leaves the user's file alone, so the same
// script gives the same screen whatever the user chose.
TEST(Startup, AScriptHasItsOwnSettings) {
  char tmpl[] = "/tmp/chessrec-config-XXXXXX";
  const std::filesystem::path config = ::mkdtemp(tmpl);
  std::filesystem::create_directories(config / "chessrec");
  std::ofstream(config / "chessrec" / "settings") << "board=black\n";
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied because setenv may invalidate the text getenv returned; old itself is used later only
  // to tell an unset variable from an empty one.
  const std::string saved = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  // The user's file says black, so if it leaked into this run, a.png would already be turned and
  // the crosswise comparisons below would fail.
  auto upright = RunScript("wait 3\nshot a.png\nmouse 560 190\nkey O\nshot b.png\n");
  auto turned = RunScript("setting board=black\nwait 3\nshot a.png\nmouse 560 190\nkey O\nshot b.png\n");
  auto late = RunScript("wait 3\nsetting board=black\n");
  if (old) {
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
  EXPECT_EQ(upright.status, 0);
  EXPECT_EQ(turned.status, 0);
  // Turned at start as O turns it, and O gives the other side.
  EXPECT_EQ(upright.Read("b.png"), turned.Read("a.png"));
  EXPECT_EQ(upright.Read("a.png"), turned.Read("b.png"));
  // Without this, an O key that did nothing and a setting that was ignored would pass both
  // comparisons above.
  EXPECT_NE(upright.Read("a.png"), upright.Read("b.png"));
  std::ifstream in(config / "chessrec" / "settings");
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "board=black") << "a script never writes the user's settings";
  // The settings file is still the only entry, so no second file was left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(config / "chessrec"), {}), 1);
  // The program reads its settings once, before the first step.
  EXPECT_EQ(late.status, 2);
  std::filesystem::remove_all(config);
}

TEST(Startup, ARecordFileThatCannotBeWrittenIsAnErrorAtStart) {
  bool windowMade = false;
  // Gives no window but notes that it was asked for one, which shows whether the record file was
  // checked first.
  auto windowHost = [&](const HostOptions&, std::string& error) -> std::unique_ptr<Host> {
    windowMade = true;
    error = "no window in this test";
    return nullptr;
  };
  const int status = RunMain({"chessrec", "--record", "/nonexistent-folder/session.script"}, windowHost);
  EXPECT_EQ(status, 2);
  EXPECT_FALSE(windowMade) << "refused before the window opens";
}

}  // namespace
}  // namespace chessrec
