// The page's input: browser events queued as they came, each reaching the program as its
// own state, checked by the gestures a hand makes and by what the record shows afterwards.
// Positions are given on a canvas of 640 x 200 CSS pixels, one per screen pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "chess/square.h"
#include "display/waits.h"
#include "platform/keyboard.h"
#include "platform/web_input.h"
#include "shell/startup.h"
#include "test_rig.h"

namespace chessrec {
namespace {

constexpr double kCanvasW = Surface::kWidth, kCanvasH = Surface::kHeight;
using Ev = WebInput::PointerEvent;

// Every pump hands the machine what the page's events queued, as the page's host does.
class PageHost : public test::ManualHost {
 public:
  void Pump(Machine& m) override {
    ManualHost::Pump(m);
    input.Drain(m);
    tookPaste = tookPaste || m.TakesPastedText();
  }
  // A pointer event at a screen pixel (or beyond the canvas); the kind follows the buttons.
  void Pointer(double x, double y, bool left, bool right = false) {
    const bool down = left || right;
    const Ev type = down && !held_ ? Ev::Down : !down && held_ ? Ev::Up : Ev::Move;
    held_ = down;
    input.Pointer(type, x + 0.5, y + 0.5, kCanvasW, kCanvasH, left, right);
  }
  WebInput input;
  // The program read a line that takes pasted text.
  bool tookPaste = false;

