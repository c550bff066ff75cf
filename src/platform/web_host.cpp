#include "platform/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <unistd.h>
#include <cerrno>
#include <cmath>
#include <deque>
#include <functional>
#include <vector>

#include "platform/dos_files.h"
#include "platform/machine.h"
#include "platform/resting_host.h"
#include "platform/shown_picture.h"
#include "platform/web_input.h"

namespace chessrec {

namespace {

constexpr const char* kCanvas = "#screen";
// The text field a phone's keyboard types into.
constexpr const char* kKeysField = "#keys";
constexpr const char* kGamesFolder = "/games";
constexpr const char* kPrinterDevice = "/dev/printer";
constexpr double kFrameMs = 1000.0 / 60.0;

// The bodies below are JavaScript.
// clang-format off
EM_ASYNC_JS(int, MountGames, (const char* folder), {
  const path = UTF8ToString(folder);
  FS.mkdir(path);
  let kept = 0;
  try {
    FS.mount(IDBFS, {}, path);
    // Passing true loads the stored files into the mounted folder; SyncGames passes false for the
    // other direction. Failure gives 0 rather than an exception, and the program goes on with a
    // folder that lasts as long as the page.
    kept = await new Promise(done => FS.syncfs(true, err => done(err ? 0 : 1)));
  } catch (e) {
  }
  return kept;
});

// Suspends the program until the browser has finished storing, then tells the page how it went,
// whatever the outcome.
EM_ASYNC_JS(int, SyncGames, (), {
  const ok = await new Promise(done => FS.syncfs(false, err => done(!err)));
  if (Module.onFilesChanged) Module.onFilesChanged(ok);
  return ok ? 1 : 0;
});

// Resolves on the next input event, or after ms (below 0: no deadline; 0: just a turn of the
// browser's event loop, so it paints and delivers events).
EM_ASYNC_JS(void, WaitForEvent, (int ms), {
  await new Promise(resume => {
    let done = false;
    const finish = () => {
      if (done) return;
      done = true;
      Module.chessrecWake = null;
      resume();
    };
    Module.chessrecWake = () => queueMicrotask(finish);
    if (ms === 0) {
      // A message arrives on the next turn of the event loop, whereas browsers stretch repeated
      // zero timeouts to several milliseconds, too much to pay on every frame.
      const channel = new MessageChannel();
      channel.port1.onmessage = finish;
      channel.port2.postMessage(0);
    } else if (ms > 0) {
      // If an event ends the wait first, this timer still fires later. By then done is set, so it
      // returns before it could clear the wake hook of a newer wait.
      setTimeout(finish, ms);
    }
  });
});

// Without a wait in progress the wake is lost, not remembered; Wait makes up for that by looking
// for pending input before it blocks.
EM_JS(void, WakeWaiter, (), {
  if (Module.chessrecWake) Module.chessrecWake();
});

// The slice copies the pixels out of the program's memory, so the image owns its data. The border
// is padded to six digits: 0x0000AA becomes #0000aa.
EM_JS(void, DrawCanvas, (const uint8_t* rgba, int width, int height, uint32_t border), {
  const canvas = Module.canvas;
  if (!canvas) return;
  if (!Module.chessrecContext) Module.chessrecContext = canvas.getContext('2d');
  const pixels = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4).slice(), width, height);
  Module.chessrecContext.putImageData(pixels, 0, 0);
  const colour = '#' + border.toString(16).padStart(6, '0');
  if (Module.setBorder) Module.setBorder(colour);
  Module.presents = (Module.presents || 0) + 1;
});

// Needs room for four doubles. The address is in bytes and HEAPF64 counts in eights, hence the
// shift by 3.
EM_JS(void, CanvasRect, (double* out), {
  const r = Module.canvas.getBoundingClientRect();
  HEAPF64[out >> 3] = r.left;
  HEAPF64[(out >> 3) + 1] = r.top;
  HEAPF64[(out >> 3) + 2] = r.width;
  HEAPF64[(out >> 3) + 3] = r.height;
});

