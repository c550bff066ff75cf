// The game's tags typed in the panel: kept with the game as its notes are, read back by a load,
// counted by the save question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script_runner.h"

namespace chessrec {
namespace {

using test::RunScript;
using test::ScriptRun;

const std::string kStart = "wait 3\nmouse 600 195\n";

// The form's fields answered in order: a text and Enter, "" Enter alone, "escape" Escape.
std::string Form(const std::vector<std::string>& answers) {
  std::string steps = "key H\n";
  for (const std::string& a : answers) {
    if (a == "escape") {
      steps += "key escape\n";
    } else {
      if (!a.empty()) steps += "type " + a + "\n";
      steps += "key enter\n";
    }
  }
  return steps;
}

std::string Panel(const ScriptRun& run, const std::string& dump, int row) { return run.Row(dump, row).substr(61); }

// A saved game without moves, as the program writes it, with the tags' file given.
std::vector<std::pair<std::string, std::string>> GameWithTags(const std::string& tags) {
  static const ScriptRun saved = RunScript(kStart + "key S\ntype KEEP\nkey enter\nwait 1\n");
  return {{"KEEP.GAM", saved.Read("KEEP.GAM")}, {"KEEP.HBD", saved.Read("KEEP.HBD")}, {"KEEP/TAGS.PGN", tags}};
}

const std::string kLoadKeep = kStart + "key G\ntype keep\nkey enter\nwait 1\n";

TEST(Tags, TypedSavedAndLoadedBack) {
  const ScriptRun typed = RunScript(kStart + "text before.txt\n" +
                                    Form({"Anna Alt", "Bert Berg", "Club Open", "", "2026.05.01", "3", "1-0"}) +
                                    "text after.txt\nkey S\ntype TAGGED\nkey enter\nwait 1\n");
  ASSERT_EQ(typed.status, 0);
  // The panel is as before once the form is done.
  EXPECT_EQ(typed.Read("after.txt"), typed.Read("before.txt"));
  // An empty field is no tag.
  EXPECT_EQ(typed.Read("TAGGED/TAGS.PGN"),
            "[White \"Anna Alt\"]\n[Black \"Bert Berg\"]\n[Event \"Club Open\"]\n[Date \"2026.05.01\"]\n"
            "[Round \"3\"]\n[Result \"1-0\"]\n");

  const ScriptRun loaded = RunScript(kStart +
                                         "key G\ntype tagged\nkey enter\nwait 1\nkey H\ntext white.txt\n"
                                         "key enter\ntext black.txt\nkey enter\nkey enter\ntext site.txt\n"
                                         "key escape\nkey X\ntext asked.txt\nkey N\n",
                                     {},
                                     {{"TAGGED.GAM", typed.Read("TAGGED.GAM")},
                                      {"TAGGED.HBD", typed.Read("TAGGED.HBD")},
                                      {"TAGGED/TAGS.PGN", typed.Read("TAGGED/TAGS.PGN")}});
  ASSERT_EQ(loaded.status, 0);
  EXPECT_EQ(Panel(loaded, "white.txt", 14), "White: Anna Alt    ");
  EXPECT_EQ(Panel(loaded, "white.txt", 15), "<CR> next, Esc end ");
  EXPECT_EQ(Panel(loaded, "black.txt", 14), "Black: Bert Berg   ");
  EXPECT_EQ(Panel(loaded, "site.txt", 14), "Site:              ");
  // Loaded and taken again unchanged, nothing is unsaved.
  EXPECT_EQ(Panel(loaded, "asked.txt", 22), "another (Y/N)      ");
}

TEST(Tags, TheSaveQuestionCountsAChangedTag) {
  const struct Case {
    const char* what;
    std::string steps;
    const char* asked;
  } cases[] = {
      {"a tag typed", Form({"Anna", "escape"}), "save game (Y/N)    "},
      {"the result alone", Form({"", "", "", "", "", "", "*"}), "save game (Y/N)    "},
      {"nothing typed", Form({"", "", "escape"}), "another (Y/N)      "},
      {"typed and rubbed out again",
       Form({"Anna", "escape"}) + "key H\nkey backspace\nkey backspace\nkey backspace\nkey backspace\nkey enter\n" +
           "key escape\n",
       "another (Y/N)      "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScriptRun run = RunScript(kStart + c.steps + "key X\ntext asked.txt\nkey escape\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(Panel(run, "asked.txt", 22), c.asked);
  }
}

TEST(Tags, TypingReplacesBackspaceEditsEscapeKeepsWhatWasTaken) {
  const ScriptRun run =
      RunScript(kLoadKeep +
                    "key H\ntype New\nkey enter\n"
                    "key backspace\nkey backspace\nkey backspace\nkey backspace\nkey backspace\n"
                    "key backspace\ntype er\nkey enter\n"
                    "type Half typed\nkey escape\nkey S\nkey enter\nwait 1\n",
                {}, GameWithTags("[White \"Old White\"]\n[Black \"Old Black\"]\n[Event \"Old Event\"]\n"));
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.Read("KEEP/TAGS.PGN"), "[White \"New\"]\n[Black \"Older\"]\n[Event \"Old Event\"]\n");
}

TEST(Tags, AResultOtherThanTheFourIsRefusedAndTheOldOneKept) {
  const std::string toResult = "key H\nkey enter\nkey enter\nkey enter\nkey enter\nkey enter\nkey enter\n";
  const ScriptRun refused = RunScript(kLoadKeep + toResult + "type 2-0\nkey enter\ntext refused.txt\n" +
                                          "type 1/2\nkey enter\ntype 1/2-1/2\nkey enter\nkey S\nkey enter\nwait 1\n",
                                      {}, GameWithTags("[Result \"0-1\"]\n"));
  ASSERT_EQ(refused.status, 0);
  EXPECT_EQ(Panel(refused, "refused.txt", 14), "Result: 0-1        ");
  EXPECT_EQ(Panel(refused, "refused.txt", 16), "Result is one of   ");
  EXPECT_EQ(Panel(refused, "refused.txt", 17), "1-0 0-1 1/2-1/2 *  ");
  EXPECT_EQ(refused.Read("KEEP/TAGS.PGN"), "[Result \"1/2-1/2\"]\n");

  // Refused and left with Escape: the game is as it was loaded.
  const ScriptRun left = RunScript(kLoadKeep + toResult + "type draw\nkey enter\nkey escape\nkey X\ntext asked.txt\n",
                                   {}, GameWithTags("[Result \"0-1\"]\n"));
  ASSERT_EQ(left.status, 0);
  EXPECT_EQ(Panel(left, "asked.txt", 22), "another (Y/N)      ");
}

// A game whose tags' file is no tag section loads without tags, says so, and keeps the file as it
// is through a save under a new name.
TEST(Tags, AFileThatIsNoTagSectionIsKeptAsItIs) {
  const std::string broken = "[White \"Anna\"\nnot a tag\n";
  const ScriptRun run =
      RunScript(kStart + "key G\ntype keep\nkey enter\ntext said.txt\nwait 4\nkey S\ntype COPY\nkey enter\nwait 1\n",
                {}, GameWithTags(broken));
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(Panel(run, "said.txt", 17), "Tags left out:     ");
  EXPECT_EQ(run.Read("COPY/TAGS.PGN"), broken);
  EXPECT_EQ(run.Read("KEEP/TAGS.PGN"), broken);
}

// An end the user did not choose keeps a game whose tags alone changed, tags and all.
TEST(Tags, ARecoveryGameKeepsThem) {
  const ScriptRun run = RunScript(kStart + Form({"Anna", "escape"}) + "close\nwait 1\nclose\nwait 1\n");
  EXPECT_EQ(run.Read("RECOVER/TAGS.PGN"), "[White \"Anna\"]\n");
}

// A new game (X, then Y) starts with none.
TEST(Tags, ANewGameHasNone) {
  const ScriptRun run =
      RunScript(kLoadKeep + "key X\nkey Y\nwait 3\nmouse 600 195\nkey H\ntext white.txt\nkey escape\n", {},
                GameWithTags("[White \"Anna\"]\n"));
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(Panel(run, "white.txt", 14), "White:             ");
}

}  // namespace
}  // namespace chessrec
