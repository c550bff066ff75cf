#include "platform/sdl_host.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <vector>

#include "platform/errors.h"
#include "platform/machine.h"
#include "platform/shown_picture.h"

namespace chessrec {

namespace {

constexpr Uint32 kIdleWaitMs = 40;  // how long a pump at rest waits for an event
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kPumpsPerTurn = 4;  // a turn of the main loop at rest reads the mouse or keys 3 times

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

// Everything SDL in one place.
struct SdlState {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_AudioDeviceID audio = 0;
  SDL_AudioSpec audioSpec{};
};

class SdlHost : public Host {
 public:
  SdlHost(SdlState s, const HostOptions& o) : sdl_(s) {
    printer_ = o.printerSet ? o.printer : std::string();
    if (!o.record.empty()) {
      record_.open(o.record, std::ios::trunc);
      if (record_) record_ << "# chessrec session recorded\n";
    }
    traceFile_ = o.trace;
    if (!traceFile_.empty()) trace_.open(traceFile_, std::ios::app);
    if (o.fullscreen) SDL_SetWindowFullscreen(sdl_.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }

  ~SdlHost() override {
    FlushRecordedMouse();
    if (sdl_.audio) SDL_CloseAudioDevice(sdl_.audio);
    if (sdl_.texture) SDL_DestroyTexture(sdl_.texture);
    if (sdl_.renderer) SDL_DestroyRenderer(sdl_.renderer);
    if (sdl_.window) SDL_DestroyWindow(sdl_.window);
    SDL_Quit();
  }

  void Pump(Machine& m) override {
    SDL_Event ev;
    bool any = false;
    while (SDL_PollEvent(&ev)) {
      any = true;
      Handle(m, ev);
    }
    NoteInput(m);
    // The program reads its inputs at a few places of a turn; after an event it gets a whole
    // turn to act on it before a pump may wait again.
    if (any) busyPumps_ = kPumpsPerTurn;
    const bool changed = m.screen().version() != shownVersion_ || m.screen().mode() != shownMode_ || dirty_;
    const double now = Monotonic();
    if (changed && now - lastPresent_ >= kFrameSeconds * 0.5) {
      Present(m);
      lastPresent_ = now;
      return;
    }
    if (any) return;
    if (busyPumps_ > 0) {
      --busyPumps_;
      return;
    }
    // At rest: wait for the next event, but not past the moment a pending picture is due.
    Uint32 wait = changed ? 1 : kIdleWaitMs;
    if (SDL_WaitEventTimeout(&ev, static_cast<int>(wait))) {
      Handle(m, ev);
      NoteInput(m);
      busyPumps_ = kPumpsPerTurn;
    }
  }

  void Busy(Machine& m) override { Pump(m); }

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

  // The wall clock at start, then a steady clock: a pause is never cut short or stretched by a change
  // of the system time.
  double TimeOfDay() override { return std::fmod(startTimeOfDay_ + (Monotonic() - startMonotonic_), 86400.0); }

  void Bell() override {
    if (!sdl_.audio) return;
    const int rate = sdl_.audioSpec.freq;
    std::vector<int16_t> samples(static_cast<std::size_t>(rate / 10));
    for (std::size_t i = 0; i < samples.size(); ++i) {
      samples[i] = static_cast<int16_t>(((i * 800 * 2 / static_cast<std::size_t>(rate)) % 2) ? 3000 : -3000);
    }
    SDL_ClearQueuedAudio(sdl_.audio);
    SDL_QueueAudio(sdl_.audio, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
    SDL_PauseAudioDevice(sdl_.audio, 0);
  }

  void PointerVisible(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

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
  SDL_Rect Letterbox() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_.renderer, &w, &h);
    // The original screen was 4:3 with 640 x 200 pixels, so each pixel is 2.4 times taller.
    int dw = w, dh = w * 3 / 4;
    if (dh > h) {
      dh = h;
      dw = h * 4 / 3;
    }
    return SDL_Rect{(w - dw) / 2, (h - dh) / 2, dw, dh};
  }

  void MapPointer(int wx, int wy, int& x, int& y) const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(sdl_.window, &ww, &wh);
    SDL_GetRendererOutputSize(sdl_.renderer, &ow, &oh);
    // High-density displays: window points to output pixels.
    double sx = ww ? static_cast<double>(ow) / ww : 1.0, sy = wh ? static_cast<double>(oh) / wh : 1.0;
    SDL_Rect r = Letterbox();
    double px = (wx * sx - r.x) * 640.0 / r.w, py = (wy * sy - r.y) * 200.0 / r.h;
    x = std::clamp(static_cast<int>(std::floor(px)), 0, 639);
    y = std::clamp(static_cast<int>(std::floor(py)), 0, 199);
  }

