// The run-time error handler as the user meets it: what is shown, how long, which key is
// waited for, which flag goes up, and how the failed operation goes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "display/error_handler.h"
#include "display/panel.h"
#include "shell/startup.h"
#include "test_rig.h"

namespace chessrec {
namespace {

namespace fs = std::filesystem;

// What a text screen showed: its text (the cells from the first to the last non-blank one),
// where it started and in which colours.
struct Shown {
  std::string text;
  int row = 0, col = 0;
  int fg = 0, bg = 0, border = 0;
};

Shown ReadTextScreen(const Surface& s) {
  std::string cells;
  for (int r = 1; r <= kTextRows; ++r)
    for (int c = 1; c <= kTextCols; ++c) cells.push_back(static_cast<char>(s.ReadCharacter(r, c)));
  Shown shown;
  const std::size_t first = cells.find_first_not_of(' ');
  if (first == std::string::npos) return shown;
  shown.text = cells.substr(first, cells.find_last_not_of(' ') - first + 1);
  shown.row = static_cast<int>(first) / kTextCols + 1;
  shown.col = static_cast<int>(first) % kTextCols + 1;
  const TextCell& cell = s.grid().at(shown.row, shown.col);
  shown.fg = cell.fg;
  shown.bg = cell.bg;
  shown.border = s.borderColour();
  return shown;
}

// Watches the screen at every read of the clock, the keyboard or the mouse, and types one key
// at a given time.
class WatchHost : public test::ManualHost {
 public:
  void Pump(Machine& m) override {
    ++ms;
    if (++pumps > pumpLimit) throw FatalError("test host: program did not return");
    const Surface& s = m.screen();
    const bool text = s.mode() == DisplayMode::Text;
    if (text && (newTextScreen || s.version() != seenVersion)) {
      Shown now = ReadTextScreen(s);
      if (newTextScreen || shown.empty() || shown.back().text != now.text) shown.push_back(now);
      newTextScreen = false;
      seenVersion = s.version();
    }
    if (!key.empty() && ms >= keyAtMs && m.keys().empty()) {
      m.keys().Push(key);
      key.clear();
      keyWhileText = text;
    }
    if (onPump) onPump();
  }
  void PointerVisible(bool visible) override { pointer.push_back(visible); }
  void Trace(std::string_view e) override {
    ManualHost::Trace(e);
    if (e == "mode text") newTextScreen = true;
    if (onTrace) onTrace(e);
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& t : trace)
      if (t.rfind("error", 0) == 0) out.push_back(t);
    return out;
  }

  std::vector<Shown> shown;
  std::vector<bool> pointer;
  std::string key;
  long long keyAtMs = 0;
  std::optional<bool> keyWhileText;
  std::function<void()> onPump;
  std::function<void(std::string_view)> onTrace;