EM_JS(void, ShowPointer, (int visible), {
  if (Module.canvas) Module.canvas.style.cursor = visible ? 'default' : 'none';
});

EM_JS(void, ToggleFullscreen, (), {
  if (Module.toggleFullscreen) Module.toggleFullscreen();
});

// Bells may overlap, so the sounding tones are counted and only the last one to end suspends the
// audio; the next bell resumes it.
EM_JS(void, Beep, (), {
  const AudioContext = window.AudioContext || window.webkitAudioContext;
  if (!AudioContext) return;
  // Until the user has done something on the page the browser keeps it silent.
  if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
  if (!Module.chessrecAudio) Module.chessrecAudio = new AudioContext();
  const audio = Module.chessrecAudio;
  if (audio.state === 'suspended') audio.resume();
  const tone = audio.createOscillator();
  const volume = audio.createGain();
  tone.type = 'square';
  tone.frequency.value = 800;
  volume.gain.value = 0.05;
  tone.connect(volume).connect(audio.destination);
  // A running audio context keeps the browser's sound service busy: it rests between bells.
  Module.chessrecTones = (Module.chessrecTones || 0) + 1;
  tone.onended = () => {
    if (--Module.chessrecTones === 0) audio.suspend();
  };
  tone.start();
  tone.stop(audio.currentTime + 0.1);
});

EM_JS(double, LocalTimeOfDay, (), {
  const d = new Date();
  return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
});

// Bytes written to this path go to the page as text. The decoding is single-byte, so a write may
// end anywhere without splitting a character.
EM_JS(void, MakePrinterDevice, (const char* path), {
  const device = FS.makedev(64, 0);
  FS.registerDevice(device, {
    open: stream => {},
    close: stream => {},
    read: () => 0,
    // Lines are appended to the printer: an append asks where the end is.
    llseek: () => 0,
    write: (stream, buffer, offset, length) => {
      const text = new TextDecoder('latin1').decode(buffer.subarray(offset, offset + length));
      if (Module.onPrinted) Module.onPrinted(text);
      return length;
    },
  });
  FS.mkdev(UTF8ToString(path), device);
});

EM_JS(void, SayFolderReady, (int kept), {
  if (Module.onFolderReady) Module.onFolderReady(kept);
});

EM_JS(void, SayEnded, (int status), {
  if (Module.onEnded) Module.onEnded(status);
});

EM_JS(void, SayWantsText, (int wants), {
  if (Module.onWantsText) Module.onWantsText(wants);
});

// The page reads the rows once the program has let go of the browser's turn.
EM_JS(void, SayPaneChanged, (), {
  if (Module.onPaneChanged) queueMicrotask(Module.onPaneChanged);
});

// clang-format on

class WebHost;
WebHost* active = nullptr;
// False when the browser keeps nothing for the page: there is then nothing to store.
bool folderKept = false;
std::deque<std::function<void(Machine&)>> atRest;

void RunTasksAtRest(Machine& m) {
  while (!atRest.empty()) {
    const std::function<void(Machine&)> task = std::move(atRest.front());
    atRest.pop_front();
    task(m);
  }
}

