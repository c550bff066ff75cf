/*
 * Parses a text script into steps and plays them against the machine on a virtual clock. Pump
 * moves that clock on by a millisecond and calls Advance, which starts the current step once,
 * tests whether it is done and goes on to the next, so several steps may finish in one pump. The
 * time of day comes from the same clock plus an offset that a clock step sets. Playing ends by
 * throwing ProgramExit: 0 after the last step, 2 when an output cannot be written or a step takes
 * too long.
 */
#include "platform/script_host.h"

#include <algorithm>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_files.h"
#include "platform/errors.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/png_writer.h"

namespace chessrec {

namespace {

// The keys a script names, and how the keyboard delivers each.
const std::map<std::string, std::string>& KeyNames() {
  // The table is used both ways: KeyFromName looks up a name, and ScriptStepForKey searches the
  // values for a key.
  static const std::map<std::string, std::string> kNames = {{"enter", "\r"},
                                                            {"backspace", "\b"},
                                                            {"escape", "\x1b"},
                                                            {"space", " "},
                                                            {"tab", "\t"},
                                                            {"up", ExtendedKey(kScanUp)},
                                                            {"down", ExtendedKey(kScanDown)},
                                                            {"left", ExtendedKey(kScanLeft)},
                                                            {"right", ExtendedKey(kScanRight)},
                                                            {"home", ExtendedKey(kScanHome)},
                                                            {"end", ExtendedKey(kScanEnd)},
                                                            {"pageup", ExtendedKey(kScanPageUp)},
                                                            {"pagedown", ExtendedKey(kScanPageDown)},
                                                            {"insert", ExtendedKey(kScanInsert)},
                                                            {"delete", ExtendedKey(kScanDelete)}};
  return kNames;
}

std::optional<std::string> KeyFromName(const std::string& name) {
  // A single character stands for itself, so "key a" and "type a" give the same step.
  if (name.size() == 1) return name;
  auto it = KeyNames().find(name);
  if (it != KeyNames().end()) return it->second;
  // Six characters are "ctrl-" and one letter. Either case gives the same control code: ctrl-c and
  // ctrl-C are both 'C' - 'A' + 1 = 3.
  if (name.size() == 6 && name.compare(0, 5, "ctrl-") == 0) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[5])));
    if (c >= 'A' && c <= 'Z') return std::string(1, static_cast<char>(c - 'A' + 1));
  }
  return std::nullopt;
}

// The whole word must be digits after an optional minus; "+5" and "5x" are refused. `out` is
// written only on success, so a default set by the caller survives a failure.
bool ParseInt(const std::string& s, int64_t& out) {
  if (s.empty()) return false;
  std::size_t i = 0;
  if (s[0] == '-') i = 1;
  if (i == s.size()) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    v = v * 10 + (s[i] - '0');
    // Tested after each digit, so v is at most 10^12 before the next multiplication and cannot
    // overflow.
    if (v > 1000000000000LL) return false;
  }
  out = s[0] == '-' ? -v : v;
  return true;
}

bool ParseSeconds(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // The end test refuses trailing characters such as "5s", and the range test also refuses NaN and
  // infinity, which strtod accepts. The upper bound keeps the later conversion to milliseconds
  // well within int64_t.
  return end && *end == '\0' && out >= 0 && out < 1e9;
}

// Each cell becomes exactly one visible character, though some take several bytes, so columns in a
// dump still line up with the screen. Codes without a form here become a middle dot.
std::string Utf8(uint8_t ch) {
  switch (ch) {
    case 0: return " ";
    case 24: return "\u2191";
    case 25: return "\u2193";
    case 26: return "\u2192";
    case 27: return "\u2190";
    default: break;
  }
  if (ch >= 32 && ch < 127) return std::string(1, static_cast<char>(ch));
  return "\u00b7";
}

}  // namespace