  void Present(Machine& m) {
    const Surface& s = m.screen();
    RenderShown(s, rgb_);
    SDL_UpdateTexture(sdl_.texture, nullptr, rgb_.data(), 640 * 4);
    uint32_t border = s.mode() == DisplayMode::Text ? TextColourRGB(s.borderColour()) : 0;
    SDL_SetRenderDrawColor(sdl_.renderer, static_cast<Uint8>(border >> 16), static_cast<Uint8>(border >> 8),
                           static_cast<Uint8>(border), 255);
    SDL_RenderClear(sdl_.renderer);
    SDL_Rect r = Letterbox();
    SDL_RenderCopy(sdl_.renderer, sdl_.texture, nullptr, &r);
    SDL_RenderPresent(sdl_.renderer);
    shownVersion_ = s.version();
    shownMode_ = s.mode();
    dirty_ = false;
    if (inputPending_) {
      lastPresentAfterInput = Monotonic();
      char ms[32];
      std::snprintf(ms, sizeof ms, "%.3f", 1000 * (lastPresentAfterInput - pendingInputTime_));
      Trace(std::string("present-after-input ") + ms);
      inputPending_ = false;
    }
  }

  void PushKey(Machine& m, const std::string& key, const std::string& scriptName) {
    m.keys().Push(key);
    if (record_) {
      FlushRecordedMouse();
      record_ << scriptName << '\n';
    }
  }

  void RecordMouse(Machine& m) {
    if (!record_) return;
    FlushRecordedMouse();
    recX_ = m.mouse().x;
    recY_ = m.mouse().y;
    recLeft_ = m.mouse().left;
    recRight_ = m.mouse().right;
    recSince_ = Monotonic();
    recPending_ = true;
  }

  void FlushRecordedMouse() {
    if (!recPending_ || !record_) return;
    long hold = std::lround((Monotonic() - recSince_) * 1000);
    if (hold < 20) hold = 20;
    record_ << "mouse " << recX_ << ' ' << recY_ << (recLeft_ ? " left" : "") << (recRight_ ? " right" : "")
            << " hold " << hold << '\n';
    recPending_ = false;
  }

  void Handle(Machine& m, const SDL_Event& ev) {
    switch (ev.type) {
      // The program decides at its next read of the input (it may ask first).
      case SDL_QUIT:
        m.RequestClose();
        if (record_) {
          FlushRecordedMouse();
          record_ << "close\n";
        }
        break;
      case SDL_WINDOWEVENT: dirty_ = true; break;
      case SDL_MOUSEMOTION:
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int x = 0, y = 0;
        int wx = ev.type == SDL_MOUSEMOTION ? ev.motion.x : ev.button.x;
        int wy = ev.type == SDL_MOUSEMOTION ? ev.motion.y : ev.button.y;
        MapPointer(wx, wy, x, y);
        Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
        bool left = buttons & SDL_BUTTON(SDL_BUTTON_LEFT);
        bool right = buttons & SDL_BUTTON(SDL_BUTTON_RIGHT);
        // A drag that leaves the window still ends cleanly.
        SDL_CaptureMouse(left || right ? SDL_TRUE : SDL_FALSE);
        m.mouse().Set(x, y, left, right);
        lastInputTime = Monotonic();
        RecordMouse(m);
        break;
      }
      case SDL_TEXTINPUT: {
        for (const char* c = ev.text.text; *c; ++c) {
          unsigned char ch = static_cast<unsigned char>(*c);
          if (ch >= 32 && ch < 127) {
            std::string k(1, static_cast<char>(ch));
            PushKey(m, k, ch == ' ' ? "key space" : "type " + k);
          }
        }
        lastInputTime = Monotonic();
        break;
      }
      case SDL_KEYDOWN: HandleKey(m, ev.key); break;
      default: break;
    }
  }

