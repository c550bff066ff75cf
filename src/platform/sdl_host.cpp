#include "platform/sdl_host.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "platform/errors.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/pane_picture.h"
#include "platform/resting_host.h"
#include "platform/session_recorder.h"
#include "platform/settings.h"
#include "platform/shown_picture.h"
#include "platform/termination.h"

namespace chessrec {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kBellSeconds = 0.1;
constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr const char* kPaneSetting = "pane";
// The wheel moves the move list by this many rows a notch.
constexpr int kWheelRows = 3;

double WallTimeOfDay() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  double frac = duration<double>(now.time_since_epoch()).count();
  frac -= std::floor(frac);
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + frac;
}

double Monotonic() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Standard error sent to /dev/null while it lives: the video and sound libraries SDL loads print
// their own complaints (a missing Wayland runtime folder, no sound server) that mean nothing to
// a user; SDL's own error is reported where it matters.
class QuietStderr {
 public:
  QuietStderr() : saved_(::fcntl(2, F_DUPFD_CLOEXEC, 0)) {
    const int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devnull >= 0) {
      ::dup2(devnull, 2);
      ::close(devnull);
    }
  }
  ~QuietStderr() {
    if (saved_ >= 0) {
      ::dup2(saved_, 2);
      ::close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

// SIGTERM and SIGHUP wake a host blocked on its events: the handler writes to a pipe, and a
// thread that sleeps on it turns the byte into an event. The thread sleeps until then.
class TerminationWake {
 public:
  TerminationWake() {
    if (::pipe2(fds_, O_CLOEXEC) != 0) return;
    WakeOnTermination(fds_[1]);
    thread_ = std::thread([fd = fds_[0]] {
      char byte = 0;
      while (::read(fd, &byte, 1) < 0 && errno == EINTR) {
      }
      if (byte == 1) {
        SDL_Event ev{};
        ev.type = SDL_USEREVENT;
        SDL_PushEvent(&ev);
      }
    });
  }
  ~TerminationWake() {
    if (!thread_.joinable()) return;
    WakeOnTermination(-1);
    const char stop = 0;
    [[maybe_unused]] const ssize_t n = ::write(fds_[1], &stop, 1);
    thread_.join();
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  TerminationWake(const TerminationWake&) = delete;
  TerminationWake& operator=(const TerminationWake&) = delete;

 private:
  int fds_[2] = {-1, -1};
  std::thread thread_;
};

// Everything SDL in one place.
struct SdlState {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_Texture* paneTexture = nullptr;
  SDL_Cursor* arrow = nullptr;
  SDL_Cursor* hand = nullptr;
  bool paneShown = true;
  bool audioReady = false;
  SDL_AudioDeviceID audio = 0;
  SDL_AudioSpec audioSpec{};
};

class SdlHost : public RestingHost {
 public:
  SdlHost(SdlState s, const HostOptions& o) : sdl_(s), paneShown_(s.paneShown) {
    printer_ = o.printerSet ? o.printer : std::string();
    if (!o.record.empty()) {
      // The command line has made the file empty and knows it can be written.
      recordFile_.open(o.record, std::ios::app);
      if (recordFile_) recorder_ = std::make_unique<SessionRecorder>(recordFile_);
    }
    traceFile_ = o.trace;
    if (!traceFile_.empty()) trace_.open(traceFile_, std::ios::app);
    SDL_GetWindowSize(sdl_.window, &windowedW_, &windowedH_);
    if (o.fullscreen) SetFullscreen(true);
  }

  ~SdlHost() override {
    terminationWake_.reset();
    if (recorder_) recorder_->Finish(Monotonic());
    if (sdl_.audio) SDL_CloseAudioDevice(sdl_.audio);
    if (sdl_.texture) SDL_DestroyTexture(sdl_.texture);
    if (sdl_.paneTexture) SDL_DestroyTexture(sdl_.paneTexture);
    if (sdl_.arrow) SDL_FreeCursor(sdl_.arrow);
    if (sdl_.hand) SDL_FreeCursor(sdl_.hand);
    if (sdl_.renderer) SDL_DestroyRenderer(sdl_.renderer);
    if (sdl_.window) SDL_DestroyWindow(sdl_.window);
    SDL_Quit();
  }

  // The report stays until a key, a close or the time is up.
  void ShowFinal(Machine& m, int seconds) override {
    Present(m);
    const double until = Monotonic() + seconds;
    SDL_Event ev;
    for (double now = Monotonic(); now < until; now = Monotonic()) {
      if (!SDL_WaitEventTimeout(&ev, static_cast<int>((until - now) * 1000) + 1)) continue;
      if (ev.type == SDL_KEYDOWN || ev.type == SDL_QUIT) return;
      if (ev.type == SDL_WINDOWEVENT) Present(m);
    }
  }

  void InputTaken(const MouseReading& state) override {
    RestingHost::InputTaken(state);
    if (recorder_) recorder_->Taken(state, Monotonic());
  }

  void KeyTaken(const std::string& key) override {
    RestingHost::KeyTaken(key);
    if (recorder_) recorder_->Taken(key, Monotonic());
  }

  // The wall clock at start, then a steady clock: a pause is never cut short or stretched by a change
  // of the system time.
  double TimeOfDay() override { return std::fmod(startTimeOfDay_ + (Monotonic() - startMonotonic_), 86400.0); }

  // The device is open only while a tone plays: an open device wakes its thread all the time.
  void Bell() override {
    if (!sdl_.audioReady) return;
    // Opening the device takes a moment: the picture goes first.
    if (machine_ && PictureChanged(*machine_)) Present(*machine_);
    if (!sdl_.audio) {
      SDL_AudioSpec want{};
      want.freq = 22050;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = 512;
      {
        QuietStderr quiet;
        sdl_.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &sdl_.audioSpec, 0);
      }
      if (!sdl_.audio) return;
    }
    const int rate = sdl_.audioSpec.freq;
    std::vector<int16_t> samples(static_cast<std::size_t>(rate * kBellSeconds));
    for (std::size_t i = 0; i < samples.size(); ++i) {
      samples[i] = static_cast<int16_t>(((i * 800 * 2 / static_cast<std::size_t>(rate)) % 2) ? 3000 : -3000);
    }
    SDL_ClearQueuedAudio(sdl_.audio);
    SDL_QueueAudio(sdl_.audio, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
    SDL_PauseAudioDevice(sdl_.audio, 0);
    closeAt_ = Monotonic() + kBellSeconds + 0.05;
  }

  // The program draws its own pointer on the screen; over the move list the system's shows.
  void PointerVisible(bool visible) override {
    programPointer_ = visible;
    if (!overPane_) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  }

  void Trace(std::string_view event) override {
    if (!trace_) return;
    char when[32];
    std::snprintf(when, sizeof when, "%.3f ", TimeOfDay());
    trace_ << when << event << '\n';
    trace_.flush();
  }

  std::string PrinterDestination() const override { return printer_; }

  // The input event's time and the present after it, for the benchmarks.
  double lastInputTime = 0, lastPresentAfterInput = 0;

 private:
  bool PictureChanged(Machine& m) const {
    return m.screen().version() != shownVersion_ || m.screen().mode() != shownMode_ || dirty_ ||
           (paneShown_ && (m.pane().version() != shownPaneVersion_ || paneDirty_));
  }

  void Drain(Machine& m) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) Handle(m, ev);
  }

  // What is due whether or not the program rests: the events, the picture, the end of a tone.
  void Settle(Machine& m) override {
    // A hidden move list costs the program nothing.
    m.pane().SetWanted(paneShown_);
    Drain(m);
    NoteInput(m);
    if (sdl_.audio && Monotonic() >= closeAt_) {
      if (SDL_GetQueuedAudioSize(sdl_.audio) > 0) {
        closeAt_ = Monotonic() + 0.02;
      } else {
        SDL_CloseAudioDevice(sdl_.audio);
        sdl_.audio = 0;
      }
    }
    if (PictureChanged(m) && Monotonic() - lastPresent_ >= kFrameSeconds * 0.5) Present(m);
  }

  void Rest(Machine& m, double seconds) override {
    double deadline = seconds == kNever ? kNever : Monotonic() + seconds;
    if (PictureChanged(m)) {
      deadline = std::min(deadline, lastPresent_ + kFrameSeconds * 0.5);
    } else {
      inputPending_ = false;  // the program has done with the input and had nothing to show for it
    }
    if (sdl_.audio) deadline = std::min(deadline, closeAt_);
    SDL_Event ev;
    int got = 0;
    if (deadline == kNever) {
      got = SDL_WaitEvent(&ev);
    } else {
      const double ms = std::ceil((deadline - Monotonic()) * 1000.0);
      got = SDL_WaitEventTimeout(&ev, static_cast<int>(std::clamp(ms, 1.0, 3600000.0)));
    }
    if (got) Handle(m, ev);
    Settle(m);
  }

  // The time from an input event to the picture it changed: the first event not yet shown
  // counts; one the program has read a few times over without a change to show counts for nothing.
  void NoteInput(Machine& m) {
    if (lastInputTime > inputSeen_) {
      inputSeen_ = lastInputTime;
      if (!inputPending_) {
        inputPending_ = true;
        pendingInputTime_ = lastInputTime;
        inputVersion_ = m.screen().version();
        pumpsSinceInput_ = 0;
      }
      return;
    }
    if (inputPending_ && m.screen().version() == inputVersion_ && ++pumpsSinceInput_ > 6) inputPending_ = false;
  }

  // Where the screen and the move list stand in the window, in output pixels: the screen 4:3 and
  // the pane beside it at the screen's scale, together letterboxed.
  struct Arrangement {
    SDL_Rect screen;
    SDL_Rect pane;  // empty when hidden
  };
  Arrangement Arrange() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_.renderer, &w, &h);
    // The original screen was 4:3 with 640 x 200 pixels, so each pixel is 2.4 times taller.
    const int wide = 640 + (paneShown_ ? kPanePixelWidth : 0);
    int bw = w, bh = w * 3 * 640 / (4 * wide);
    if (bh > h) {
      bh = h;
      bw = h * 4 * wide / (3 * 640);
    }
    const int x = (w - bw) / 2, y = (h - bh) / 2, sw = bw * 640 / wide;
    return {SDL_Rect{x, y, sw, bh}, SDL_Rect{x + sw, y, paneShown_ ? bw - sw : 0, bh}};
  }

  // A window point in output pixels (high-density displays have more of them).
  void ToOutput(int wx, int wy, double& ox, double& oy) const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(sdl_.window, &ww, &wh);
    SDL_GetRendererOutputSize(sdl_.renderer, &ow, &oh);
    ox = wx * (ww ? static_cast<double>(ow) / ww : 1.0);
    oy = wy * (wh ? static_cast<double>(oh) / wh : 1.0);
  }

  void MapPointer(int wx, int wy, int& x, int& y) const {
    double ox = 0, oy = 0;
    ToOutput(wx, wy, ox, oy);
    const SDL_Rect r = Arrange().screen;
    double px = (ox - r.x) * 640.0 / r.w, py = (oy - r.y) * 200.0 / r.h;
    x = std::clamp(static_cast<int>(std::floor(px)), 0, 639);
    y = std::clamp(static_cast<int>(std::floor(py)), 0, 199);
  }

  // The pixel of the pane's picture under a window point; false when not over the pane.
  bool PanePixel(int wx, int wy, SDL_Point& at) const {
    double ox = 0, oy = 0;
    ToOutput(wx, wy, ox, oy);
    const SDL_Rect p = Arrange().pane;
    if (p.w <= 0 || ox < p.x || ox >= p.x + p.w || oy < p.y || oy >= p.y + p.h) return false;
    at = {static_cast<int>(std::floor((ox - p.x) * kPanePixelWidth / p.w)),
          static_cast<int>(std::floor((oy - p.y) * kPanePixelHeight / p.h))};
    return true;
  }

  // The row and column of the rows as shown under a pixel of the pane.
  PaneCell ShownCellAt(SDL_Point at) const { return PaneCellAt(LayOutPane(paneRows_, paneScroll_), at.x, at.y); }

  // The move list follows the game to its current move; the wheel scrolls it until the next change.
  // Clicks name what was drawn, so the rows drawn are kept with their version.
  void DrawPaneIfChanged(Machine& m) {
    const SidePane& pane = m.pane();
    if (pane.version() == shownPaneVersion_ && !paneDirty_) return;
    if (pane.version() != shownPaneVersion_) {
      paneRows_ = pane.rows();
      shownPaneVersion_ = pane.version();
      paneScroll_ = ScrollToCurrent(paneRows_, paneScroll_);
    }
    const PaneLayout layout = LayOutPane(paneRows_, paneScroll_);
    paneScroll_ = layout.scroll;
    const PaneCell hover = hovering_ ? PaneCellAt(layout, hoverAt_.x, hoverAt_.y) : PaneCell{};
    DrawPane(paneRows_, layout, hover, paneRgb_);
    SDL_UpdateTexture(sdl_.paneTexture, nullptr, paneRgb_.data(), kPanePixelWidth * 4);
    paneDirty_ = false;
  }

  // The pointer over the pane: the system's pointer shows, a hand over what a click acts on.
  void Hover(int wx, int wy, bool boardDrag) {
    SDL_Point at{};
    const bool over = !boardDrag && PanePixel(wx, wy, at);
    if (over != hovering_ || (over && (at.x / 8 != hoverAt_.x / 8 || at.y / 8 != hoverAt_.y / 8))) paneDirty_ = true;
    hovering_ = over;
    hoverAt_ = at;
    if (over) {
      const PaneCell cell = ShownCellAt(at);
      SDL_SetCursor(PaneTargetAt(paneRows_, cell.row, cell.column) != kNoPaneTarget ? sdl_.hand : sdl_.arrow);
      SDL_ShowCursor(SDL_ENABLE);
    } else if (overPane_) {
      SDL_SetCursor(sdl_.arrow);
      SDL_ShowCursor(programPointer_ ? SDL_ENABLE : SDL_DISABLE);
    }
    overPane_ = over;
  }

  // A press on a move or a variation: the program goes there at its next turn.
  void ClickPane(Machine& m, int wx, int wy) {
    SDL_Point at{};
    if (!PanePixel(wx, wy, at)) return;
    const PaneCell cell = ShownCellAt(at);
    const int target = PaneTargetAt(paneRows_, cell.row, cell.column);
    if (target == kNoPaneTarget) return;
    lastInputTime = Monotonic();
    m.QueuePaneClick(target, shownPaneVersion_);
    if (recorder_) recorder_->PaneClicked(cell.row, cell.column, lastInputTime);
    NoteActivity();
  }

  void ScrollPane(int notches) {
    int wx = 0, wy = 0;
    SDL_GetMouseState(&wx, &wy);
    SDL_Point at{};
    if (!PanePixel(wx, wy, at)) return;
    const int scroll = LayOutPane(paneRows_, paneScroll_ - notches * kWheelRows).scroll;
    if (scroll == paneScroll_) return;
    paneScroll_ = scroll;
    paneDirty_ = true;
    Hover(wx, wy, false);
  }

  // F2: the window widens or narrows by the pane, unless the screen decides its size.
  void TogglePane(Machine& m) {
    const Arrangement before = Arrange();
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(sdl_.window, &ww, &wh);
    SDL_GetRendererOutputSize(sdl_.renderer, &ow, &oh);
    paneShown_ = !paneShown_;
    m.settings().Set(kPaneSetting, paneShown_ ? "shown" : "hidden");
    dirty_ = paneDirty_ = true;
    if (!paneShown_ && overPane_) Hover(-1, -1, false);
    const int sign = paneShown_ ? 1 : -1;
    if (SDL_GetWindowFlags(sdl_.window) &
        (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED)) {
      windowedW_ = std::max(320, windowedW_ + sign * windowedH_ * 4 * kPanePixelWidth / (3 * 640));
      return;
    }
    const double toPoints = ow ? static_cast<double>(ww) / ow : 1.0;
    const int pane = paneShown_ ? before.screen.w * kPanePixelWidth / 640 : before.pane.w;
    SDL_SetWindowSize(sdl_.window, std::max(320, ww + sign * static_cast<int>(std::lround(pane * toPoints))), wh);
  }

  void Present(Machine& m) {
    const Surface& s = m.screen();
    RenderShown(s, rgb_);
    SDL_UpdateTexture(sdl_.texture, nullptr, rgb_.data(), 640 * 4);
    uint32_t border = s.mode() == DisplayMode::Text ? TextColourRGB(s.borderColour()) : 0;
    SDL_SetRenderDrawColor(sdl_.renderer, static_cast<Uint8>(border >> 16), static_cast<Uint8>(border >> 8),
                           static_cast<Uint8>(border), 255);
    SDL_RenderClear(sdl_.renderer);
    const Arrangement a = Arrange();
    SDL_RenderCopy(sdl_.renderer, sdl_.texture, nullptr, &a.screen);
    if (a.pane.w > 0) {
      DrawPaneIfChanged(m);
      SDL_RenderCopy(sdl_.renderer, sdl_.paneTexture, nullptr, &a.pane);
    }
    SDL_RenderPresent(sdl_.renderer);
    shownVersion_ = s.version();
    shownMode_ = s.mode();
    dirty_ = false;
    lastPresent_ = Monotonic();
    if (inputPending_) {
      lastPresentAfterInput = lastPresent_;
      char ms[32];
      std::snprintf(ms, sizeof ms, "%.3f", 1000 * (lastPresentAfterInput - pendingInputTime_));
      Trace(std::string("present-after-input ") + ms);
      inputPending_ = false;
    }
  }

  void SetFullscreen(bool full) {
    if (full) {
      SDL_GetWindowSize(sdl_.window, &windowedW_, &windowedH_);
      SDL_SetWindowFullscreen(sdl_.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
      SDL_SetWindowFullscreen(sdl_.window, 0);
      // Without a window manager nobody gives the window its size back.
      SDL_SetWindowSize(sdl_.window, windowedW_, windowedH_);
    }
    dirty_ = true;
  }

  // One input state per mouse event, with the position and buttons of that event. A button
  // pressed over the move list is the list's until it is let go: the screen never sees it.
  void Pointer(Machine& m, int wx, int wy, Uint32 buttonsBefore) {
    constexpr Uint32 kHeld = SDL_BUTTON_LMASK | SDL_BUTTON_RMASK;
    SDL_Point at{};
    const bool overPane = PanePixel(wx, wy, at);
    const Uint32 paneBefore = paneButtons_;
    const Uint32 pressed = buttons_ & ~buttonsBefore & kHeld;
    if (overPane && pressed) {
      paneButtons_ |= pressed;
      if ((pressed & SDL_BUTTON_LMASK) && !(buttonsBefore & kHeld)) ClickPane(m, wx, wy);
    }
    paneButtons_ &= buttons_;
    const Uint32 held = buttons_ & ~paneButtons_, heldBefore = buttonsBefore & ~paneBefore;
    Hover(wx, wy, (held | heldBefore) & kHeld);
    MouseReading s;
    s.left = held & SDL_BUTTON_LMASK;
    s.right = held & SDL_BUTTON_RMASK;
    // A drag that leaves the window still ends cleanly.
    SDL_CaptureMouse(buttons_ & kHeld ? SDL_TRUE : SDL_FALSE);
    MapPointer(wx, wy, s.x, s.y);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(sdl_.window, &ww, &wh);
    // A drag let go over the move list ends as one let go outside the window.
    if (((held | heldBefore) & kHeld) && (overPane || wx < 0 || wy < 0 || wx >= ww || wy >= wh)) {
      s.x = kPointerOutsideX;
    }
    lastInputTime = Monotonic();
    // A motion within one screen pixel changes nothing the program can see.
    if (s == lastQueued_) return;
    lastQueued_ = s;
    m.QueueMouse(s);
    if (recorder_) recorder_->Arrived(s, lastInputTime);
    NoteActivity();
  }

  void Handle(Machine& m, const SDL_Event& ev) {
    switch (ev.type) {
      // The program decides at its next read of the input (it may ask first).
      case SDL_QUIT:
        m.RequestClose();
        if (recorder_) recorder_->WindowClosed(Monotonic());
        break;
      case SDL_WINDOWEVENT:
        dirty_ = true;
        if (ev.window.event == SDL_WINDOWEVENT_LEAVE && hovering_) Hover(-1, -1, false);
        break;
      case SDL_MOUSEWHEEL:
        if (paneShown_) ScrollPane(ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y);
        break;
      case SDL_MOUSEMOTION: {
        const Uint32 before = buttons_;
        buttons_ = ev.motion.state;
        Pointer(m, ev.motion.x, ev.motion.y, before);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (ev.button.button != SDL_BUTTON_LEFT && ev.button.button != SDL_BUTTON_RIGHT) break;
        const Uint32 before = buttons_;
        if (ev.type == SDL_MOUSEBUTTONDOWN) {
          buttons_ |= SDL_BUTTON(ev.button.button);
        } else {
          buttons_ &= ~SDL_BUTTON(ev.button.button);
        }
        Pointer(m, ev.button.x, ev.button.y, before);
        break;
      }
      case SDL_TEXTINPUT: {
        for (const char* c = ev.text.text; *c; ++c) {
          unsigned char ch = static_cast<unsigned char>(*c);
          if (ch >= 32 && ch < 127) QueueKey(m, std::string(1, static_cast<char>(ch)));
        }
        break;
      }
      case SDL_KEYDOWN: HandleKey(m, ev.key); break;
      default: break;
    }
  }

  void QueueKey(Machine& m, const std::string& key) {
    m.QueueKey(key);
    lastInputTime = Monotonic();
    if (recorder_) recorder_->Arrived(key, lastInputTime);
    NoteActivity();
  }

  void HandleKey(Machine& m, const SDL_KeyboardEvent& k) {
    const SDL_Keycode sym = k.keysym.sym;
    const Uint16 mod = k.keysym.mod;
    if (sym == SDLK_F11 || (sym == SDLK_RETURN && (mod & KMOD_ALT))) {
      lastInputTime = Monotonic();
      SetFullscreen(!(SDL_GetWindowFlags(sdl_.window) & SDL_WINDOW_FULLSCREEN_DESKTOP));
      return;
    }
    if (sym == SDLK_F2) {
      TogglePane(m);
      return;
    }
    if ((mod & KMOD_CTRL) && sym >= SDLK_a && sym <= SDLK_z) {
      QueueKey(m, std::string(1, static_cast<char>(sym - SDLK_a + 1)));
      return;
    }
    struct Named {
      SDL_Keycode sym;
      char scan;  // 0: the ordinary key ch
      char ch;
    };
    static const Named kKeys[] = {
        {SDLK_RETURN, 0, '\r'},
        {SDLK_KP_ENTER, 0, '\r'},
        {SDLK_BACKSPACE, 0, '\b'},
        {SDLK_ESCAPE, 0, '\x1b'},
        {SDLK_TAB, 0, '\t'},
        {SDLK_UP, kScanUp, 0},
        {SDLK_DOWN, kScanDown, 0},
        {SDLK_LEFT, kScanLeft, 0},
        {SDLK_RIGHT, kScanRight, 0},
        {SDLK_HOME, kScanHome, 0},
        {SDLK_END, kScanEnd, 0},
        {SDLK_PAGEUP, kScanPageUp, 0},
        {SDLK_PAGEDOWN, kScanPageDown, 0},
        {SDLK_INSERT, kScanInsert, 0},
        {SDLK_DELETE, kScanDelete, 0},
    };
    for (const Named& n : kKeys) {
      if (n.sym != sym) continue;
      QueueKey(m, n.scan ? ExtendedKey(n.scan) : std::string(1, n.ch));
      return;
    }
  }

  SdlState sdl_;
  Uint32 buttons_ = 0;
  MouseReading lastQueued_{};
  double closeAt_ = 0;
  int windowedW_ = 960, windowedH_ = 720;
  bool inputPending_ = false;
  double inputSeen_ = 0, pendingInputTime_ = 0;
  uint64_t inputVersion_ = 0;
  int pumpsSinceInput_ = 0;
  const double startTimeOfDay_ = WallTimeOfDay();
  const double startMonotonic_ = Monotonic();
  std::vector<uint32_t> rgb_;
  bool paneShown_ = true;
  std::vector<PaneRow> paneRows_;  // as drawn
  uint64_t shownPaneVersion_ = 0;
  bool paneDirty_ = true;
  int paneScroll_ = 0;
  std::vector<uint32_t> paneRgb_;
  Uint32 paneButtons_ = 0;  // pressed over the pane and not yet let go
  bool hovering_ = false;
  SDL_Point hoverAt_{};
  bool overPane_ = false;
  bool programPointer_ = false;
  uint64_t shownVersion_ = ~uint64_t{0};
  DisplayMode shownMode_ = DisplayMode::Text;
  bool dirty_ = true;
  double lastPresent_ = 0;
  std::string printer_;
  std::string traceFile_;
  std::ofstream trace_;
  std::ofstream recordFile_;
  std::unique_ptr<SessionRecorder> recorder_;
  std::unique_ptr<TerminationWake> terminationWake_ = std::make_unique<TerminationWake>();
};

}  // namespace

