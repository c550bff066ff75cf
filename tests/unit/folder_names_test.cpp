// A folder's names kept between looks: never an answer the folder no longer gives.
#include "platform/folder_names.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos_names.h"

namespace chessrec {
namespace {
namespace fs = std::filesystem;

// Long after every change the tests make: each listing read is kept.
timespec Later() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  now.tv_sec += 60;
  return now;
}

std::string Found(const fs::path& dir, const char* upper) {
  return FolderEntryNoCase(dir, upper, Later()).value_or("");
}

// The change after a kept listing falls in a later time stamp of the file system's clock.
void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

class KeptNames : public ::testing::Test {
 protected:
  fs::path NewFolder() {
    char tmpl[] = "/tmp/chessrec-kept-XXXXXX";
    return dirs_.emplace_back(::mkdtemp(tmpl));
  }
  ~KeptNames() override {
    std::error_code ec;
    for (const fs::path& d : dirs_) fs::remove_all(d, ec);
  }

 private:
  std::vector<fs::path> dirs_;
};

TEST_F(KeptNames, EveryChangeOfTheFolderIsSeen) {
  const fs::path dir = NewFolder();
  std::ofstream(dir / "other.gam") << "x";
  EXPECT_EQ(Found(dir, "KINGS.GAM"), "");
  Pause();
  std::ofstream(dir / "kings.gam") << "x";
  EXPECT_EQ(Found(dir, "KINGS.GAM"), "kings.gam");
  Pause();
  std::ofstream(dir / "Kings.Gam") << "x";
  EXPECT_EQ(Found(dir, "KINGS.GAM"), "Kings.Gam");  // the rule's pick among the two
  Pause();
  fs::rename(dir / "Kings.Gam", dir / "kINGS.GAM");
  EXPECT_EQ(Found(dir, "KINGS.GAM"), "kINGS.GAM");
  Pause();
  fs::remove(dir / "kINGS.GAM");
  fs::remove(dir / "kings.gam");
  EXPECT_EQ(Found(dir, "KINGS.GAM"), "");
  EXPECT_EQ(Found(dir, "OTHER.GAM"), "other.gam");
}

// Tools that restore a folder's time (tar, rsync, cp -p) leave its change time moved.
TEST_F(KeptNames, AFolderTimeSetBackHidesNoEntry) {
  const fs::path dir = NewFolder();
  struct stat before {};
  ASSERT_EQ(::stat(dir.c_str(), &before), 0);
  EXPECT_EQ(Found(dir, "KINGS.GAM"), "");
  Pause();
  std::ofstream(dir / "kings.gam") << "x";
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.c_str(), times, 0), 0);
  EXPECT_EQ(Found(dir, "KINGS.GAM"), "kings.gam");
}

// The same name may lead to another folder each time (the current one), and more folders are
// looked at than are kept.
TEST_F(KeptNames, EachFolderAnswersForItself) {
  std::vector<fs::path> dirs;
  for (int i = 0; i < 7; ++i) {
    dirs.push_back(NewFolder());
    std::ofstream(dirs.back() / ("g" + std::to_string(i) + ".gam")) << "x";
  }
  const fs::path old = fs::current_path();
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 7; ++i) {
      fs::current_path(dirs[static_cast<size_t>(i)]);
      for (int j = 0; j < 7; ++j) {
        const std::string upper = "G" + std::to_string(j) + ".GAM";
        EXPECT_EQ(Found(".", upper.c_str()), i == j ? "g" + std::to_string(j) + ".gam" : "") << i << " " << j;
      }
    }
  }
  fs::current_path(old);
}

// At the real moment: a name made right after a look is found, however quickly it follows
// (within one time stamp where the file system's clock is coarse).
TEST_F(KeptNames, ANameMadeRightAfterALookIsFound) {
  const fs::path dir = NewFolder();
  for (int i = 0; i < 20; ++i) {
    const std::string name = "n" + std::to_string(i) + ".dat";
    EXPECT_FALSE(FolderEntryNoCase(dir, UpperAscii(name))) << name;
    std::ofstream(dir / name) << "x";
    EXPECT_EQ(FolderEntryNoCase(dir, UpperAscii(name)).value_or(""), name);
  }
  EXPECT_EQ(FindNoCase(dir, "n3.DAT").value_or(""), dir / "n3.dat");
}

// Within one reading (a load holding its game) a folder that has just changed is read once for
// all its look-ups; outside one, and once it is over, it is read at every look-up.
TEST_F(KeptNames, OneReadingReadsARecentlyChangedFolderOnce) {
  const fs::path dir = NewFolder();
  std::ofstream(dir / "game.gam") << "x";  // changed now: not settled for a while
  const auto readsOf = [&](int lookUps) {
    const uint64_t before = FolderReadings();
    for (int i = 0; i < lookUps; ++i) EXPECT_FALSE(FolderEntryNoCase(dir, "GAME"));
    return FolderReadings() - before;
  };
  EXPECT_EQ(readsOf(3), 3u);
  {
    const OneReading reading;
    EXPECT_EQ(readsOf(3), 1u);
    {
      const OneReading inner;  // a reading inside another is the same reading
      EXPECT_EQ(readsOf(2), 0u);
    }
    // A change in the reading is read again.
    std::ofstream(dir / "game.hbd") << "x";
    EXPECT_EQ(readsOf(2), 1u);
    EXPECT_EQ(FolderEntryNoCase(dir, "GAME.HBD").value_or(""), "game.hbd");
  }
  EXPECT_EQ(readsOf(2), 2u);
  {
    const OneReading next;  // another reading does not take the last one's names
    EXPECT_EQ(readsOf(2), 1u);
  }
}

}  // namespace
}  // namespace chessrec