  void HandleKey(Machine& m, const SDL_KeyboardEvent& k) {
    const SDL_Keycode sym = k.keysym.sym;
    const Uint16 mod = k.keysym.mod;
    lastInputTime = Monotonic();
    if (sym == SDLK_F11 || (sym == SDLK_RETURN && (mod & KMOD_ALT))) {
      bool full = SDL_GetWindowFlags(sdl_.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
      SDL_SetWindowFullscreen(sdl_.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      dirty_ = true;
      return;
    }
    if ((mod & KMOD_CTRL) && sym >= SDLK_a && sym <= SDLK_z) {
      char c = static_cast<char>(sym - SDLK_a + 1);
      PushKey(m, std::string(1, c), std::string("key ctrl-") + static_cast<char>('A' + (sym - SDLK_a)));
      return;
    }
    struct Named {
      SDL_Keycode sym;
      char scan;  // 0: ordinary key below
      char ch;
      const char* name;
    };
    static const Named kKeys[] = {
        {SDLK_RETURN, 0, '\r', "key enter"},   {SDLK_KP_ENTER, 0, '\r', "key enter"},
        {SDLK_BACKSPACE, 0, '\b', "key backspace"}, {SDLK_ESCAPE, 0, '\x1b', "key escape"},
        {SDLK_TAB, 0, '\t', "key tab"},         {SDLK_UP, 72, 0, "key up"},
        {SDLK_DOWN, 80, 0, "key down"},         {SDLK_LEFT, 75, 0, "key left"},
        {SDLK_RIGHT, 77, 0, "key right"},       {SDLK_HOME, 71, 0, nullptr},
        {SDLK_END, 79, 0, nullptr},             {SDLK_PAGEUP, 73, 0, nullptr},
        {SDLK_PAGEDOWN, 81, 0, nullptr},        {SDLK_INSERT, 82, 0, nullptr},
        {SDLK_DELETE, 83, 0, nullptr},
    };
    for (const Named& n : kKeys) {
      if (n.sym != sym) continue;
      std::string key = n.scan ? std::string(1, '\0') + n.scan : std::string(1, n.ch);
      m.keys().Push(key);
      if (record_ && n.name) {
        FlushRecordedMouse();
        record_ << n.name << '\n';
      }
      return;
    }
  }

  SdlState sdl_;
  bool inputPending_ = false;
  double inputSeen_ = 0, pendingInputTime_ = 0;
  uint64_t inputVersion_ = 0;
  int pumpsSinceInput_ = 0;
  int busyPumps_ = 0;
  const double startTimeOfDay_ = WallTimeOfDay();
  const double startMonotonic_ = Monotonic();
  std::vector<uint32_t> rgb_;
  uint64_t shownVersion_ = ~uint64_t{0};
  DisplayMode shownMode_ = DisplayMode::Text;
  bool dirty_ = true;
  double lastPresent_ = 0;
  std::string printer_;
  std::string traceFile_;
  std::ofstream trace_;
  std::ofstream record_;
  bool recPending_ = false;
  int recX_ = 0, recY_ = 0;
  bool recLeft_ = false, recRight_ = false;
  double recSince_ = 0;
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
  s.window = SDL_CreateWindow("chessrec", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (s.window) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (s.window && !s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, 0);
  if (s.renderer)
    s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 640, 200);
  if (!s.texture) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.window) SDL_DestroyWindow(s.window);
    SDL_Quit();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(s.window, 320, 240);
  {
    // A machine without sound is no error.
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec want{};
      want.freq = 22050;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = 512;
      s.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &s.audioSpec, 0);
    }
  }
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  return std::make_unique<SdlHost>(s, options);
}

}  // namespace chessrec