 private:
  bool held_ = false;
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
    host.Pointer(SquareCentreX(square), SquareCentreY(square), left, right);
  }
  // A quick click on "Help:", all in one burst.
  void ClickHelp() {
    host.Pointer(620, 50, false);
    host.Pointer(620, 50, true);
    host.Pointer(620, 50, false);
  }
  void BoardAgrees() const {
    for (int sq = 11; sq <= 88; ++sq) EXPECT_EQ(p->board[sq], p->shadowBoard[sq]) << sq;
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
  page.BoardAgrees();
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
  page.BoardAgrees();
}

TEST(WebInput, QuickClickOnAPanelLetterRunsItsCommandAndTheKeyAfterItIsReadAfterIt) {
  Page page;
  // "Help:" clicked, then "q" typed at once: the help opens and the key closes it.
  page.ClickHelp();
  page.host.input.Key("q");
  page.Run();
  EXPECT_EQ(page.ModeChanges("text"), 1);
  EXPECT_EQ(page.machine.screen().mode(), DisplayMode::Graphics);
  EXPECT_TRUE(page.machine.keys().empty());
}

TEST(WebInput, AClickDuringATimedPauseWaitsForTheProgram) {
  Page page;
  page.ClickHelp();
  page.host.input.Key("q");
  // The pause reads only the clock, a thousand times over.
  WaitSeconds(page.machine, 1);
  page.Run();
  EXPECT_EQ(page.ModeChanges("text"), 1);
  EXPECT_EQ(page.machine.screen().mode(), DisplayMode::Graphics);
}

TEST(WebInput, ADragLetGoOutsideTheCanvasIsCancelled) {
  struct Case {
    const char* what;
    double x, y;
  };
  const Case cases[] = {
      {"right of the canvas", 700, 60},
      {"below the canvas", 270, 260},
      {"left of the canvas", -40, 112},
  };
  for (const Case& c : cases) {
    Page page;
    Program& p = *page.p;
    page.Run();
    page.At(25, false);
    page.At(25, true);
    page.At(35, true);
    page.host.Pointer(c.x, c.y, true);
    page.Run();
    page.host.Pointer(c.x, c.y, false);
    // Gone from the canvas with the buttons up, the pointer is the page's, not the program's.
    page.host.Pointer(270, -30, false);
    page.Run();
    EXPECT_EQ(p.currentNodeNumber(), 0) << c.what;
    EXPECT_EQ(p.board[25], PieceCode("WP")) << c.what;
    EXPECT_EQ(p.board[35], kEmpty) << c.what;
    page.BoardAgrees();
    EXPECT_EQ(page.machine.MouseRead(), (MouseReading{kPointerOutsideX, std::clamp(static_cast<int>(c.y), 0, 199)}))
        << c.what;
  }
}

TEST(WebInput, EachEventIsOneStateFromItsOwnPositionAndButtons) {
  struct Step {
    Ev type;
    double x, y;
    bool left, right;
    bool queued;
    MouseReading state;
  };
  // The canvas is 320 x 100 CSS pixels here: two to a screen pixel.
  const Step steps[] = {
      {Ev::Move, 10, 10, false, false, true, {20, 20, false, false}},
      {Ev::Move, 10.4, 10.4, false, false, false, {}},  // the same screen pixel
      {Ev::Move, 330, 10, false, false, false, {}},     // off the canvas, nothing held
      {Ev::Move, 20, 30, false, false, true, {40, 60, false, false}},
      {Ev::Down, 20, 30, true, false, true, {40, 60, true, false}},
      {Ev::Up, 20, 30, false, false, true, {40, 60, false, false}},
      {Ev::Down, 50, 50, false, true, true, {100, 100, false, true}},
      {Ev::Move, 400, 120, false, true, true, {kPointerOutsideX, 199, false, true}},
      {Ev::Down, 400, 120, true, true, true, {kPointerOutsideX, 199, true, true}},
      {Ev::Up, 400, -5, false, false, true, {kPointerOutsideX, 0, false, false}},
      {Ev::Move, 400, 60, false, false, false, {}},
      {Ev::Move, 300, 60, false, false, true, {600, 120, false, false}},
  };
  test::ManualHost host;
  Machine m(host);
  WebInput input;
  std::vector<MouseReading> want;
  for (const Step& s : steps) {
    EXPECT_EQ(input.Pointer(s.type, s.x, s.y, 320, 100, s.left, s.right), s.queued) << s.x << "," << s.y;
    if (s.queued) want.push_back(s.state);
  }
  input.Key("k");
  EXPECT_EQ(input.Drain(m), static_cast<int>(want.size()) + 1);
  EXPECT_FALSE(input.pending());
  for (const MouseReading& w : want) {
    const MouseReading got = m.MouseRead();
    EXPECT_EQ(got, w) << got.x << "," << got.y << " " << got.left << got.right;
  }
  // The press's own position is where the program finds it.
  int x = 0, y = 0;
  EXPECT_EQ(m.MouseLastPress(x, y), 2);
  EXPECT_EQ(x * 1000 + y, kPointerOutsideX * 1000 + 199);
  EXPECT_EQ(m.ReadKey(), "k");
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
      {"Delete", false, false, false, ExtendedKey(kScanDelete)},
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
      {0, 0, 960, 720, 0, 0},          {959.9, 719.9, 960, 720, 639, 199},
      {480, 360, 960, 720, 320, 100},  {1.49, 3.59, 960, 720, 0, 0},
      {1.5, 3.6, 960, 720, 1, 1},      {-20, -5, 960, 720, 0, 0},  // a drag beyond the canvas stays on its edge
      {2000, 900, 960, 720, 639, 199},
  };
  for (const Case& c : cases) {
    int x = -1, y = -1;
    MapToScreen(c.x, c.y, c.w, c.h, x, y);
    EXPECT_EQ(x * 1000 + y, c.wantX * 1000 + c.wantY) << c.x << "," << c.y;
  }
}

TEST(WebInput, PastedScoresheetLineIsTypedIntoTheMoveEntry) {
  Page page;
  Program& p = *page.p;
  page.host.Pointer(600, 195, false);
  page.Run();
  EXPECT_FALSE(page.host.tookPaste);
  // Line breaks and tabs part the moves as blanks do; nothing else of them is typed.
  page.host.input.Key("\r");
  page.host.input.Paste("1. e4 e5\r\n2. Nf3\tNc6\x01");
  page.host.input.Key("\r");
  page.Run();
  EXPECT_TRUE(page.host.tookPaste);
  EXPECT_FALSE(page.machine.TakesPastedText());
  EXPECT_EQ(p.currentNodeNumber(), 4);
  EXPECT_EQ(p.board[SquareOf(3, 6)], PieceCode("BN"));
  page.BoardAgrees();
}

}  // namespace
}  // namespace chessrec