class WebHost : public RestingHost {
 public:
  WebHost() {
    active = this;
    // The pointer comes from the page (PointerOnPage), which makes one of touch and mouse.
    emscripten_set_keydown_callback(kCanvas, this, true, &WebHost::OnKey);
    emscripten_set_keydown_callback(kKeysField, this, true, &WebHost::OnKey);
    emscripten_set_focus_callback(kCanvas, this, true, &WebHost::OnFocus);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebHost::OnResize);
  }

  ~WebHost() override {
    emscripten_html5_remove_all_event_listeners();
    active = nullptr;
  }

  Machine* machine() { return machine_; }
  bool TakesPaste() const { return machine_ && machine_->TakesPastedText(); }
  // Pasted text goes to the program only while it reads a line that takes it.
  bool Paste(std::string_view text) {
    if (!TakesPaste()) return false;
    input_.Paste(text);
    Arrived();
    return true;
  }

  // The wall clock is read once at the start and then advanced by the steady clock, wrapping at
  // midnight: begun at 86390 s, it says 10 after 20 seconds.
  double TimeOfDay() override {
    return std::fmod(startTimeOfDay_ + (emscripten_get_now() - startMs_) / 1000.0, 86400.0);
  }

  void Bell() override { Beep(); }
  void PointerVisible(bool visible) override { ShowPointer(visible ? 1 : 0); }
  std::string PrinterDestination() const override { return kPrinterDevice; }

  int FilesChanged() override { return StoreWebFolder() ? 0 : ErrorCodeFromErrno(EIO, false); }

  // One state per event, from the event's own position and buttons.
  void Pointer(WebInput::PointerEvent kind, double clientX, double clientY, bool left, bool right) {
    double rect[4];
    CanvasRect(rect);
    if (input_.Pointer(kind, clientX - rect[0], clientY - rect[1], rect[2], rect[3], left, right)) Arrived();
  }

  // Text from a phone's keyboard: each character a key, "\b" Backspace, "\r" Enter.
  void Type(std::string_view text) {
    for (const char c : text) {
      if (c == '\b' || c == '\r' || (c >= 32 && c <= 126)) input_.Key(std::string(1, c));
    }
    Arrived();
  }

  // After what came before it, so a click made after a key is read after that key. It comes
  // with no pointer state: counted as input, so a read of keys resting in the main loop's turn
  // ends and the turn takes the click.
  void ClickPane(int target, uint64_t version) {
    if (!machine_) return;
    Drain(*machine_);
    machine_->QueuePaneClick(target, version);
    NoteActivity();
    Arrived();
  }

 private:
  // The dirty flag covers repaints the surface knows nothing of, after the page gained focus or
  // was resized.
  bool Changed(Machine& m) const {
    return m.screen().version() != shownVersion_ || m.screen().mode() != shownMode_ || dirty_;
  }

  void Drain(Machine& m) { NoteActivity(static_cast<uint64_t>(input_.Drain(m))); }

  void TellWantsText(bool wants) {
    if (wants == wantsText_) return;
    wantsText_ = wants;
    SayWantsText(wants ? 1 : 0);
  }

  void TellPane(const Machine& m) {
    if (m.pane().version() == paneShown_) return;
    paneShown_ = m.pane().version();
    SayPaneChanged();
  }

  // What is due whether or not the program rests: the input, the picture, the browser's turn,
  // which comes every frame even while the program is busy.
  void Settle(Machine& m) override {
    Drain(m);
    const double now = emscripten_get_now();
    if (Changed(m) && now - lastPresent_ >= kFrameMs * 0.5) Present(m);
    TellPane(m);
    if (now - lastYield_ >= kFrameMs) {
      Wait(m, 0);
      Drain(m);
    }
  }

  bool WorkAtRest(Machine& m) override {
    if (atRest.empty()) return false;
    RunTasksAtRest(m);
    return true;
  }

  void Rest(Machine& m, double seconds) override {
    // Waiting for input in a dialogue, not for time to pass or a drag to go on: a key or text is
    // awaited, and a phone shows its keyboard.
    TellWantsText(!m.MainLoopReading() && !input_.held() && std::isinf(seconds));
    Wait(m, std::isinf(seconds) ? -1 : static_cast<int>(std::ceil(seconds * 1000.0)));
    Drain(m);
  }

  // Below 0: until an event; 0: one turn of the browser's event loop.
  void Wait(Machine& m, int ms) {
    if (Changed(m)) Present(m);
    TellPane(m);
    // What came during the browser's last turn is read before anything blocks.
    if (ms != 0 && input_.pending()) return;
    WaitForEvent(ms);
    lastYield_ = emscripten_get_now();
  }

  void Present(Machine& m) {
    const Surface& s = m.screen();
    RenderShown(s, rgb_);
    rgba_.resize(rgb_.size() * 4);
    // Each 0xRRGGBB value is spread into the canvas's byte order with full opacity: 0xAA5500
    // becomes AA, 55, 00, FF.
    for (std::size_t i = 0; i < rgb_.size(); ++i) {
      rgba_[4 * i] = static_cast<uint8_t>(rgb_[i] >> 16);
      rgba_[4 * i + 1] = static_cast<uint8_t>(rgb_[i] >> 8);
      rgba_[4 * i + 2] = static_cast<uint8_t>(rgb_[i]);
      rgba_[4 * i + 3] = 255;
    }
    const uint32_t border = s.mode() == DisplayMode::Text ? TextColourRGB(s.borderColour()) : 0;
    DrawCanvas(rgba_.data(), Surface::kWidth, Surface::kHeight, border);
    // Recording what was shown is what makes Changed false until the surface moves on.
    shownVersion_ = s.version();
    shownMode_ = s.mode();
    dirty_ = false;
    lastPresent_ = emscripten_get_now();
  }

  void Arrived() { WakeWaiter(); }

  static EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* self) {
    auto* host = static_cast<WebHost*>(self);
    const std::string_view key = e->key;
    if (key == "F11" || (key == "Enter" && e->altKey)) {
      ToggleFullscreen();
      return true;
    }
    // Ctrl+V into the move entry is the browser's paste, which types the text.
    if (host->TakesPaste() && e->ctrlKey && (key == "v" || key == "V")) return false;
    std::string k = KeyFromDom(key, e->ctrlKey, e->altKey, e->metaKey);
    if (k.empty()) return false;
    host->input_.Key(std::move(k));
    host->Arrived();
    return true;
  }

  static EM_BOOL OnFocus(int, const EmscriptenFocusEvent*, void* self) {
    static_cast<WebHost*>(self)->dirty_ = true;
    static_cast<WebHost*>(self)->Arrived();
    return false;
  }

  static EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* self) {
    static_cast<WebHost*>(self)->dirty_ = true;
    static_cast<WebHost*>(self)->Arrived();
    return false;
  }

  WebInput input_;
  const double startTimeOfDay_ = LocalTimeOfDay();
  const double startMs_ = emscripten_get_now();
  double lastPresent_ = 0, lastYield_ = 0;
  std::vector<uint32_t> rgb_;
  std::vector<uint8_t> rgba_;
  uint64_t shownVersion_ = ~uint64_t{0};
  uint64_t paneShown_ = 0;
  bool wantsText_ = false;
  DisplayMode shownMode_ = DisplayMode::Text;
  bool dirty_ = true;
};

}  // namespace

