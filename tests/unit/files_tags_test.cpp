/*
 * Checks that tag lists survive being written as text and read again, that bad text is refused
 * with its line and reason, and that single tags can be set, added and removed.
 */
#include <gtest/gtest.h>

#include "files/game_tags.h"

namespace chessrec {
namespace {

TEST(GameTags, WhatIsWrittenIsReadBack) {
  const TagList tags = {{"White", "Anna \"Ace\" Alt"}, {"Black", "C:\\chess"}, {"ECO", "B90"}, {"Event", ""}};
  const std::string text = TagsText(tags);
  EXPECT_EQ(text, "[White \"Anna \\\"Ace\\\" Alt\"]\n[Black \"C:\\\\chess\"]\n[ECO \"B90\"]\n[Event \"\"]\n");
  TagList back;
  ASSERT_EQ(ReadTagsText(text, back), std::nullopt);
  EXPECT_EQ(back, tags);
}

TEST(GameTags, ATagSectionAsPgnWritesOne) {
  const struct Case {
    const char* text;
    TagList tags;
    const char* why;  // "" when it is read
  } cases[] = {
      {"", {}, ""},
      {"  [White  \"A\" ]\r\n\n[Black \"B\"]", {{"White", "A"}, {"Black", "B"}}, ""},
      {"% a comment line\n[Site \"x\"]\n", {{"Site", "x"}}, ""},
      {"[White \"A\"]\n[Black \"B\"\n", {}, "line 3: tag Black without its ']'"},
      {"[White \"A\n\"]", {}, "line 1: a tag value without its closing quote"},
      {"[\"A\"]", {}, "line 1: a tag without a name"},
      {"[White A]", {}, "line 1: tag White without a quoted value"},
      {"[White \"A\"] 1. e4", {}, "line 1: something else than tag pairs"},
      {"[White \"A\"] % not at a line's start", {}, "line 1: something else than tag pairs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Filled beforehand to tell the outcomes apart: a successful read replaces the list, a refused
    // one leaves it alone.
    TagList tags = {{"Kept", "when refused"}};
    const auto why = ReadTagsText(c.text, tags);
    if (c.why[0] == '\0') {
      EXPECT_EQ(why, std::nullopt);
      EXPECT_EQ(tags, c.tags);
    } else {
      EXPECT_EQ(why.value_or(""), c.why);
      EXPECT_EQ(tags, (TagList{{"Kept", "when refused"}}));
    }
  }
}

TEST(GameTags, SetInPlaceAddedAtTheEndTakenAwayWhenEmpty) {
  TagList tags = {{"Event", "E"}, {"White", "W"}};
  SetTag(tags, "Event", "Open");
  SetTag(tags, "Result", "1-0");
  SetTag(tags, "White", "");
  EXPECT_EQ(tags, (TagList{{"Event", "Open"}, {"Result", "1-0"}}));
  EXPECT_EQ(TagValue(tags, "Result"), "1-0");
  // A removed tag reads the same as one whose value is empty.
  EXPECT_EQ(TagValue(tags, "White"), "");
}

}  // namespace
}  // namespace chessrec
