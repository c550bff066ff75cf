#pragma once
// The machine the system runs on: display, keyboard buffer, mouse driver, clock, bell, files
// and printer, fed by a host. Every read of the mouse, the keyboard or the clock lets the host
// bring the inputs up to date first.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_copies.h"
#include "platform/dos_files.h"
#include "platform/host.h"
#include "platform/input_queue.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/printer.h"
#include "platform/save_guard.h"
#include "platform/settings.h"
#include "platform/side_pane.h"
#include "platform/surface.h"

namespace chessrec {

// A folder as the user finds it: absolute, without "." or "..".
std::string ShownFolder(const std::filesystem::path& folder);

// Who reads the input: the main loop at its poll, resting on the board with no dialogue open,
// or anything inside a poll (a dialogue, a pause, a command).
enum class Reader { Inner, MainLoop };

class Machine {
 public:
  explicit Machine(Host& host);

  Host& host() { return host_; }
  Surface& screen() { return screen_; }
  KeyBuffer& keys() { return keys_; }
  MouseDriver& mouse() { return mouse_; }

  // Mouse driver functions 1, 2, 3 and 5. A read of function 3 takes the next queued state (the
  // last one again when none waits); function 5 gives the presses among the states taken since
  // its last call, and where the last of them went down.
  void MouseShow();
  void MouseHide();
  MouseReading MouseRead(Reader reader = Reader::Inner);
  int MouseLastPress(int& x, int& y);

  // The host's input, in the order it happened.
  void QueueMouse(const MouseReading& state) { input_.PushMouse(state); }
  void QueueKey(const std::string& key) { input_.PushKey(key); }
  // A click on the move list, made on the pane's content of this version.
  void QueuePaneClick(int target, uint64_t version) { input_.PushPaneClick(target, version); }
  // The main loop takes a click on the move list once the input before it is read.
  std::optional<PaneClick> TakePaneClick();
  bool PaneClickWaiting() const { return input_.HasPaneClick(); }
  // The move list beside the screen.
  SidePane& pane() { return pane_; }
  const SidePane& pane() const { return pane_; }
  bool InputWaiting() const { return !input_.empty(); }
  // A key queued or in the buffer, not yet taken by the program.
  bool KeyWaiting() const { return !keys_.empty() || input_.HasKey(); }
  // Whether the next read of this kind would find something new.
  bool HasNewFor(ReadKind kind) const;

  // The keyboard read without waiting.
  std::string ReadKey(Reader reader = Reader::Inner);
  // The read under way is the main loop's: nothing the program does holds a file or waits on
  // an answer, so work kept for that moment may change the folder.
  bool MainLoopReading() const { return mainLoopReading_; }
  // A line of text is being typed (the move entry): a host may type pasted text into it.
  bool TakesPastedText() const { return takesPastedText_; }
  void SetTakesPastedText(bool takes) { takesPastedText_ = takes; }
  // The key the next read would take, left where it is; "" when none.
  std::string PeekKey() const {
    return !keys_.empty() ? keys_.Peek() : KeyInReach() ? input_.FirstKey() : std::string();
  }
  // Seconds since midnight.
  double ReadClock();
  // The program next needs the clock at this time of day (it may be woken earlier by input).
  void WakeAt(double timeOfDay) { host_.WakeAt(timeOfDay); }
  void Bell();

  // Files. Names are DOS names, resolved in the current directory.
  DosFolder& games() { return games_; }
  // Folders searched after the current directory for the program's own data files.
  void SetDataFolders(std::vector<std::filesystem::path> folders) {
    dataFolders_ = std::move(folders);
    dataFound_.clear();
  }
  int OpenRandom(RandomFile& file, std::string_view name, int recordLength, OpenMode mode);
  int ReadRecord(RandomFile& file, long record, uint8_t* buffer, int* got = nullptr);
  // The whole file up to limit bytes, as one read.
  int ReadWhole(RandomFile& file, std::vector<uint8_t>& bytes, std::size_t limit);
  int WriteRecord(RandomFile& file, long record, const uint8_t* buffer);
  // A save as one step (DOS names, resolved in the current directory); the folder notesTo, when
  // given, becomes the files of the folders notesFrom (a later one's file of a name winning) with
  // the files notesGiven, or goes when it would hold none. The open step of a save can fail by
  // itself: opening is then true.
  SaveResult SaveFiles(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files,
                       const std::vector<std::string>& notesFrom, const std::string& notesTo, bool& opening,
                       const GivenFiles& notesGiven = {});
  // Removes a game's files and its notes folder once it lives on under another name.
  SaveResult RemoveGame(const std::vector<std::string>& names, const std::string& notesFolder);
  // Finishes or undoes a save of these names that was cut off.
  SaveResult SettleSave(const std::vector<std::string>& names, const std::string& notesFolder, bool lockHeld = false);
  // The lock of the game whose node file is `gamName`, held by `lock` while it lives, so no other
  // program writes the game meanwhile (a load reads it whole); busy when another holds it.
  SaveResult LockGame(const std::string& gamName, GameLock& lock);
  // True when a file or folder of this DOS name exists.
  bool Exists(std::string_view name);
  int MakeDirectory(std::string_view name);
  // A notes file written is on the disk with its folder, and the folder with the games' folder
  // when it was made for it: a power cut after it loses none of it.
  int SyncNotes(RandomFile& file, std::string_view folder, bool folderMade);
  // After a save or a notes record: the host stores the folder where it keeps it.
  int FilesChanged() { return host_.FilesChanged(); }
  // A data file (picture, help text): the current directory first, then the data folders.
  int OpenDataText(TextFile& file, std::string_view name);
  int ReadDataFile(std::string_view name, std::vector<uint8_t>& bytes, std::size_t limit);
  // The data files as this machine read them, and data files another machine of this process read
  // in the same stretch of work (a run of imports): taken as read, never looked at again.
  std::shared_ptr<DataCopies> DataFilesRead() const { return dataCopies_; }
  void UseDataFilesRead(std::shared_ptr<DataCopies> read) {
    dataCopies_ = std::move(read);
    dataFilesGiven_ = true;
  }
  int ReadTextLine(TextFile& file, std::string& line, bool& ended);