bool PrepareWebFolder() {
  MakePrinterDevice(kPrinterDevice);
  folderKept = MountGames(kGamesFolder) != 0;
  // Relative file names resolve in the games folder from here on. If the change of directory
  // fails, the folder counts as not kept, and StoreWebFolder stores nothing.
  if (::chdir(kGamesFolder) != 0) folderKept = false;
  SayFolderReady(folderKept ? 1 : 0);
  return folderKept;
}

// Neither the options nor the error text is used: building this host reports no failure of its
// own.
std::unique_ptr<Host> MakeWebHost(const HostOptions&, std::string&) { return std::make_unique<WebHost>(); }

Machine* WebMachine() { return active ? active->machine() : nullptr; }

bool PasteIntoProgram(std::string_view text) { return active && active->Paste(text); }

void PointerOnPage(int kind, double clientX, double clientY, bool left, bool right) {
  if (!active || kind < 0 || kind > 2) return;
  active->Pointer(static_cast<WebInput::PointerEvent>(kind), clientX, clientY, left, right);
}

void TypeOnPage(std::string_view text) {
  if (active) active->Type(text);
}

void ClickPane(int target, uint64_t version) {
  if (active) active->ClickPane(target, version);
}

void WebProgramEnded(int status) { SayEnded(status); }

void RunAtRest(std::function<void(Machine&)> task) {
  atRest.push_back(std::move(task));
  WakeWaiter();
}

// With no kept folder this succeeds at once, without suspending the program; otherwise it returns
// once the browser has finished storing.
bool StoreWebFolder() { return !folderKept || SyncGames() != 0; }

}  // namespace chessrec