 private:
  bool newTextScreen = false;
  uint64_t seenVersion = 0;
};

// A program on the board screen of a new game, in a folder of its own.
struct Bench {
  explicit Bench(std::vector<fs::path> pictures = {CHESSREC_TEST_DATA_DIR}) : machine(host) {
    char tmpl[] = "/tmp/chessrec-errors-XXXXXX";
    dir = ::mkdtemp(tmpl);
    machine.games() = DosFolder(dir);
    machine.SetDataFolders(std::move(pictures));
    machine.printer().SetDestination((dir / "printer.txt").string());
    p = std::make_unique<Program>(machine);
    host.pumpLimit = 2'000'000;
  }
  ~Bench() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  Bench(const Bench&) = delete;
  Bench& operator=(const Bench&) = delete;
  void BoardScreen() {
    machine.screen().SetGraphicsMode();
    machine.screen().SetBoardWindow(0, 0, 480, 199);
    NewGame(*p);
  }
  int PrintedLines() const {
    std::ifstream in(dir / "printer.txt");
    return static_cast<int>(std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
  }

  WatchHost host;
  Machine machine;
  std::unique_ptr<Program> p;
  fs::path dir;
};

// The pixels and the characters of the screen.
std::pair<std::vector<uint8_t>, std::string> Screen(const Surface& s) {
  ImageBuffer b(Surface::kCaptureBytes);
  s.CaptureScreen(b);
  std::string cells;
  for (int r = 1; r <= kTextRows; ++r)
    for (int c = 1; c <= kTextCols; ++c) cells.push_back(static_cast<char>(s.ReadCharacter(r, c)));
  return {{b.data(), b.data() + b.capacity()}, cells};
}

std::string Name(Outcome o) { return OutcomeName(o); }

TEST(ShellErrors, EveryRowOfTheTable) {
  enum class Tell { Nothing, Message, ExitScreen };
  const std::string t24 = "Device Timeout - power up device, put it on line, etc.  Press 'X' to exit program";
  const std::string t68 = "Device Unavailable...Press 'X' to exit program";
  const std::string up = std::string("\0H", 2);
  // Virtual milliseconds from the failure to the end of the handler: a 5-second pause on the
  // clock's whole seconds is 4.501 s from its first reading here; a key comes at keyAt.
  constexpr long long kMessage = 4501, kTwoPauses = 9500, kKey = 8000;
  const struct {
    int code;
    std::string key;
    long long keyAt;
    Tell tell;
    std::string shown;
    long long ms;
    int16_t Program::*flag;
    Outcome outcome;
  } rows[] = {
      {5, "", 0, Tell::Nothing, "", 0, nullptr, Outcome::Continue},
      {7, "", 0, Tell::ExitScreen, "You are out of memory - exiting program.", kMessage, nullptr, Outcome::End},
      {14, "", 0, Tell::ExitScreen, "You are out of string space - exiting program.", kMessage, nullptr, Outcome::End},
      {24, "x", kKey, Tell::Message, t24, kKey, nullptr, Outcome::End},
      {24, "X", kKey, Tell::Message, t24, kKey, nullptr, Outcome::End},
      {24, "a", kKey, Tell::Message, t24, kKey, nullptr, Outcome::Retry},
      {24, up, kKey, Tell::Message, t24, kKey, nullptr, Outcome::Retry},
      {25, "a", kKey, Tell::Message, "Device Fault...", kKey, nullptr, Outcome::Retry},
      {25, "a", 2000, Tell::Message, "Device Fault...", kMessage + 1, nullptr, Outcome::Retry},  // typed during it
      {27, "a", kKey, Tell::Message, "Printer Out Of Paper.", kKey, nullptr, Outcome::Retry},
      {52, "", 0, Tell::Message, "Bad File Name", kMessage, nullptr, Outcome::Continue},
      {53, "", 0, Tell::Message, "File not found", kMessage, &Program::fileNotFoundFlag, Outcome::Continue},
      {57, "", 0, Tell::Message, "Device I/O error", kTwoPauses, nullptr, Outcome::Retry},
      {61, "", 0, Tell::ExitScreen, "DISK FULL - Exiting Program.", kMessage, nullptr, Outcome::End},
      {64, "", 0, Tell::Message, "Bad File Name", kTwoPauses, &Program::badFileNameFlag, Outcome::Continue},
      {68, "x", kKey, Tell::Message, t68, kKey, nullptr, Outcome::End},
      {68, "a", kKey, Tell::Message, t68, kKey, &Program::deviceUnavailableFlag, Outcome::Continue},
      {71, "a", kKey, Tell::Message, "Disk not ready...", kKey, nullptr, Outcome::Retry},
      {72, "", 0, Tell::Message, "DISK MEDIA ERROR - Exiting Program.", kMessage, nullptr, Outcome::End},
      {75, "", 0, Tell::Nothing, "", 0, &Program::fileAccessFlag, Outcome::Continue},
      {76, "a", kKey, Tell::Message, "Path Not Found...", kKey, &Program::pathNotFoundFlag, Outcome::Continue},
      {62, "", 0, Tell::Nothing, "", 0, nullptr, Outcome::Fatal},  // read past the end: not in the table
      {9, "", 0, Tell::Nothing, "", 0, nullptr, Outcome::Fatal},
  };
  int16_t Program::*const flags[] = {&Program::fileNotFoundFlag, &Program::badFileNameFlag, &Program::fileAccessFlag,
                                     &Program::pathNotFoundFlag, &Program::deviceUnavailableFlag};
  for (const auto& row : rows) {
    const std::string what = std::to_string(row.code) + (row.key.size() == 1 ? " key " + row.key : "");
    Bench b;
    b.BoardScreen();
    const auto board = Screen(b.machine.screen());
    b.host.pointer.clear();
    b.host.trace.clear();
    b.host.key = row.key;
    b.host.keyAtMs = row.keyAt;
    bool flagUpEarly = false;
    b.host.onPump = [&] {
      for (auto f : flags) flagUpEarly |= (*b.p).*f != 0;
    };
    b.machine.keys().clear();

    // A printed line whose first attempt fails with the code.
    b.host.faults[FaultOp::Print] = {row.code};
    int attempts = 0;
    Outcome outcome = Outcome::Fatal;
    try {
      const bool done = Attempt(b.machine, b.p->errors(), [&] {
        ++attempts;
        return b.machine.PrintLine("line");
      });
      outcome = done ? Outcome::Retry : Outcome::Continue;
      EXPECT_EQ(attempts, done ? 2 : 1) << what;
      EXPECT_EQ(b.PrintedLines(), done ? 1 : 0) << what;
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.status, 0) << what;
      outcome = Outcome::End;
    } catch (const FatalError&) {
      outcome = Outcome::Fatal;
    }
    EXPECT_EQ(Name(outcome), Name(row.outcome)) << what;
    EXPECT_EQ(b.host.Errors(), std::vector<std::string>{"error " + std::to_string(row.code) + " " + Name(row.outcome)})
        << what;
    EXPECT_EQ(b.host.ms, row.ms) << what;

    // Shown: once, at row 12, column 20 (the 81 characters of code 24 start on row 13).
    if (row.tell == Tell::Nothing) {
      EXPECT_TRUE(b.host.shown.empty()) << what;
    } else if (b.host.shown.size() != 1) {
      ADD_FAILURE() << what << ": shown " << b.host.shown.size() << " times";
    } else {
      const Shown& s = b.host.shown[0];
      EXPECT_EQ(s.text, row.shown) << what;
      EXPECT_EQ(std::make_pair(s.row, s.col), row.code == 24 ? std::make_pair(13, 1) : std::make_pair(12, 20)) << what;
      const bool message = row.tell == Tell::Message;
      const std::vector<int> colours = {s.fg, s.bg, s.border};
      const std::vector<int> want = message ? std::vector<int>{1, 7, 4} : std::vector<int>{7, 0, 0};
      EXPECT_EQ(colours, want) << what;
    }

    // The key is waited for with the board back, and taken.
    if (!row.key.empty()) {
      EXPECT_EQ(b.host.keyWhileText, std::optional<bool>(row.keyAt < kMessage)) << what;
      EXPECT_TRUE(b.machine.keys().empty()) << what;
    }

    // The flag, and only after the waiting.
    for (auto f : flags) EXPECT_EQ((*b.p).*f, f == row.flag ? -1 : 0) << what;
    EXPECT_FALSE(flagUpEarly) << what;

    // The screen afterwards: the exit screen stays; otherwise the board screen as it was.
    const Surface& screen = b.machine.screen();
    if (row.tell == Tell::ExitScreen) {
      EXPECT_EQ(screen.mode(), DisplayMode::Text) << what;
      EXPECT_EQ(ReadTextScreen(screen).text, row.shown) << what;
      EXPECT_TRUE(b.host.pointer.empty()) << what;
    } else {
      EXPECT_EQ(screen.mode(), DisplayMode::Graphics) << what;
      EXPECT_TRUE(Screen(screen) == board) << what;
      EXPECT_TRUE(b.machine.mouse().visible()) << what;
      const std::vector<bool> pointer =
          row.tell == Tell::Message ? std::vector<bool>{false, true} : std::vector<bool>{};
      EXPECT_EQ(b.host.pointer, pointer) << what;
    }
  }
}

TEST(ShellErrors, FailureInsideTheHandlerIsFatal) {
  Bench b;
  b.BoardScreen();
  std::optional<Outcome> inner;
  bool failed = false;
  b.host.onPump = [&] {
    if (failed || b.machine.screen().mode() != DisplayMode::Text) return;
    failed = true;
    inner = HandleRunTimeError(b.machine, b.p->errors(), 53);
  };
  EXPECT_EQ(Name(HandleRunTimeError(b.machine, b.p->errors(), 52)), Name(Outcome::Continue));
  ASSERT_TRUE(inner);
  EXPECT_EQ(Name(*inner), Name(Outcome::Fatal));
  EXPECT_EQ(b.p->fileNotFoundFlag, 0);
  // Once it has returned, the handler handles again.
  b.host.onPump = nullptr;
  EXPECT_EQ(Name(HandleRunTimeError(b.machine, b.p->errors(), 75)), Name(Outcome::Continue));
  EXPECT_EQ(b.p->fileAccessFlag, -1);
}

TEST(ShellErrors, MessageKeepsTheBoardScreenAndThePointerAsFound) {
  for (bool pointerShown : {true, false}) {
    Bench b;
    b.BoardScreen();
    if (!pointerShown) b.machine.MouseHide();
    b.machine.screen().MoveTextCursor(5, 70);
    const auto board = Screen(b.machine.screen());
    bool pointerDuring = true;
    b.host.onPump = [&] { pointerDuring = b.machine.mouse().visible(); };
    ShowMessage(b.machine, b.p->errors(), std::string(81, 'm'));
    ASSERT_EQ(b.host.shown.size(), 1u);
    // Too long for column 20: column 1 of row 13, its last character on row 14.
    EXPECT_EQ(std::make_pair(b.host.shown[0].row, b.host.shown[0].col), std::make_pair(13, 1));
    EXPECT_EQ(b.machine.screen().mode(), DisplayMode::Graphics);
    EXPECT_TRUE(Screen(b.machine.screen()) == board);
    EXPECT_EQ(b.machine.screen().GetTextCursor(), std::make_pair(1, 1));
    EXPECT_FALSE(pointerDuring);
    EXPECT_EQ(b.machine.mouse().visible(), pointerShown);
    // The board window again: a picture in the panel does not fit.
    ImageBuffer dot(656);
    dot.data()[0] = 1;
    dot.data()[2] = 1;
    dot.data()[4] = 0x80;
    EXPECT_EQ(b.machine.screen().DrawImageXor(481, 0, dot), 5);
    EXPECT_EQ(b.machine.screen().DrawImageXor(480, 0, dot), 0);
  }
}

// The pixels of a square (a cell 11..88) on the screen.
std::vector<bool> SquarePixels(const Surface& s, int square) {
  const int x0 = 60 * (square % 10 - 1), y0 = 25 * (8 - square / 10);
  std::vector<bool> px;
  for (int y = y0; y < y0 + 25; ++y)
    for (int x = x0; x < x0 + 60; ++x) px.push_back(s.Pixel(x, y));
  return px;
}

TEST(ShellErrors, MissingPictureAtStart) {
  const struct {
    const char* file;
    int reads;       // attempts during the set-up, each one reported
    int square;      // a square whose picture is missing (0: none drawn at start)
    int emptyAlike;  // an empty square of the same colour (0: nothing lit at all)
  } cases[] = {
      {"bpawn.grh", 8, 71, 51}, {"wrook.grh", 2, 11, 31}, {"bking.grh", 1, 85, 65},
      {"board.grh", 1, 44, 0},  {"xfig.grh", 1, 0, 0},
  };
  for (const auto& c : cases) {
    char tmpl[] = "/tmp/chessrec-pictures-XXXXXX";
    const fs::path pictures = ::mkdtemp(tmpl);
    for (const auto& e : fs::directory_iterator(CHESSREC_TEST_DATA_DIR))
      if (e.path().extension() == ".grh" && e.path().filename() != c.file)
        fs::copy_file(e.path(), pictures / e.path().filename());
    Bench b({pictures});
    // The main loop's first turn rings the bell for the first move table.
    std::optional<int16_t> flagAtLoop;
    b.host.onTrace = [&](std::string_view e) {
      if (e == "bell") {
        flagAtLoop = b.p->fileNotFoundFlag;
        throw ProgramExit{0};
      }
    };
    std::ostringstream err;
    std::streambuf* was = std::cerr.rdbuf(err.rdbuf());
    EXPECT_THROW(RunProgram(*b.p, ""), ProgramExit) << c.file;
    std::cerr.rdbuf(was);
    fs::remove_all(pictures);
    // However often it is looked for, the terminal hears of it once, with every folder searched.
    EXPECT_EQ(err.str(), "chessrec: " + std::string(c.file) + " is in none of the folders " + b.dir.string() + ", " +
                             pictures.string() + "\n");

    ASSERT_TRUE(flagAtLoop) << c.file << ": the main loop was not reached";
    EXPECT_EQ(*flagAtLoop, 0) << c.file;
    const std::vector<std::string> errors(static_cast<std::size_t>(c.reads), "error 53 continue");
    EXPECT_EQ(b.host.Errors(), errors) << c.file;
    int messages = 0;
    for (const Shown& s : b.host.shown) {
      if (s.text != "File not found") continue;
      ++messages;
      EXPECT_EQ(std::make_pair(s.row, s.col), std::make_pair(12, 20)) << c.file;
    }
    EXPECT_EQ(messages, c.reads) << c.file;
    const Surface& screen = b.machine.screen();
    EXPECT_EQ(ReadTextScreen(screen).text.substr(0, 13), "Curr Linenum:") << c.file;
    if (c.square) {
      const std::vector<bool> none(60 * 25, false);
      EXPECT_EQ(SquarePixels(screen, c.square), c.emptyAlike ? SquarePixels(screen, c.emptyAlike) : none) << c.file;
    }
    // The other pieces are there: the white rook on a1, or the pawn on a2 when the rook is missing.
    if (c.square == 11) {
      EXPECT_NE(SquarePixels(screen, 21), SquarePixels(screen, 41)) << c.file;
    } else {
      EXPECT_NE(SquarePixels(screen, 11), SquarePixels(screen, 31)) << c.file;
    }
  }
}

}  // namespace
}  // namespace chessrec
