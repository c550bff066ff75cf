// A host that keeps the games folder elsewhere (the page's browser storage) is told after every
// save and every notes record, and a failure to store it counts as a failed write.
#include <gtest/gtest.h>

#include <algorithm>

#include "files/game_file.h"
#include "files/notes.h"
#include "files_test_rig.h"

namespace chessrec {
namespace {

using test::FilesRig;
using test::NotesCommand;
using test::SaveCommand;

int Count(const std::vector<std::string>& trace, const std::string& line) {
  return static_cast<int>(std::count(trace.begin(), trace.end(), line));
}

TEST(FilesKept, SaveAndEachNotesRecordAreStoredOnce) {
  FilesRig rig;
  Program& p = rig.prog();
  rig.Type("ABC\r");
  SaveCommand(p);
  EXPECT_EQ(rig.host.filesChanged, 1);
  EXPECT_TRUE(rig.Exists("ABC.GAM"));

  rig.Type("XY");
  rig.Key("\x11");
  NotesCommand(p);
  EXPECT_EQ(rig.host.filesChanged, 3) << "one for each record written";
  EXPECT_EQ(rig.Read("ABC/TXT00000.DAT").substr(0, 2), "XY");
}

TEST(FilesKept, AFailedStoreIsAnIoErrorAndIsTriedAgain) {
  FilesRig rig;
  Program& p = rig.prog();
  rig.host.syncFaults = {57};
  rig.Type("ABC\r");
  SaveCommand(p);
  EXPECT_EQ(Count(rig.host.trace, "error 57 retry"), 1);
  EXPECT_EQ(rig.host.filesChanged, 2);
  EXPECT_EQ(rig.Read("ABC.GAM").size(), 16016u);
  EXPECT_EQ(rig.Screen().Panel(13), "Save Game:      S");
}

TEST(FilesKept, ASaveThatWroteNothingStoresNothing) {
  FilesRig rig;
  Program& p = rig.prog();
  rig.host.faults[FaultOp::Write] = {75};
  rig.Type("ABC\r");
  SaveCommand(p);
  EXPECT_EQ(rig.host.filesChanged, 0);
  EXPECT_FALSE(rig.Exists("ABC.GAM"));
}

}  // namespace
}  // namespace chessrec
