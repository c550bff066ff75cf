// The page's engine: a Web Worker running the engine's script. Each line written is a message
// posted to it, each message it posts is a line read; a wait gives the browser its turn, so the
// worker's messages come in meanwhile.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>

#include "engine/engine_process.h"

namespace chessrec::engine {
namespace {

// The bodies below are JavaScript. A text handed to the program is in memory it frees.
// clang-format off

// Why the script cannot be had (not found, no network and not kept), or null: a worker whose
// script is missing only says that it failed.
EM_ASYNC_JS(char*, ScriptProblem, (const char* url), {
  const address = UTF8ToString(url);
  let why = "";
  try {
    const response = await fetch(address);
    if (!response.ok) why = address + ' is not there (HTTP ' + response.status + ')';
    if (response.body) response.body.cancel();
  } catch (e) {
    why = address + ' cannot be fetched (' + e.message + ')';
  }
  return why ? allocateUTF8(why) : 0;
});

EM_JS(int, StartWorker, (const char* url), {
  const engines = Module.chessrecEngines || (Module.chessrecEngines = {next: 1, all: {}});
  const id = engines.next++;
  const engine = engines.all[id] = {lines: [], ended: "", wake: null};
  engine.awake = () => {
    const wake = engine.wake;
    engine.wake = null;
    if (wake) wake();
  };
  const end = why => {
    if (!engine.ended) engine.ended = why;
    engine.worker.terminate();
    engine.awake();
  };
  try {
    engine.worker = new Worker(UTF8ToString(url));
  } catch (e) {
    engine.ended = 'no worker: ' + e.message;
    return id;
  }
  // Text is a line; the worker says it failed in an object; the engine posts others of its own
  // (a download's progress).
  engine.worker.onmessage = message => {
    const data = message.data;
    if (typeof data === 'string') {
      engine.lines.push(data);
      engine.awake();
    } else if (data && typeof data.failed === 'string') {
      end('its worker failed: ' + data.failed);
    }
  };
  engine.worker.onerror = event => {
    event.preventDefault();
    end(event.message ? 'its worker failed: ' + event.message : 'its worker failed');
  };
  engine.worker.onmessageerror = () => end('its worker posted what cannot be read');
  return id;
});

EM_JS(void, PostToWorker, (int id, const char* line), {
  const engine = Module.chessrecEngines.all[id];
  if (engine && !engine.ended) engine.worker.postMessage(UTF8ToString(line));
});

// The lines that came, each ended by a newline; null when none did.
EM_JS(char*, TakeWorkerLines, (int id), {
  const engine = Module.chessrecEngines.all[id];
  if (!engine || !engine.lines.length) return 0;
  const text = engine.lines.join('\n') + '\n';
  engine.lines = [];
  return allocateUTF8(text);
});

// Why the worker ended, or null while it runs.
EM_JS(char*, WorkerEnded, (int id), {
  const engine = Module.chessrecEngines.all[id];
  if (!engine) return allocateUTF8('it was ended');
  return engine.ended ? allocateUTF8(engine.ended) : 0;
});

// Resolves when the worker posts or fails, or after ms.
EM_ASYNC_JS(void, AwaitWorker, (int id, int ms), {
  const engine = Module.chessrecEngines.all[id];
  if (!engine || engine.lines.length || engine.ended) return;
  await new Promise(resume => {
    const timer = setTimeout(() => {
      engine.wake = null;
      resume();
    }, ms);
    engine.wake = () => {
      clearTimeout(timer);
      resume();
    };
  });
});

EM_JS(void, EndWorker, (int id), {
  const engine = Module.chessrecEngines.all[id];
  if (!engine) return;
  delete Module.chessrecEngines.all[id];
  if (engine.worker) engine.worker.terminate();
  engine.ended = engine.ended || 'it was ended';
  engine.awake();
});

// clang-format on

// A text from the page, freed once read; empty for none.
std::string Taken(char* text) {
  if (!text) return {};
  std::string out(text);
  std::free(text);
  return out;
}

}  // namespace

int EngineProcess::ReadFd() const { return -1; }
bool EngineProcess::Running() const { return worker_ > 0; }

std::optional<std::string> EngineProcess::Start(const std::string& path) {
  if (std::string why = Taken(ScriptProblem(path.c_str())); !why.empty()) return why;
  worker_ = StartWorker(path.c_str());
  ended_ = false;
  if (std::string why = Taken(WorkerEnded(worker_)); !why.empty()) {
    Kill();
    return why;
  }
  return std::nullopt;
}

// A worker takes every message at once.
bool EngineProcess::WriteLine(const std::string& line, int) {
  if (worker_ <= 0 || ended_ || !Taken(WorkerEnded(worker_)).empty()) return false;
  PostToWorker(worker_, line.c_str());
  return true;
}

bool EngineProcess::Pull() {
  if (worker_ <= 0) {
    ended_ = true;
    return true;
  }
  if (std::string lines = Taken(TakeWorkerLines(worker_)); !lines.empty()) {
    buffer_ += lines;
    return true;
  }
  if (Taken(WorkerEnded(worker_)).empty()) return false;
  ended_ = true;
  return true;
}

void EngineProcess::Await(int ms) { AwaitWorker(worker_, ms); }

std::string EngineProcess::HowEnded() {
  const std::string why = worker_ > 0 ? Taken(WorkerEnded(worker_)) : std::string();
  return why.empty() ? "its worker ended" : why;
}

void EngineProcess::Kill() {
  if (worker_ <= 0) return;
  EndWorker(worker_);
  worker_ = 0;
  buffer_.clear();
  bad_ = false;
}

}  // namespace chessrec::engine
#endif  // __EMSCRIPTEN__
