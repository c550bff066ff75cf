// Files under DOS names: case, the name rule, and which failure each missing piece reports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/save_guard.h"
#include "test_rig.h"

namespace chessrec {
namespace {

// Gives each test a games folder of its own, holding an upper-case subfolder with one file and a
// mixed-case file, so look-ups must ignore case at both levels. Each file is 16 bytes, exactly one
// record of the length the tests open with.
class DosNames : public ::testing::Test {
 protected:
  DosNames() {
    // A writable array, because mkdtemp replaces the X's in place.
    char tmpl[] = "/tmp/chessrec-dos-XXXXXX";
    dir = ::mkdtemp(tmpl);
    rig.machine.games() = DosFolder(dir);
    std::filesystem::create_directory(dir / "KINGS");
    std::ofstream(dir / "KINGS" / "TXT00000.DAT") << std::string(16, 'a');
    std::ofstream(dir / "Old.Gam") << std::string(16, 'b');
  }
  ~DosNames() override {
    // With an error code, remove_all reports a failure instead of throwing, which would end the
    // program from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  test::Rig rig;
  std::filesystem::path dir;
};

TEST_F(DosNames, OpenFindsCreatesOrReports) {
  const struct {
    const char* name;
    OpenMode mode;
    int code;
    const char* onDisk;  // the host file then open, or "" for none
  } cases[] = {
      {"old.gam", OpenMode::Existing, 0, "Old.Gam"},  // found whatever its case
      {"kings\\txt00000.dat", OpenMode::Existing, 0, "KINGS/TXT00000.DAT"},
      {"new.gam", OpenMode::Create, 0, "NEW.GAM"},  // created upper case
      {"KINGS\\TXT01002.DAT", OpenMode::Create, 0, "KINGS/TXT01002.DAT"},
      {"none.gam", OpenMode::Existing, 53, ""},            // file not found
      {"QUEENS\\TXT00000.DAT", OpenMode::Create, 76, ""},  // no such folder: path not found
      {"QUEENS\\TXT00000.DAT", OpenMode::Existing, 76, ""},
      {"TOOLONGNAME.GAM", OpenMode::Create, 64, ""},  // not a DOS name
      {"A.GAME", OpenMode::Create, 64, ""},
      {"..\\X.GAM", OpenMode::Create, 64, ""},
      {"C:X.GAM", OpenMode::Create, 64, ""},
      {"A B.GAM", OpenMode::Create, 64, ""},
      {"CON.GAM", OpenMode::Create, 64, ""},
      {"KINGS", OpenMode::Existing, 75, ""},  // a folder is no file
  };
  // The rows share one folder, so files made by earlier rows stay. The RandomFile is new each
  // time, so isOpen() tells only about this row's call.
  for (const auto& c : cases) {
    RandomFile file;
    EXPECT_EQ(rig.machine.OpenRandom(file, c.name, 16, c.mode), c.code) << c.name;
    EXPECT_EQ(file.isOpen(), c.code == 0) << c.name;
    if (*c.onDisk) {
      // The path is checked in its exact case, which on a case-sensitive file system shows that
      // "new.gam" was created as NEW.GAM.
      EXPECT_TRUE(std::filesystem::exists(dir / c.onDisk)) << c.name;
    }
  }
  // Create may make a file but never the folder above it.
  EXPECT_FALSE(std::filesystem::exists(dir / "QUEENS"));
}

TEST_F(DosNames, OfNamesThatDifferInCaseTheUpperCaseOneIsOpened) {
  std::ofstream(dir / "kings.gam") << std::string(16, 'l');
  std::ofstream(dir / "KINGS.GAM") << std::string(16, 'u');
  std::ofstream(dir / "queen.gam") << std::string(16, 'q');
  std::ofstream(dir / "Queen.gam") << std::string(16, 'Q');
  for (const auto& [name, expected] : {std::pair{"kings.gam", 'u'}, {"Kings.Gam", 'u'}, {"QUEEN.GAM", 'Q'}}) {
    RandomFile file;
    ASSERT_EQ(rig.machine.OpenRandom(file, name, 16, OpenMode::Existing), 0) << name;
    uint8_t record[16] = {};
    // Records count from 1. Each file repeats one letter, so the first byte tells which file was
    // opened.
    ASSERT_EQ(rig.machine.ReadRecord(file, 1, record), 0) << name;
    EXPECT_EQ(record[0], expected) << name;
  }
}

TEST_F(DosNames, MakeDirectory) {
  // The name is given in lower case, but the folder on disk must be QUEENS.
  EXPECT_EQ(rig.machine.MakeDirectory("queens"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "QUEENS"));
  EXPECT_EQ(rig.machine.MakeDirectory("Kings"), 0);     // there already
  EXPECT_EQ(rig.machine.MakeDirectory("OLD.GAM"), 75);  // a file of that name
  // The parent folder NO does not exist, and it is not made on the way.
  EXPECT_EQ(rig.machine.MakeDirectory("NO\\SUB"), 76);
  EXPECT_EQ(rig.machine.MakeDirectory("BAD*"), 64);
}

// Both programs go through this one look-up, so they always pick the same file of a name.
// A save names its staged notes folder in the pair mark from the bytes it wrote there; a load
// after a cut reads the folder back. The two must agree, or a cut-off save is never finished.
TEST_F(DosNames, AFoldersMarkFromItsBytesIsTheMarkReadFromTheDisk) {
  const std::vector<std::map<std::string, std::vector<uint8_t>>> folders = {
      {},
      {{"TXT00001.DAT", std::vector<uint8_t>(16, 'x')}},
      {{"TXT00002.DAT", {}}, {"TAGS.PGN", {'[', 'a', ']', 0x85}}, {"txt00001.dat", std::vector<uint8_t>(160, 0)}},
  };
  for (std::size_t i = 0; i < folders.size(); ++i) {
    const std::filesystem::path folder = dir / ("F" + std::to_string(i));
    std::filesystem::create_directory(folder);
    for (const auto& [name, bytes] : folders[i])
      std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           static_cast<std::streamsize>(bytes.size()));
    const auto read = PartOnDisk(folder, "KEEP");
    ASSERT_TRUE(read) << i;
    const MarkedPart given = PartOfFiles("KEEP", folders[i]);
    EXPECT_EQ(given.digest, read->digest) << i;
    EXPECT_EQ(given.size, read->size) << i;
  }
}

// Both programs go through this one look-up, so they always pick the same file of a name.
TEST(OneRuleForNames, UpperCaseFirstThenLowestInByteOrder) {
  namespace fs = std::filesystem;
  // In the third row no entry is all upper case, so byte order decides: "Kings.gam" comes before
  // both names starting with 'k'. The fifth row's near misses show that the whole name must match,
  // not a prefix.
  const struct {
    std::vector<const char*> entries;
    const char* wanted;
    const char* picked;  // "" for none
  } cases[] = {
      {{"kings.gam", "KINGS.GAM", "Kings.Gam"}, "kings.gam", "KINGS.GAM"},
      {{"kings.gam", "KINGS.GAM"}, "KINGS.GAM", "KINGS.GAM"},
      {{"kings.gam", "Kings.gam", "kINGS.GAM"}, "KINGS.GAM", "Kings.gam"},
      {{"kings.gam", "queens.gam"}, "KINGS.GAM", "kings.gam"},
      {{"kings.gamx", "king.gam", "queens.gam"}, "KINGS.GAM", ""},
      {{}, "board.grh", ""},
  };
  // A new folder per row keeps one row's entries from matching in the next.
  for (const auto& c : cases) {
    char tmpl[] = "/tmp/chessrec-names-XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    for (const char* e : c.entries) std::ofstream(dir / e) << e;
    const auto found = FindNoCase(dir, c.wanted);
    EXPECT_EQ(found ? found->filename().string() : "", c.picked) << c.wanted;
    if (found) {
      // The result is the full path inside the folder, not the bare name.
      EXPECT_EQ(found->parent_path(), dir);
    }
    fs::remove_all(dir);
  }
}

TEST(OneRuleForNames, AnEntryCountsWhateverItIsAndNoNameLeavesTheFolder) {
  namespace fs = std::filesystem;
  char tmpl[] = "/tmp/chessrec-names-XXXXXX";
  const fs::path dir = ::mkdtemp(tmpl);
  // A check that follows links, such as exists(), would miss this entry and pick kings.gam
  // instead.
  fs::create_symlink(dir / "nowhere", dir / "KINGS.GAM");  // dangling: still the entry of that name
  std::ofstream(dir / "kings.gam") << "x";
  fs::create_directory(dir / "sub");
  std::ofstream(dir / "sub" / "A.GAM") << "x";
  auto found = FindNoCase(dir, "Kings.Gam");
  // Stops here when nothing was found, since the next line dereferences the result.
  ASSERT_TRUE(found);
  EXPECT_EQ(found->filename(), "KINGS.GAM");
  // sub/A.GAM really exists, yet a name with a separator finds nothing; the dot names and the
  // empty name do not match either.
  for (const char* name : {"sub/A.GAM", "SUB/a.gam", "..", ".", ""}) {
    EXPECT_FALSE(FindNoCase(dir, name)) << name;
  }
  // A folder that cannot be listed gives no result rather than an exception.
  EXPECT_FALSE(FindNoCase(dir / "missing", "A.GAM"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace chessrec
