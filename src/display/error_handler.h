#pragma once
// The one handler for failed system operations.
#include <string>

#include "platform/errors.h"

namespace chessrec {

class Machine;
struct ErrorFlags;

enum class Outcome { Continue, Retry, End, Fatal };

const char* OutcomeName(Outcome o);

// Tells the user what the table says for this code, waits, raises a flag, and says how the
// failed operation's caller goes on.
Outcome HandleRunTimeError(Machine& m, ErrorFlags& errors, int code);

// Carries out an outcome that leaves the program: end in order or the fatal report.
[[noreturn]] void LeaveProgram(Outcome o, int code);

// Marks what is being written, however the write is left, so a full disk there loses nothing
// in memory; lost says what the message calls its loss ("DISK FULL - listing not printed.").
class WritingScope {
 public:
  WritingScope(ErrorFlags& errors, const char* what, const char* lost = "saved");
  ~WritingScope();
  WritingScope(const WritingScope&) = delete;
  WritingScope& operator=(const WritingScope&) = delete;

 private:
  ErrorFlags& errors_;
};

// Runs op (returning 0 or an error code) until it succeeds, or the handler lets it be skipped.
// True when it succeeded.
template <class Op>
bool Attempt(Machine& m, ErrorFlags& errors, Op&& op) {
  for (;;) {
    int code = op();
    if (code == 0) return true;
    Outcome o = HandleRunTimeError(m, errors, code);
    if (o == Outcome::Retry) continue;
    if (o == Outcome::Continue) return false;
    LeaveProgram(o, code);
  }
}

}  // namespace chessrec
