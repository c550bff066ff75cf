#include "platform/machine.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/termination.h"

namespace chessrec {
namespace fs = std::filesystem;

Machine::Machine(Host& host) : host_(host) {
  // The callback holds this, so the object must stay at its address for as long as the screen can
  // change mode.
  screen_.onModeChange = [this](DisplayMode mode) {
    host_.Trace(mode == DisplayMode::Text ? "mode text" : "mode graphics");
  };
  printer_.SetDestination(host_.PrinterDestination());
}

void Machine::MouseShow() {
  bool was = mouse_.visible();
  mouse_.Show();
  // The host hears only of real changes: after two hides the counter is -2, the first show makes
  // it -1 and says nothing, the second makes it 0 and reports the pointer visible.
  if (mouse_.visible() != was) host_.PointerVisible(true);
}

void Machine::MouseHide() {
  bool was = mouse_.visible();
  mouse_.Hide();
  if (mouse_.visible() != was) host_.PointerVisible(false);
}

void Machine::ActOnRequests() {
  if (TerminationRequested()) throw ProgramExit{0, true};
  if (closeRequests_ == closeSeen_ || closeHeld_ > 0) return;
  closeSeen_ = closeRequests_;
  if (!closeHandler_) throw ProgramExit{0};
  closeHandler_();
}

bool Machine::KeyInReach() const { return input_.FrontIsKey() || (!mouseReadSinceKeys_ && input_.HasKey()); }

bool Machine::HasNewFor(ReadKind kind) const {
  // A click on the move list is the main loop's to take, whatever it reads at rest.
  if (mainLoopReading_ && input_.FrontIsPaneClick()) return true;
  switch (kind) {
    case ReadKind::Mouse: return !input_.empty();
    case ReadKind::Key: return !keys_.empty() || KeyInReach();
    default: return false;
  }
}

void Machine::PumpFor(ReadKind kind, Reader reader) {
  mainLoopReading_ = reader == Reader::MainLoop;
  struct Done {
    bool& reading;
    ~Done() { reading = false; }
  } done{mainLoopReading_};
  ++looks_;
  host_.PumpFor(*this, kind);
}

MouseReading Machine::MouseRead(Reader reader) {
  PumpFor(ReadKind::Mouse, reader);
  ActOnRequests();
  // Keys typed before the next state go to the buffer, unless the program reads keys here: then
  // it takes them before it sees the pointer move on.
  for (;;) {
    while (input_.FrontIsKey() && !keysReadSinceMouse_) keys_.Push(input_.PopFirstKey());
    // A click on the move list waits for the main loop; anywhere else (a drag, a dialogue) it
    // is no command, as a click on the board's edge would be none.
    if (!input_.FrontIsPaneClick() || reader == Reader::MainLoop) break;
    input_.PopPaneClick();
  }
  if (input_.FrontIsMouse()) {
    const MouseReading next = input_.PopMouse();
    mouse_.Set(next);
    host_.InputTaken(next);
  }
  keysReadSinceMouse_ = false;
  mouseReadSinceKeys_ = true;
  return mouse_.reading();
}

std::optional<PaneClick> Machine::TakePaneClick() {
  if (!input_.FrontIsPaneClick()) return std::nullopt;
  return input_.PopPaneClick();
}

int Machine::MouseLastPress(int& x, int& y) {
  ++looks_;
  host_.PumpFor(*this, ReadKind::Press);
  ActOnRequests();
  x = mouse_.pressX;
  y = mouse_.pressY;
  const int count = mouse_.pressCount;
  mouse_.pressCount = 0;
  return count;
}

std::string Machine::ReadKey(Reader reader) {
  PumpFor(ReadKind::Key, reader);
  ActOnRequests();
  // A dialogue that reads only keys takes no click on the move list: it is dropped, as a mouse
  // read there drops it.
  while (reader == Reader::Inner && input_.FrontIsPaneClick()) input_.PopPaneClick();
  if (keys_.empty() && KeyInReach()) keys_.Push(input_.PopFirstKey());
  keysReadSinceMouse_ = true;
  mouseReadSinceKeys_ = false;
  std::string key = keys_.Pop();
  if (!key.empty()) host_.KeyTaken(key);
  return key;
}

double Machine::ReadClock() {
  ++looks_;
  host_.PumpFor(*this, ReadKind::Clock);
  ActOnRequests();
  return host_.TimeOfDay();
}

void Machine::Bell() {
  host_.Trace("bell");
  host_.Bell();
}

int Machine::OpenRandom(RandomFile& file, std::string_view name, int recordLength, OpenMode mode) {
  if (int f = Fault(FaultOp::Open)) return f;
  fs::path p;
  if (int e = games_.Resolve(name, p)) return e;
  return file.Open(p, recordLength, mode, games_.root());
}

int Machine::ReadRecord(RandomFile& file, long record, uint8_t* buffer, int* got) {
  if (int f = Fault(FaultOp::Read)) return f;
  return file.Read(record, buffer, got);
}

int Machine::ReadWhole(RandomFile& file, std::vector<uint8_t>& bytes, std::size_t limit) {
  if (int f = Fault(FaultOp::Read)) return f;
  return file.ReadAll(bytes, limit);
}

int Machine::WriteRecord(RandomFile& file, long record, const uint8_t* buffer) {
  if (int f = Fault(FaultOp::Write)) return f;
  return file.Write(record, buffer);
}

SaveResult Machine::SaveFiles(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files,
                              const std::vector<std::string>& notesFrom, const std::string& notesTo, bool& opening,
                              const GivenFiles& notesGiven) {
  opening = true;
  if (int f = Fault(FaultOp::Open)) return {f, {}};
  std::vector<StagedFile> staged;
  for (const auto& [name, bytes] : files) {
    StagedFile f;
    if (int e = games_.Resolve(name, f.target)) return {e, {}};
    f.bytes = bytes;
    staged.push_back(std::move(f));
  }
  StagedFolder notes;
  bool folderStep = false;
  if (!notesTo.empty()) {
    if (int e = games_.Resolve(notesTo, notes.target)) return {e, {}};
    std::error_code ec;
    auto isFolder = [&ec](const fs::path& p) { return fs::is_directory(fs::symlink_status(p, ec)); };
    // Only folders count, each once, where it comes last.
    for (const std::string& name : notesFrom) {
      fs::path source;
      if (games_.Resolve(name, source) != 0 || !isFolder(source)) continue;
      std::erase(notes.sources, source);
      notes.sources.push_back(source);
    }
    // The target alone is left as it is; with no notes, a folder that is there goes.
    folderStep = notes.sources.empty() ? isFolder(notes.target) : notes.sources != std::vector<fs::path>{notes.target};
    // A given file not yet there as given is written with the folder.
    folderStep = folderStep || !FolderHolds(notes.target, notesGiven);
    notes.given = notesGiven;
  }
  opening = false;
  if (int f = Fault(FaultOp::Write)) return {f, {}};
  SaveRequest request;
  request.files = std::move(staged);
  if (folderStep) request.notes = notes;
  request.notesFolder = notes.target;
  return chessrec::SaveFiles(games_.root(), request);
}

SaveResult Machine::RemoveGame(const std::vector<std::string>& names, const std::string& notesFolder) {
  std::vector<fs::path> paths;
  if (int e = games_.Resolve(names, paths)) return {e, {}};
  fs::path notes;
  if (int e = games_.Resolve(notesFolder, notes)) return {e, {}};
  return chessrec::RemoveGame(games_.root(), paths, notes);
}

SaveResult Machine::SettleSave(const std::vector<std::string>& names, const std::string& notesFolder, bool lockHeld) {
  return SettleSaveOf(games_, names, notesFolder, lockHeld);
}

SaveResult Machine::LockGame(const std::string& gamName, GameLock& lock) {
  fs::path gam;
  if (int e = games_.Resolve(gamName, gam)) return {e, {}};
  return TakeGameLock(games_.root(), UpperAscii(gam.stem().string()), lock);
}

bool Machine::Exists(std::string_view name) {
  fs::path p;
  if (games_.Resolve(name, p) != 0) return false;
  std::error_code ec;
  // The link itself is looked at, not its target, so a link pointing nowhere still exists. A
  // failed status counts as absent.
  return fs::exists(fs::symlink_status(p, ec));
}

int Machine::MakeDirectory(std::string_view name) {
  if (int f = Fault(FaultOp::Mkdir)) return f;
  fs::path p;
  if (int e = games_.Resolve(name, p)) return e;
  std::error_code ec;
  // A link is no notes folder: writes through it would leave the current folder.
  const fs::file_status st = fs::symlink_status(p, ec);
  if (fs::is_directory(st)) return 0;
  if (fs::exists(st)) return kFileAccessError;
  if (!fs::create_directory(p, ec) && ec) return ErrorCodeFromErrno(ec.value(), false);
  return 0;
}

std::string ShownFolder(const fs::path& folder) {
  std::error_code ec;
  fs::path p = fs::absolute(folder, ec).lexically_normal();
  return (p.has_filename() || p == p.root_path() ? p : p.parent_path()).string();
}

int Machine::SyncNotes(RandomFile& file, std::string_view folder, bool folderMade) {
#ifdef __EMSCRIPTEN__
  // The page stores its folder after every record; its memory file system has no disk to reach.
  (void)file;
  (void)folder;
  (void)folderMade;
  return 0;
#else
  fs::path dir;
  if (int e = games_.Resolve(folder, dir)) return e;
  int err = file.Sync();
  if (!err) err = SyncFolderEntries(dir);
  if (!err && folderMade) err = SyncFolderEntries(games_.root());
  return err ? ErrorCodeFromErrno(err, false) : 0;
#endif
}

fs::path Machine::FindData(std::string_view name, fs::path& root, struct stat* status) {
  struct stat own {};
  struct stat& st = status ? *status : own;
  st.st_mode = 0;
  // Data files are single names: the folder a file was found in is its parent.
  auto found = [&root](const fs::path& p) {
    root = p.parent_path();
    return p;
  };
  // A link counts as there (and is refused when opened), so nothing is read past it.
  auto there = [&st](const fs::path& p) {
    if (::lstat(p.c_str(), &st) == 0) return true;
    st.st_mode = 0;
    return false;
  };
  if (auto it = dataFound_.find(name); it != dataFound_.end()) {
    if (there(it->second)) return found(it->second);
    dataFound_.erase(it);
  }
  root = games_.root();
  fs::path here;
  if (games_.Resolve(name, here) != 0) return here;
  if (there(here)) return found(dataFound_[std::string(name)] = here);
  for (const auto& folder : dataFolders_) {
    fs::path q;
    if (DosFolder(folder).Resolve(name, q) == 0 && there(q)) return found(dataFound_[std::string(name)] = q);
  }
  if (!dataMissReported_) {
    // The screen says "File not found" for each; the terminal says once where the files were looked for.
    dataMissReported_ = true;
    std::string where = ShownFolder(games_.root());
    for (const auto& folder : dataFolders_) where += ", " + ShownFolder(folder);
    std::cerr << "chessrec: " << name << " is in none of the folders " << where << '\n';
  }
  return here;
}

int Machine::OpenDataText(TextFile& file, std::string_view name) {
  if (int f = Fault(FaultOp::Open)) return f;
  fs::path root;
  const fs::path p = FindData(name, root);
  return file.Open(p, root);
}

int Machine::ReadTextLine(TextFile& file, std::string& line, bool& ended) {
  // A fault leaves line and ended untouched, so the caller must look at the returned code first.
  if (int f = Fault(FaultOp::Read)) return f;
  int error = 0;
  ended = !file.ReadLine(line, error);
  return error;
}

int Machine::ReadDataFile(std::string_view name, std::vector<uint8_t>& bytes, std::size_t limit) {
  if (int f = Fault(FaultOp::Picture)) return f;
  bytes.clear();
  if (dataFilesGiven_ ? dataCopies_->TakeKept(name, limit, bytes) : dataCopies_->TakeLooked(name, looks_, limit, bytes))
    return 0;
  fs::path root;
  struct stat found {};
  const fs::path p = FindData(name, root, &found);
  // The folder it was found in is its parent, so the file itself is all a link could be.
  if (S_ISREG(found.st_mode) && dataCopies_->Take(name, p, found, looks_, limit, bytes)) return 0;
  timespec started{};
  ::clock_gettime(CLOCK_REALTIME, &started);
  int fd = -1;
  struct stat opened {};
  if (int e = OpenPlainFile(root, p, O_RDONLY, fd, &opened)) {
    dataCopies_->Drop(name);
    return e;
  }
  bytes.resize(limit);
  std::size_t n = 0;
  bool failed = false;
  while (n < limit) {
    const ssize_t got = ::read(fd, bytes.data() + n, limit - n);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failed = true;
    if (got <= 0) break;
    n += static_cast<std::size_t>(got);
  }
  ::close(fd);
  bytes.resize(n);
  if (failed) {
    dataCopies_->Drop(name);
    return kDeviceIoError;
  }
  dataCopies_->Keep(name, p, opened, started, looks_, limit, bytes);
  return 0;
}

int Machine::PrintLine(const std::string& line) {
  if (int f = Fault(FaultOp::Print)) return f;
  std::vector<std::string> taken;
  const int e = printer_.PrintLine(line, taken);
  // Only lines the destination has taken are traced. For a command or the spooler there are none
  // yet; they are traced in FinishPrint, once the job has succeeded.
  for (const std::string& t : taken) host_.Trace("print " + t);
  return e;
}

int Machine::FinishPrint() {
  std::vector<std::string> taken;
  const int e = printer_.Finish([this] { host_.Busy(*this); }, taken);
  for (const std::string& t : taken) host_.Trace("print " + t);
  return e;
}

}  // namespace chessrec
