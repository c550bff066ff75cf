#pragma once
// The headless host: input steps from a script, a virtual clock, pictures and text dumps.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <fstream>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/settings.h"

namespace chessrec {

struct ScriptStep {
  enum Kind { Mouse, Key, Wait, Clock, Shot, Text, Pane, PaneClick, Fault, Close, Setting } kind = Wait;
  int line = 0;
  int x = 0, y = 0;
  bool left = false, right = false;
  int64_t ms = 0;      // hold, wait
  std::string key;     // key; setting: its key
  std::string value;   // setting
  std::string file;    // shot, text
  double seconds = 0;  // clock
  FaultOp op = FaultOp::Open;
  int code = 0;
};

// A file a script may write: a relative path inside the folder it runs in, no "..".
bool ScriptPathAllowed(const std::string& path);

// The steps of a script, or a message naming the bad line.
std::optional<std::string> ParseScript(std::istream& in, std::vector<ScriptStep>& steps);

// The settings a run starts with: a script's own `setting` steps, never the user's file.
Settings ScriptSettings(const std::vector<ScriptStep>& steps);

// The step that types this key ("type a", "key up", "key ctrl-Q"); "" for a key no step names.
std::string ScriptStepForKey(const std::string& key);

// The 25 rows of text cells as UTF-8, one row a line, trailing blanks kept.
std::string TextDump(const class Surface& screen);

class ScriptHost : public Host {
 public:
  static constexpr int64_t kStartMs = 36000 * 1000;
  static constexpr int64_t kGuardMs = 600 * 1000;

  ScriptHost(std::vector<ScriptStep> steps, std::string scriptName);
  // Lines of the trace go here when set.
  void SetTrace(std::ostream* trace) { trace_ = trace; }
  void SetPrinter(std::string destination) { printer_ = std::move(destination); }

  void Pump(Machine& machine) override;
  double TimeOfDay() override;
  void Trace(std::string_view event) override;
  int TakeFault(FaultOp op) override;
  std::string PrinterDestination() const override { return printer_; }

  int64_t elapsedMs() const { return nowMs_; }

 private:
  void Advance(Machine& machine);
  // A shot or text file that cannot be written ends the run, naming the step.
  [[noreturn]] void StepFailed(const ScriptStep& s, const std::string& why);
  // The file of a shot or text step, open for writing; a refusal ends the run naming the step.
  std::FILE* OpenOutput(const ScriptStep& s);

  std::vector<ScriptStep> steps_;
  std::string scriptName_;
  std::size_t index_ = 0;
  bool paneAsked_ = false;
  bool started_ = false;
  int64_t stepStartMs_ = 0;
  int64_t nowMs_ = 0;  // virtual milliseconds since the run began
  int64_t dayOffsetMs_ = kStartMs;
  std::ostream* trace_ = nullptr;
  std::map<FaultOp, std::deque<int>> faults_;
  std::string printer_;
};

}  // namespace chessrec
