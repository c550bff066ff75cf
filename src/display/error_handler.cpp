/*
 * Turns a failed operation's error code into a message for the user and an Outcome for the caller.
 * HandleRunTimeError guards against re-entry; Decide first asks WriteNotDone, then looks the code
 * up in kRows, tells, waits and raises the matching flag. Retry and Continue go back to a caller
 * such as Attempt, which runs the operation again or gives it up, while End and Fatal go to
 * LeaveProgram, which throws. WriteNotDone relies on the mark a WritingScope sets, so that scope
 * must be alive around the write.
 */
#include "display/error_handler.h"

#include <cctype>
#include <string>

#include "display/error_flags.h"
#include "display/panel.h"
#include "display/waits.h"
#include "platform/machine.h"

namespace chessrec {

namespace {

enum class Tell { Nothing, Message, ExitScreen };
enum class Then { Nothing, AnyKey, XOrOther, Wait5 };

struct Row {
  int code;
  Tell tell;
  const char* text;
  Then then;
  Outcome outcome;  // for "X or other key": the outcome of the other key
};

// Decide keeps the last row that matches, so a code should have one row here; a code with none is
// Fatal.
const Row kRows[] = {
    {kIllegalFunctionCall, Tell::Nothing, "", Then::Nothing, Outcome::Continue},
    {kOutOfMemory, Tell::ExitScreen, "You are out of memory - exiting program.", Then::Nothing, Outcome::End},
    {kOutOfStringSpace, Tell::ExitScreen, "You are out of string space - exiting program.", Then::Nothing,
     Outcome::End},
    {kDeviceTimeout, Tell::Message, "Device Timeout - power up device, put it on line, etc.  Press 'X' to exit program",
     Then::XOrOther, Outcome::Retry},
    {kDeviceFault, Tell::Message, "Device Fault...", Then::AnyKey, Outcome::Retry},
    {kOutOfPaper, Tell::Message, "Printer Out Of Paper.", Then::AnyKey, Outcome::Retry},
    {kBadFileNumber, Tell::Message, "Bad File Name", Then::Nothing, Outcome::Continue},
    {kFileNotFound, Tell::Message, "File not found", Then::Nothing, Outcome::Continue},
    {kDeviceIoError, Tell::Message, "Device I/O error", Then::Wait5, Outcome::Retry},
    {kDiskFull, Tell::ExitScreen, "DISK FULL - Exiting Program.", Then::Nothing, Outcome::End},
    {kBadFileName, Tell::Message, "Bad File Name", Then::Wait5, Outcome::Continue},
    {kDeviceUnavailable, Tell::Message, "Device Unavailable...Press 'X' to exit program", Then::XOrOther,
     Outcome::Continue},
    {kDiskNotReady, Tell::Message, "Disk not ready...", Then::AnyKey, Outcome::Retry},
    {kDiskMediaError, Tell::Message, "DISK MEDIA ERROR - Exiting Program.", Then::Nothing, Outcome::End},
    {kFileAccessError, Tell::Nothing, "", Then::Nothing, Outcome::Continue},
    {kPathNotFound, Tell::Message, "Path Not Found...", Then::AnyKey, Outcome::Continue},
};

// Clears the in-handler mark however the handler is left.
struct HandlerScope {
  explicit HandlerScope(ErrorFlags& errors) : errors_(errors) { errors_.inErrorHandler = true; }
  ~HandlerScope() { errors_.inErrorHandler = false; }
  ErrorFlags& errors_;
};

constexpr char kEscape[] = "\x1b";

// The codes whose row ends in Retry without offering X, so that Escape is the way out of an
// endless retry. Keep this list in step with kRows.
bool RetryRow(int code) {
  return code == kDeviceFault || code == kOutOfPaper || code == kDeviceIoError || code == kDiskNotReady;
}

// A full or failing disk while the game or a note is written loses nothing in memory: the
// user is told and the program goes on, so that the game can be saved again.
bool WriteNotDone(Machine& m, ErrorFlags& errors, int code) {
  // Checked before the table, whose rows for a full disk and a media error end the program. With
  // writing "game" and a full disk the user reads "DISK FULL - game not saved." and the caller
  // gets Continue.
  if (!errors.writing || !DiskGivesOut(code)) return false;
  const std::string what = code == kDiskFull ? "DISK FULL - " : "DISK MEDIA ERROR - ";
  ShowMessage(m, errors, what + errors.writing + " not " + errors.writingLost + ".");
  return true;
}

Outcome Decide(Machine& m, ErrorFlags& errors, int code) {
  if (WriteNotDone(m, errors, code)) return Outcome::Continue;
  const Row* row = nullptr;
  for (const Row& r : kRows)
    if (r.code == code) row = &r;
  if (!row) return Outcome::Fatal;

  if (row->tell == Tell::Message) {
    ShowMessage(m, errors, row->text);
  } else if (row->tell == Tell::ExitScreen) {
    Surface& s = m.screen();
    s.ClearScreen();
    s.SetTextMode();
    s.MoveTextCursor(12, 20);
    s.PrintText(row->text, true);
    WaitSeconds(m, 5);
  }

  bool pressedX = false;
  bool gaveUp = false;
  switch (row->then) {
    // Escape matters only where the row would retry: at "Disk not ready..." it gives up, at "Path
    // Not Found..." it is a key like any other.
    case Then::AnyKey: gaveUp = WaitForKey(m) == kEscape && RetryRow(code); break;
    case Then::XOrOther: {
      std::string k = WaitForKey(m);
      pressedX = k.size() == 1 && std::toupper(static_cast<unsigned char>(k[0])) == 'X';
      break;
    }
    case Then::Wait5:
      WaitSeconds(m, 5);
      // Escape typed meanwhile gives the operation up instead of trying it again.
      if (RetryRow(code) && m.PeekKey() == kEscape) {
        // Takes the peeked Escape out of the input, so that it does not also answer the next
        // question.
        m.ReadKey();
        gaveUp = true;
      }
      break;
    case Then::Nothing: break;
  }

  // Raised even when the user gave up, so the caller can see why its operation was skipped. File
  // not found, for example, sets fileNotFoundFlag to -1 and returns Continue.
  if (const auto flag = RaisedFlag(code); flag && !pressedX) errors.*flag = -1;
  if (gaveUp) return Outcome::Continue;
  return pressedX ? Outcome::End : row->outcome;
}

}  // namespace

// Keeps the pointers, not copies, so both texts must outlive the scope. One scope must not be
// opened inside another, since the inner one's end clears the mark for both.
WritingScope::WritingScope(ErrorFlags& errors, const char* what, const char* lost) : errors_(errors) {
  errors_.writing = what;
  errors_.writingLost = lost;
}
WritingScope::~WritingScope() { errors_.writing = nullptr; }

const char* OutcomeName(Outcome o) {
  switch (o) {
    case Outcome::Continue: return "continue";
    case Outcome::Retry: return "retry";
    case Outcome::End: return "end";
    case Outcome::Fatal: return "fatal";
  }
  return "fatal";
}

Outcome HandleRunTimeError(Machine& m, ErrorFlags& errors, int code) {
  // A failure while the handler itself runs is not handled.
  if (errors.inErrorHandler) {
    m.Trace("error " + std::to_string(code) + " fatal");
    return Outcome::Fatal;
  }
  Outcome o;
  {
    // The inner block ends before the outcome is returned, so a retried operation that fails again
    // is handled as a new error and not as one inside the handler.
    HandlerScope scope(errors);
    o = Decide(m, errors, code);
  }
  m.Trace("error " + std::to_string(code) + " " + OutcomeName(o));
  return o;
}

// Anything but End becomes the fatal report, so callers must deal with Continue and Retry first,
// as Attempt does.
void LeaveProgram(Outcome o, int code) {
  if (o == Outcome::End) throw ProgramExit{0, true};
  throw FatalError("unhandled error " + std::to_string(code));
}

}  // namespace chessrec