// Judges the path by its text alone: "out/a.png" passes, while "/a.png", "out/" and "out/../a.png"
// do not. Links on the disk are looked for later, in OpenOutput.
bool ScriptPathAllowed(const std::string& path) {
  const std::filesystem::path p(path);
  if (path.empty() || p.is_absolute() || p.filename().empty()) return false;
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

// The reverse of parsing: the line it returns gives the same key when ParseScript reads it. Code 3
// becomes "key ctrl-C". Space, enter, backspace and tab are left out of the first two rules so
// that the table names them, and a key with no script form gives an empty string.
std::string ScriptStepForKey(const std::string& key) {
  if (key.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(key[0]);
    if (c > 32 && c < 127) return "type " + key;
    if (c >= 1 && c <= 26 && c != '\r' && c != '\b' && c != '\t')
      return std::string("key ctrl-") + static_cast<char>('A' + c - 1);
  }
  for (const auto& [name, k] : KeyNames())
    if (k == key) return "key " + name;
  return {};
}

// Returns nullopt on success, else a message with the line number and the line as read. Steps from
// the lines before the bad one are already in `steps` by then.
std::optional<std::string> ParseScript(std::istream& in, std::vector<ScriptStep>& steps) {
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    // Lets scripts with CR LF line ends read like those with LF alone.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::size_t first = raw.find_first_not_of(" \t");
    if (first == std::string::npos || raw[first] == '#') continue;
    std::string line = raw.substr(first);
    std::string verb = line.substr(0, line.find_first_of(" \t"));
    // Just one blank is dropped after the verb, so "type  a" with two blanks types a blank and
    // then the a.
    std::string rest = line.size() > verb.size() ? line.substr(verb.size() + 1) : std::string();
    auto bad = [&](const std::string& why) {
      return "script line " + std::to_string(lineNo) + ": " + why + ": " + raw;
    };
    ScriptStep step;
    step.line = lineNo;
    if (verb == "type") {
      if (rest.empty()) return bad("type needs text");
      // Each character becomes a Key step of its own with the same line number: "type e4" gives e,
      // then 4. A '#' in the text is typed, and no enter is added.
      for (char c : rest) {
        step.kind = ScriptStep::Key;
        step.key = std::string(1, c);
        steps.push_back(step);
      }
      continue;
    }
    // Other steps take words; a '#' word starts a comment.
    std::vector<std::string> words;
    {
      std::istringstream ws(rest);
      for (std::string w; ws >> w;) {
        // Only a '#' that begins a word starts a comment, so a file name like "a#1.png" stays
        // whole.
        if (w[0] == '#') break;
        words.push_back(w);
      }
    }
    if (verb == "mouse") {
      int64_t x = 0, y = 0;
      if (words.size() < 2 || !ParseInt(words[0], x) || !ParseInt(words[1], y) || x < 0 || x > 639 || y < 0 || y > 199)
        return bad("mouse needs X 0..639 and Y 0..199");
      step.kind = ScriptStep::Mouse;
      step.x = static_cast<int>(x);
      step.y = static_cast<int>(y);
      step.ms = 20;
      // Buttons and hold may follow the position in any order, as in "mouse 10 20 hold 500 left";
      // without hold the step lasts 20 ms.
      for (std::size_t i = 2; i < words.size(); ++i) {
        if (words[i] == "left") {
          step.left = true;
        } else if (words[i] == "right") {
          step.right = true;
        } else if (words[i] == "hold" && i + 1 < words.size() && ParseInt(words[i + 1], step.ms) && step.ms >= 0) {
          // Skips the number, which the condition above has already parsed into step.ms.
          ++i;
        } else {
          return bad("unknown mouse word '" + words[i] + "'");
        }
      }
    } else if (verb == "key") {
      if (words.size() != 1) return bad("key needs one key");
      auto k = KeyFromName(words[0]);
      if (!k) return bad("unknown key '" + words[0] + "'");
      step.kind = ScriptStep::Key;
      step.key = *k;
    } else if (verb == "wait" || verb == "clock") {
      double s = 0;
      if (words.size() != 1 || !ParseSeconds(words[0], s)) return bad(verb + " needs seconds");
      if (verb == "wait") {
        step.kind = ScriptStep::Wait;
        // Adding 0.5 before the cut rounds to the nearest millisecond: 0.0126 seconds becomes 13
        // ms.
        step.ms = static_cast<int64_t>(s * 1000 + 0.5);
      } else {
        if (s >= 86400) return bad("clock needs seconds below 86400");
        step.kind = ScriptStep::Clock;
        step.seconds = s;
      }
    } else if (verb == "shot" || verb == "text" || verb == "pane") {
      if (words.size() != 1) return bad(verb + " needs a file name");
      if (!ScriptPathAllowed(words[0]))
        return bad(verb + " writes only inside the folder it runs in (a relative path without ..)");
      step.kind = verb == "shot" ? ScriptStep::Shot : verb == "text" ? ScriptStep::Text : ScriptStep::Pane;
      step.file = words[0];
    } else if (verb == "paneclick") {
      int64_t row = 0, column = 0;
      if (words.size() != 2 || !ParseInt(words[0], row) || !ParseInt(words[1], column) || row < 1 || row > 1000 ||
          column < 1 || column > 1000)
        return bad("paneclick needs ROW and COLUMN of the move list, from 1");
      step.kind = ScriptStep::PaneClick;
      // The script gives the row first, while the step keeps the column in x and the row in y;
      // Advance hands them to PaneTargetAt as row, then column.
      step.x = static_cast<int>(column);
      step.y = static_cast<int>(row);
    } else if (verb == "setting") {
      // Any count of words but one counts as having no '=', so a value cannot hold blanks. The
      // split is at the first '=', which lets the value contain others.
      const std::size_t eq = words.size() == 1 ? words[0].find('=') : std::string::npos;
      if (eq == std::string::npos || !SettingKeyAllowed(words[0].substr(0, eq))) return bad("setting needs KEY=VALUE");
      // The program reads its settings once, at start.
      if (!steps.empty() && steps.back().kind != ScriptStep::Setting)
        return bad("setting comes before the other steps");
      step.kind = ScriptStep::Setting;
      step.key = words[0].substr(0, eq);
      step.value = words[0].substr(eq + 1);
    } else if (verb == "close") {
      if (!words.empty()) return bad("close takes nothing");
      step.kind = ScriptStep::Close;
    } else if (verb == "fault") {
      static const std::map<std::string, FaultOp> kOps = {{"open", FaultOp::Open},   {"read", FaultOp::Read},
                                                          {"write", FaultOp::Write}, {"mkdir", FaultOp::Mkdir},
                                                          {"print", FaultOp::Print}, {"picture", FaultOp::Picture}};
      int64_t code = 0;
      if (words.size() != 2 || !kOps.count(words[0]) || !ParseInt(words[1], code) || code <= 0 || code > 32767)
        return bad("fault needs OP (open read write mkdir print picture) and CODE");
      step.kind = ScriptStep::Fault;
      step.op = kOps.at(words[0]);
      step.code = static_cast<int>(code);
    } else {
      return bad("unknown step '" + verb + "'");
    }
    steps.push_back(step);
  }
  return std::nullopt;
}

