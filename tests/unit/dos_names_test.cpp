/*
 * Holds ValidDosComponent and CheckFileName to one table of names, so the two cannot drift apart,
 * and fixes the order in which TakenFirst ranks names that differ only in case.
 */
#include <gtest/gtest.h>

#include "files/game_file.h"
#include "platform/dos_names.h"

namespace chessrec {
namespace {

TEST(DosNameRule, TheNameRuleOfTheOriginalFileSystem) {
  struct Case {
    const char* name;
    bool valid;
  } const cases[] = {
      {"KINGS", true},    {"kings.gam", true},  {"ABCDEFGH.HBD", true}, {"A.", true},      {"!#$%&'()", true},
      {"", false},        {".GAM", false},      {"ABCDEFGHI", false},   {"A.GAME", false}, {"A.B.C", false},
      {"A B", false},     {"A\\B", false},      {"..", false},          {"A:B", false},    {"CON", false},
      {"con.gam", false}, {"Clock$", false},    {"LPT9", false},        {"COM1.X", false}, {"COM0", true},
      {"LPT10", true},    {"\xc9T\xc9", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValidDosComponent(c.name), c.valid) << c.name;
    EXPECT_EQ(CheckFileName(c.name), c.valid) << c.name;
  }
}

TEST(DosNameRule, UpperCaseFirstThenByteOrder) {
  EXPECT_TRUE(TakenFirst("KINGS.GAM", "Kings.gam"));
  EXPECT_FALSE(TakenFirst("kings.gam", "KINGS.GAM"));
  EXPECT_TRUE(TakenFirst("Kings.gam", "kings.gam"));
  // Equal names give false, so the order is strict, as a sort needs.
  EXPECT_FALSE(TakenFirst("kings.gam", "kings.gam"));
  // The byte 0xE9 passes through: only ASCII letters are raised.
  EXPECT_EQ(UpperAscii("a\xe9z"), "A\xe9Z");
}

}  // namespace
}  // namespace chessrec
