#include "shell/run_main.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <utility>

#include "files/recovery.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "platform/script_host.h"
#include "platform/termination.h"
#include "shell/cli.h"
#include "shell/program.h"
#include "shell/startup.h"

namespace chessrec {
namespace fs = std::filesystem;

namespace {

void FatalReport(Machine& m, const std::string& what) {
  Surface& s = m.screen();
  s.SetTextMode();
  s.ClearScreen();
  s.MoveTextCursor(12, 20);
  s.PrintText("Fatal error - program stopped.", true);
  s.MoveTextCursor(14, 20);
  s.PrintText(what.substr(0, 60), true);
  std::cerr << "chessrec: fatal error: " << what << '\n';
}

// Never lets a failure out: the program is ending already.
void KeepGame(Program& p) {
  try {
    KeepUnsavedGame(p.m, p.session(), p.game());
  } catch (...) {
    std::cerr << "chessrec: the unsaved game could not be kept\n";
  }
}

// The program whose game is kept when the process exits past the orderly end: Xlib exits by
// itself when the display goes away.
Program* keptAtExit = nullptr;

void KeepGameAtExit() {
  if (Program* p = std::exchange(keptAtExit, nullptr)) KeepGame(*p);
}

// Armed while the program runs; every way out of RunMain disarms it.
struct ExitHook {
  explicit ExitHook(Program& p) {
    static const bool registered = std::atexit(KeepGameAtExit) == 0;
    if (registered) keptAtExit = &p;
  }
  ~ExitHook() { keptAtExit = nullptr; }
  ExitHook(const ExitHook&) = delete;
  ExitHook& operator=(const ExitHook&) = delete;
};

}  // namespace

// Found from where the program is, so an installed tree works wherever it is copied.
std::vector<fs::path> DataFolders() {
#ifdef CHESSREC_PAGE_DATA_DIR
  // The page carries its data inside it.
  return {CHESSREC_PAGE_DATA_DIR};
#endif
  std::vector<fs::path> folders;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return folders;
  const fs::path bin = exe.parent_path();
  folders.push_back((bin / ".." / "share" / "chessrec").lexically_normal());
#ifdef CHESSREC_BUILD_DIR
  // The build tree's own program uses the data it was built with, and no other program does.
  if (fs::equivalent(bin, CHESSREC_BUILD_DIR, ec)) folders.emplace_back(CHESSREC_BUILD_DATA_DIR);
#endif
  return folders;
}

int RunMain(const std::vector<std::string>& args, const HostFactory& windowHost) {
  CommandLine o;
  std::string message;
  bool exitNow = false;
  int status = 0;
  if (!ParseCommandLine(args, o, message, exitNow, status)) {
    std::cerr << message;
    return status ? status : 2;
  }
  if (exitNow) {
    std::cout << message;
    return 0;
  }

  std::unique_ptr<Host> host;
  Settings settings;
  std::ofstream trace;
  if (!o.host.trace.empty()) {
    trace.open(o.host.trace, std::ios::trunc);
    if (!trace) {
      std::cerr << "chessrec: cannot write trace " << o.host.trace << '\n';
      return 2;
    }
  }
  if (!o.host.script.empty()) {
    std::ifstream in(o.host.script);
    if (!in) {
      std::cerr << "chessrec: cannot read script " << o.host.script << '\n';
      return 2;
    }
    std::vector<ScriptStep> steps;
    if (auto err = ParseScript(in, steps)) {
      std::cerr << "chessrec: " << o.host.script << ": " << *err << '\n';
      return 2;
    }
    settings = ScriptSettings(steps);
    auto sh = std::make_unique<ScriptHost>(std::move(steps), o.host.script);
    if (trace.is_open()) sh->SetTrace(&trace);
    if (o.host.printerSet) sh->SetPrinter(o.host.printer);
    host = std::move(sh);
  } else {
    settings = Settings(UserSettingsFile());
    if (!o.host.record.empty()) {
      std::ofstream record(o.host.record, std::ios::trunc);
      // The replay starts as this session did, whatever the settings are by then.
      for (const auto& [key, value] : settings.Values()) record << "setting " << key << '=' << value << '\n';
      if (!record) {
        std::cerr << "chessrec: cannot write record " << o.host.record << '\n';
        return 2;
      }
    }
    std::string error;
    host = windowHost ? windowHost(o.host, error) : nullptr;
    if (!host) {
      std::cerr << "chessrec: " << (error.empty() ? "no window host" : error) << '\n';
      return 1;
    }
  }

  auto machine = std::make_unique<Machine>(*host);
  machine->SetDataFolders(DataFolders());
  machine->UseSettings(std::move(settings));
  auto program = std::make_unique<Program>(*machine);
  program->analysis.Configure({o.engine, o.engineDepth, !o.host.script.empty()});
  WatchTerminationSignals();
  ExitHook exitHook(*program);
  int exitStatus = 0;
  std::string fatal;
  try {
    RunProgram(*program, o.number);
  } catch (const ProgramExit& e) {
    exitStatus = e.status;
    if (e.keepGame) KeepGame(*program);
  } catch (const std::exception& e) {
    fatal = e.what();
  } catch (...) {
    fatal = "unknown failure";
  }
  if (!fatal.empty()) {
    KeepGame(*program);
    try {
      FatalReport(*machine, fatal);
      host->ShowFinal(*machine, 5);
    } catch (...) {
    }
    exitStatus = 3;
  }
  host->Trace("exit " + std::to_string(exitStatus));
  return exitStatus;
}

}  // namespace chessrec