Settings ScriptSettings(const std::vector<ScriptStep>& steps) {
  Settings settings;
  for (const ScriptStep& s : steps)
    if (s.kind == ScriptStep::Setting) settings.Set(s.key, s.value);
  return settings;
}

std::string TextDump(const Surface& screen) {
  std::string out;
  for (int r = 1; r <= kTextRows; ++r) {
    for (int c = 1; c <= kTextCols; ++c) out += Utf8(screen.grid().at(r, c).ch);
    out += '\n';
  }
  return out;
}

ScriptHost::ScriptHost(std::vector<ScriptStep> steps, std::string scriptName)
    : steps_(std::move(steps)), scriptName_(std::move(scriptName)) {}

double ScriptHost::TimeOfDay() {
  // The sum wraps at midnight: an offset of 86399000 ms and a clock of 2500 ms give 1.5 seconds.
  int64_t t = (dayOffsetMs_ + nowMs_) % (86400LL * 1000);
  return static_cast<double>(t) / 1000.0;
}

void ScriptHost::Trace(std::string_view event) {
  if (!trace_) return;
  char when[32];
  std::snprintf(when, sizeof when, "%.3f ", TimeOfDay());
  *trace_ << when << event << '\n';
  // Flushed at each event, so the trace is complete up to the point where the program stops.
  trace_->flush();
}

// Faults queue up per operation, oldest first, and each call uses up one; 0 means that none is
// waiting. Two fault steps for "write" thus serve two calls.
int ScriptHost::TakeFault(FaultOp op) {
  auto it = faults_.find(op);
  if (it == faults_.end() || it->second.empty()) return 0;
  int code = it->second.front();
  it->second.pop_front();
  return code;
}

void ScriptHost::StepFailed(const ScriptStep& s, const std::string& why) {
  std::cerr << "chessrec: " << scriptName_ << " line " << s.line << ": "
            << (s.kind == ScriptStep::Shot   ? "shot "
                : s.kind == ScriptStep::Text ? "text "
                                             : "pane ")
            << s.file << ": " << why << '\n';
  // This never returns to its caller, which is why OpenOutput and Advance go on without a test
  // after calling it.
  throw ProgramExit{2};
}

// Opened as the program opens its own files: a plain file only, never through a link, never
// waiting on a FIFO.
std::FILE* ScriptHost::OpenOutput(const ScriptStep& s) {
  if (LinkOnTheWay(".", s.file, true)) StepFailed(s, "a link is in the way");
  int fd = -1;
  // No truncation is asked for here; the file is emptied below only once the open has succeeded.
  if (OpenPlainFile(".", s.file, O_WRONLY | O_CREAT, fd) != 0) {
    struct stat st {};
    StepFailed(
        s, ::lstat(s.file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) ? "not a plain file" : "cannot write " + s.file);
  }
  // After fdopen succeeds the stream owns the descriptor and the caller's fclose closes it; when
  // either call fails it is closed here.
  std::FILE* f = ::ftruncate(fd, 0) == 0 ? ::fdopen(fd, "wb") : nullptr;
  if (!f) {
    ::close(fd);
    StepFailed(s, "cannot write " + s.file);
  }
  return f;
}

