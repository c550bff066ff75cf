#include "shell/cli.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <utility>

#include "files/recovery.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "platform/script_host.h"
#include "platform/termination.h"
#include "shell/program.h"
#include "shell/startup.h"

#ifndef CHESSREC_VERSION
#define CHESSREC_VERSION "0"
#endif

namespace chessrec {
namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "usage: chessrec [--OPTION ...] [NUMBER]\n"
    "  NUMBER            not 0: the side panel shows the fields of the current move\n"
    "  --script FILE     run headless from a script of input steps (see README)\n"
    "  --trace FILE      write one line per host event (bell, mode, error, print, exit)\n"
    "  --record FILE     write the session's input as a script that replays it\n"
    "  --printer DEST    a file or device to append printed lines to, or |COMMAND\n"
    "                    (default: the system spooler, lp)\n"
    "  --fullscreen      start in full screen (F11 or Alt+Enter toggles)\n"
    "  --help, --version\n"
    "Environment: CHESSREC_PRINTER, CHESSREC_TRACE, CHESSREC_FULLSCREEN supply defaults.\n";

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
    KeepUnsavedGame(p);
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

bool ParseCommandLine(const std::vector<std::string>& args, HostOptions& o, std::string& message, bool& exitNow,
                      int& status) {
  exitNow = false;
  status = 0;
  if (const char* v = std::getenv("CHESSREC_PRINTER")) {
    o.printer = v;
    o.printerSet = true;
  }
  if (const char* v = std::getenv("CHESSREC_TRACE")) o.trace = v;
  if (const char* v = std::getenv("CHESSREC_FULLSCREEN")) o.fullscreen = std::string(v) != "0" && *v;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) != 0) {
      if (!o.number.empty()) o.number += ' ';
      o.number += a;
      continue;
    }
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) {
        message = "chessrec: " + a + " needs a value\n" + kUsage;
        return false;
      }
      into = args[++i];
      return true;
    };
    if (a == "--help") {
      message = kUsage;
      exitNow = true;
      return true;
    } else if (a == "--version") {
      message = std::string("chessrec ") + CHESSREC_VERSION + "\n";
      exitNow = true;
      return true;
    } else if (a == "--script") {
      if (!value(o.script)) return false;
    } else if (a == "--trace") {
      if (!value(o.trace)) return false;
    } else if (a == "--record") {
      if (!value(o.record)) return false;
    } else if (a == "--printer") {
      if (!value(o.printer)) return false;
      o.printerSet = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else {
      message = "chessrec: unknown option " + a + "\n" + kUsage;
      status = 2;
      return false;
    }
  }
  return true;
}

int RunMain(const std::vector<std::string>& args, const HostFactory& windowHost) {
  HostOptions o;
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
  std::ofstream trace;
  if (!o.trace.empty()) {
    trace.open(o.trace, std::ios::trunc);
    if (!trace) {
      std::cerr << "chessrec: cannot write trace " << o.trace << '\n';
      return 2;
    }
  }
  if (!o.script.empty()) {
    std::ifstream in(o.script);
    if (!in) {
      std::cerr << "chessrec: cannot read script " << o.script << '\n';
      return 2;
    }
    std::vector<ScriptStep> steps;
    if (auto err = ParseScript(in, steps)) {
      std::cerr << "chessrec: " << o.script << ": " << *err << '\n';
      return 2;
    }
    auto sh = std::make_unique<ScriptHost>(std::move(steps), o.script);
    if (trace.is_open()) sh->SetTrace(&trace);
    if (o.printerSet) sh->SetPrinter(o.printer);
    host = std::move(sh);
  } else {
    if (!o.record.empty() && !std::ofstream(o.record, std::ios::trunc)) {
      std::cerr << "chessrec: cannot write record " << o.record << '\n';
      return 2;
    }
    std::string error;
    host = windowHost ? windowHost(o, error) : nullptr;
    if (!host) {
      std::cerr << "chessrec: " << (error.empty() ? "no window host" : error) << '\n';
      return 1;
    }
  }

  auto machine = std::make_unique<Machine>(*host);
  machine->SetDataFolders(DataFolders());
  auto program = std::make_unique<Program>(*machine);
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
