// A saved game as a zip: read back by Python's zipfile, an independent reader, it holds the
// game's files byte for byte under their names.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "files/game_archive.h"
#include "files/game_file.h"
#include "files/notes.h"
#include "files_test_rig.h"

namespace chessrec {
namespace {

using test::FilesRig;
using test::NotesCommand;
using test::SaveCommand;

// What zipfile finds: "name size crc-ok" lines, and the test of the whole archive.
std::string ReadBack(const std::filesystem::path& zip) {
  const std::string command =
      "python3 -c \"import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "assert z.testzip() is None\n"
      "for i in z.infolist(): print(i.filename, i.file_size, z.read(i) == open(sys.argv[2] + '/' + i.filename, "
      "'rb').read())\n"
      "\" " +
      zip.string() + " " + zip.parent_path().string();
  std::string out;
  if (std::FILE* f = ::popen(command.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, f)) out += buf;
    if (::pclose(f) != 0) out += "(python failed)";
  }
  return out;
}

TEST(GameArchive, HoldsTheNodeFileLineFileAndNotesAsZipfileReadsThem) {
  FilesRig rig;
  Program& p = rig.prog();
  rig.Type("Kings\r");
  SaveCommand(p);
  rig.Type("AB");
  rig.Key("\x11");
  NotesCommand(p);

  std::string why;
  const auto files = GameFiles(rig.dir, "kings.xyz", why);
  ASSERT_EQ(why, "");
  const std::vector<uint8_t> zip = ZipArchive(files);
  std::ofstream(rig.dir / "game.zip", std::ios::binary)
      .write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));
  EXPECT_EQ(ReadBack(rig.dir / "game.zip"),
            "KINGS.GAM 16016 True\n"
            "KINGS.HBD 156 True\n"
            "KINGS/TXT00000.DAT " +
                std::to_string(rig.Read("KINGS/TXT00000.DAT").size()) + " True\n");
  // The same game gives the same archive.
  EXPECT_EQ(ZipArchive(GameFiles(rig.dir, "KINGS", why)), zip);
}

TEST(GameArchive, NoGameNoArchive) {
  FilesRig rig;
  std::string why;
  EXPECT_TRUE(GameFiles(rig.dir, "NONE", why).empty());
  EXPECT_EQ(why, "no saved game NONE");
  for (const char* bad : {"..", "a/b", "", "TOOLONGNAME"}) {
    why.clear();
    EXPECT_TRUE(GameFiles(rig.dir, bad, why).empty()) << bad;
    EXPECT_NE(why, "") << bad;
  }
}

}  // namespace
}  // namespace chessrec