void ScriptHost::Pump(Machine& machine) {
  // Time moves with the program's reads and not with a real clock, so a run does not depend on the
  // machine's speed: a wait of 0.02 seconds lasts 20 pumps.
  ++nowMs_;
  Advance(machine);
}

void ScriptHost::Advance(Machine& machine) {
  // Done once, before the first step starts. The whole script is searched, so a pane step near its
  // end counts from the beginning.
  if (!paneAsked_) {
    paneAsked_ = true;
    machine.pane().SetWanted(std::any_of(steps_.begin(), steps_.end(), [](const ScriptStep& s) {
      return s.kind == ScriptStep::Pane || s.kind == ScriptStep::PaneClick;
    }));
  }
  for (;;) {
    // Reached in the same pump that finds the last step done. A script ending in a key stops as
    // soon as the key is seen to be taken; a wait after it gives the program time to act on it.
    if (index_ >= steps_.size()) throw ProgramExit{0};
    ScriptStep& s = steps_[index_];
    // Advance sees an unfinished step again at each pump; started_ keeps its key, click or file
    // from being sent twice.
    if (!started_) {
      started_ = true;
      stepStartMs_ = nowMs_;
      switch (s.kind) {
        case ScriptStep::Mouse: machine.QueueMouse({s.x, s.y, s.left, s.right}); break;
        case ScriptStep::Key: machine.QueueKey(s.key); break;
        case ScriptStep::Clock: {
          int64_t want = static_cast<int64_t>(s.seconds * 1000 + 0.5);
          // A day is added before the second remainder because the first may be negative: for 10
          // seconds at clock 25000 ms, -15000 becomes 86385000, and TimeOfDay then gives 10.
          dayOffsetMs_ = ((want - nowMs_) % 86400000 + 86400000) % 86400000;
          break;
        }
        case ScriptStep::Shot: {
          std::FILE* out = OpenOutput(s);
          std::vector<uint32_t> rgb;
          machine.screen().Render(rgb);
          std::string err = WritePng(out, s.file, Surface::kWidth, Surface::kHeight, rgb);
          // Buffered bytes may fail to reach the disk only at the close, so its result counts too;
          // an earlier error from WritePng is kept.
          if (std::fclose(out) != 0 && err.empty()) err = "cannot write " + s.file;
          if (!err.empty()) StepFailed(s, err);
          break;
        }
        case ScriptStep::Text:
        case ScriptStep::Pane: {
          std::FILE* out = OpenOutput(s);
          const std::string dump =
              s.kind == ScriptStep::Text ? TextDump(machine.screen()) : PaneText(machine.pane().rows());
          // The result is kept until after the close, so the file is closed whether or not the
          // write succeeded.
          const bool written = std::fwrite(dump.data(), 1, dump.size(), out) == dump.size();
          if ((std::fclose(out) != 0) || !written) StepFailed(s, "cannot write " + s.file);
          break;
        }
        case ScriptStep::PaneClick: {
          const SidePane& pane = machine.pane();
          // The target is looked up in the rows as they stand now, and the pane's version goes
          // along to say which rows those were.
          machine.QueuePaneClick(PaneTargetAt(pane.rows(), s.y, s.x), pane.version());
          break;
        }
        case ScriptStep::Close: machine.RequestClose(); break;
        case ScriptStep::Fault: faults_[s.op].push_back(s.code); break;
        case ScriptStep::Wait:
        case ScriptStep::Setting: break;
      }
    }
    bool done = false;
    switch (s.kind) {
      case ScriptStep::Mouse: done = nowMs_ - stepStartMs_ >= s.ms; break;
      // Done when the machine no longer holds the key, so typed characters go in one by one, each
      // after the last was taken.
      case ScriptStep::Key: done = !machine.KeyWaiting(); break;
      case ScriptStep::PaneClick: done = !machine.PaneClickWaiting(); break;
      case ScriptStep::Wait: done = nowMs_ - stepStartMs_ >= s.ms; break;
      // The other kinds did all their work when started and take no virtual time.
      default: done = true; break;
    }
    if (!done) {
      // The limit applies to waits and mouse holds as well as to keys and clicks nobody takes.
      // Without it, a program that never reads its key would be pumped forever.
      if (nowMs_ - stepStartMs_ > kGuardMs) {
        std::cerr << "chessrec: " << scriptName_ << " line " << s.line
                  << ": step not done within 600 seconds of virtual time\n";
        throw ProgramExit{2};
      }
      return;
    }
    // The loop goes on without returning, so the next step starts in the same millisecond.
    ++index_;
    started_ = false;
  }
}

}  // namespace chessrec