  // The user's settings; a script's run keeps its own, in memory.
  Settings& settings() { return settings_; }
  void UseSettings(Settings settings) { settings_ = std::move(settings); }

  Printer& printer() { return printer_; }
  int PrintLine(const std::string& line);
  // The listing is over: the job goes out; the host keeps the window alive meanwhile.
  int FinishPrint();

  void Trace(std::string_view event) { host_.Trace(event); }

  // The window's close button: the host records it, the program acts on it at its next read
  // of the input (the handler may ask, end, or go back to the read).
  void RequestClose() { ++closeRequests_; }
  void SetCloseHandler(std::function<void()> handler) { closeHandler_ = std::move(handler); }
  // A close the program has not acted on yet (it may be held).
  bool CloseWaiting() const { return closeRequests_ != closeSeen_; }
  // While one lives, a close waits: the program carries out what the user has already decided
  // (the moves of a typed entry), which a save in its middle would leave half done.
  class CloseHeld {
   public:
    explicit CloseHeld(Machine& m) : m_(m) { ++m_.closeHeld_; }
    ~CloseHeld() { --m_.closeHeld_; }
    CloseHeld(const CloseHeld&) = delete;
    CloseHeld& operator=(const CloseHeld&) = delete;

   private:
    Machine& m_;
  };
  // Where the program waits for the user's answer, a held close is heard again.
  class CloseHeard {
   public:
    explicit CloseHeard(Machine& m) : m_(m), held_(m.closeHeld_) { m_.closeHeld_ = 0; }
    ~CloseHeard() { m_.closeHeld_ = held_; }
    CloseHeard(const CloseHeard&) = delete;
    CloseHeard& operator=(const CloseHeard&) = delete;

   private:
    Machine& m_;
    int held_;
  };

 private:
  void PumpFor(ReadKind kind, Reader reader);
  // A close or a termination signal that came with the last pump.
  void ActOnRequests();
  int Fault(FaultOp op) { return host_.TakeFault(op); }
  // The data file's path and the folder it was found in; found, when given, receives its status
  // (st_mode 0: not there).
  std::filesystem::path FindData(std::string_view name, std::filesystem::path& root, struct stat* found = nullptr);
  // A queued key a key read may take now.
  bool KeyInReach() const;

  Host& host_;
  Surface screen_;
  KeyBuffer keys_;
  MouseDriver mouse_;
  InputQueue input_;
  SidePane pane_;
  // Which of the two was read last: a key waiting when the program reads keys in this state is
  // its to take before the pointer moves on, and a key read that follows a key read (a dialogue)
  // may take a key from behind mouse states it does not look at.
  bool keysReadSinceMouse_ = false;
  bool mouseReadSinceKeys_ = false;
  bool mainLoopReading_ = false;
  bool takesPastedText_ = false;
  DosFolder games_;
  std::vector<std::filesystem::path> dataFolders_;
  // Where each data file was found: a set-up reads the same files dozens of times.
  std::map<std::string, std::filesystem::path, std::less<>> dataFound_;
  bool dataMissReported_ = false;
  std::shared_ptr<DataCopies> dataCopies_ = std::make_shared<DataCopies>();
  bool dataFilesGiven_ = false;
  // Counts the reads of input and the clock: a data file is looked at once between two.
  uint64_t looks_ = 0;
  Printer printer_;
  Settings settings_;
  int closeRequests_ = 0;
  int closeSeen_ = 0;
  int closeHeld_ = 0;
  std::function<void()> closeHandler_;
};

}  // namespace chessrec
