// The page's input: browser events queued as they came, each reaching the program as its
// own state, checked by the gestures a hand makes and by what the record shows afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/keyboard.h"
#include "platform/web_input.h"
#include "shell/startup.h"
#include "test_rig.h"

namespace chessrec {
namespace {

// Every pump hands the machine what the page's events queued, as the page's host does.
class PageHost : public test::ManualHost {
 public:
  void Pump(Machine& m) override {
    ManualHost::Pump(m);
    input.Feed(m);
  }
  WebInput input;
};

struct Page {
  Page() : machine(host) {
    machine.SetDataFolders({CHESSREC_TEST_DATA_DIR});
    machine.screen().SetGraphicsMode();
    machine.screen().SetBoardWindow(0, 0, 480, 199);
    p = std::make_unique<Program>(machine);
    host.pumpLimit = 2'000'000;
    NewGame(*p);
  }
  // Turns of the main loop until every event has been seen, and a few more at rest.
  void Run() {
    for (int rest = 0; rest < 20; ++rest) {
      if (host.input.pending()) rest = 0;
      MainLoopTurn(*p);
    }
  }
  void At(int square, bool left, bool right = false) {
    host.input.Pointer(60 * (square % 10 - 1) + 30, 25 * (8 - square / 10) + 12, left, right);
  }
  int ModeChanges(const std::string& to) const {
    return static_cast<int>(std::count(host.trace.begin(), host.trace.end(), "mode " + to));
  }
  PageHost host;
  Machine machine;
  std::unique_ptr<Program> p;
};

TEST(WebInput, FastDragWhoseLastMotionAndReleaseComeTogetherRecordsTheWholeMove) {
  Page page;
  Program& p = *page.p;
  page.Run();
  // All in one burst: nothing runs between the events.
  page.At(25, false);
  page.At(25, true);
  page.At(35, true);
  page.At(45, true);
  page.At(45, false);
  page.Run();
  EXPECT_EQ(p.currentNodeNumber(), 1);
  EXPECT_EQ(p.nodes[0].fromSquare * 100 + p.nodes[0].toSquare, 2545);
  EXPECT_EQ(p.board[45], PieceCode("WP"));
  EXPECT_EQ(p.board[25], kEmpty);
  for (int sq = 11; sq <= 88; ++sq) EXPECT_EQ(p.board[sq], p.shadowBoard[sq]) << sq;
}

TEST(WebInput, PressAndReleaseOnOneSquareMoveNothing) {
  Page page;
  Program& p = *page.p;
  page.At(25, false);
  page.At(25, true);
  page.At(25, false);
  page.Run();
  EXPECT_EQ(p.currentNodeNumber(), 0);
  EXPECT_EQ(p.board[25], PieceCode("WP"));
  for (int sq = 11; sq <= 88; ++sq) EXPECT_EQ(p.board[sq], p.shadowBoard[sq]) << sq;
}

TEST(WebInput, QuickClickOnAPanelLetterRunsItsCommandAndTheKeyAfterItIsReadAfterIt) {
  Page page;
  // "Help:" clicked, then "q" typed at once: the help opens and the key closes it.
  page.host.input.Pointer(620, 50, false, false);
  page.host.input.Pointer(620, 50, true, false);
  page.host.input.Pointer(620, 50, false, false);
  page.host.input.Key("q");
  page.Run();
  EXPECT_EQ(page.ModeChanges("text"), 1);
  EXPECT_EQ(page.machine.screen().mode(), DisplayMode::Graphics);
  EXPECT_TRUE(page.machine.keys().empty());
}

TEST(WebInput, QuickRightClickOnTheBoardOpensTheNotes) {
  Page page;
  page.p->gameName = "KINGS.HBD";
  page.At(44, false);
  page.At(44, false, true);
  page.At(44, false);
  page.host.input.Key("A");
  page.host.input.Key("\x11");  // Ctrl+Q leaves the notes
  char tmpl[] = "/tmp/chessrec-web-XXXXXX";
  const std::filesystem::path dir = ::mkdtemp(tmpl);
  page.machine.games() = DosFolder(dir);
  page.Run();
  std::ifstream note(dir / "KINGS" / "TXT00000.DAT");
  std::string first;
  std::getline(note, first);
  EXPECT_EQ(first.substr(0, 1), "A");
  EXPECT_TRUE(page.machine.keys().empty());
  std::filesystem::remove_all(dir);
}

TEST(WebInput, BrowserKeysInTheProgramsEncoding) {
  struct Case {
    const char* key;
    bool ctrl, alt, meta;
    std::string want;
  };
  const Case cases[] = {
      {"a", false, false, false, "a"},
      {"Q", false, false, false, "Q"},
      {" ", false, false, false, " "},
      {"?", false, false, false, "?"},
      {"Enter", false, false, false, "\r"},
      {"Backspace", false, false, false, "\b"},
      {"Escape", false, false, false, "\x1b"},
      {"ArrowUp", false, false, false, ExtendedKey(kScanUp)},
      {"ArrowDown", false, false, false, ExtendedKey(kScanDown)},
      {"Delete", false, false, false, ExtendedKey(83)},
      {"d", true, false, false, "\x04"},
      {"Q", true, false, false, "\x11"},
      {"@", true, true, false, "@"},  // AltGr
      {"x", false, true, false, ""},
      {"c", false, false, true, ""},
      {"ArrowUp", true, false, false, ""},
      {"F5", false, false, false, ""},
      {"Shift", false, false, false, ""},
      {"\xc3\xa9", false, false, false, ""},  // not in the program's character set
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyFromDom(c.key, c.ctrl, c.alt, c.meta), c.want) << c.key << c.ctrl << c.alt << c.meta;
  }
}

TEST(WebInput, CanvasPositionsMapOntoTheScreensPixels) {
  struct Case {
    double x, y, w, h;
    int wantX, wantY;
  };
  const Case cases[] = {
      {0, 0, 960, 720, 0, 0},
      {959.9, 719.9, 960, 720, 639, 199},
      {480, 360, 960, 720, 320, 100},
      {1.49, 3.59, 960, 720, 0, 0},
      {1.5, 3.6, 960, 720, 1, 1},
      {-20, -5, 960, 720, 0, 0},     // a drag beyond the canvas stays on its edge
      {2000, 900, 960, 720, 639, 199},
  };
  for (const Case& c : cases) {
    int x = -1, y = -1;
    MapToScreen(c.x, c.y, c.w, c.h, x, y);
    EXPECT_EQ(x * 1000 + y, c.wantX * 1000 + c.wantY) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace chessrec