std::unique_ptr<Host> MakeSdlHost(const HostOptions& options, std::string& error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // One small texture scaled up: the software renderer does it with a fraction of the memory a
  // GPU driver stack takes. SDL_RENDER_DRIVER still chooses another.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  const char* kNoDisplay =
      "no display. Run it where a display is available, under Xvfb (xvfb-run ./run), or headless with "
      "--script FILE.";
  int init = 0;
  {
    QuietStderr quiet;
    init = SDL_Init(SDL_INIT_VIDEO);
  }
  if (init != 0) {
    error = std::string(kNoDisplay) + " (" + SDL_GetError() + ")";
    return nullptr;
  }
  // A driver that shows nothing is no display, unless the user asked for it.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!std::getenv("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
    SDL_Quit();
    error = kNoDisplay;
    return nullptr;
  }
  SdlState s;
  s.paneShown = Settings(UserSettingsFile()).Get(kPaneSetting) != "hidden";
  // The screen at 960 x 720 and the pane beside it at its scale, made smaller to fit the display.
  int w = 960 + (s.paneShown ? 960 * kPanePixelWidth / 640 : 0), h = 720;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    const double fit = std::min({1.0, usable.w * 0.9 / w, usable.h * 0.9 / h});
    w = static_cast<int>(w * fit);
    h = static_cast<int>(h * fit);
  }
  s.window = SDL_CreateWindow("chessrec", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (s.window) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (s.window && !s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, 0);
  if (s.renderer)
    s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 640, 200);
  if (s.texture) {
    s.paneTexture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      kPanePixelWidth, kPanePixelHeight);
  }
  if (!s.texture || !s.paneTexture) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    if (s.texture) SDL_DestroyTexture(s.texture);
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.window) SDL_DestroyWindow(s.window);
    SDL_Quit();
    return nullptr;
  }
  s.arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  s.hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  SDL_SetWindowMinimumSize(s.window, 320, 240);
  // The device itself is opened for each bell; a machine without sound is no error.
  {
    QuietStderr quiet;
    s.audioReady = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  }
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  return std::make_unique<SdlHost>(s, options);
}

}  // namespace chessrec
