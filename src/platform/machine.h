#pragma once
// The machine the system runs on: display, keyboard buffer, mouse driver, clock, bell, files
// and printer, fed by a host. Every read of the mouse, the keyboard or the clock lets the host
// bring the inputs up to date first.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/printer.h"
#include "platform/surface.h"

namespace chessrec {

struct MouseReading {
  int x = 0, y = 0;
  bool left = false, right = false;
};

class Machine {
 public:
  explicit Machine(Host& host);

  Host& host() { return host_; }
  Surface& screen() { return screen_; }
  KeyBuffer& keys() { return keys_; }
  MouseDriver& mouse() { return mouse_; }

  // Mouse driver functions 1, 2, 3 and 5.
  void MouseShow();
  void MouseHide();
  MouseReading MouseRead();
  void MouseLastPress(int& x, int& y);

  // The keyboard read without waiting.
  std::string ReadKey();
  // Seconds since midnight.
  double ReadClock();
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
  int WriteRecord(RandomFile& file, long record, const uint8_t* buffer);
  int CommitFile(RandomFile& file);
  int MakeDirectory(std::string_view name);
  // A data file (picture, help text): the current directory first, then the data folders.
  int OpenDataText(TextFile& file, std::string_view name);
  int ReadDataFile(std::string_view name, std::vector<uint8_t>& bytes, std::size_t limit);
  int ReadTextLine(TextFile& file, std::string& line, bool& ended);

  Printer& printer() { return printer_; }
  int PrintLine(const std::string& line);

  void Trace(std::string_view event) { host_.Trace(event); }

 private:
  int Fault(FaultOp op) { return host_.TakeFault(op); }
  std::filesystem::path FindData(std::string_view name);

  Host& host_;
  Surface screen_;
  KeyBuffer keys_;
  MouseDriver mouse_;
  DosFolder games_;
  std::vector<std::filesystem::path> dataFolders_;
  // Where each data file was found: a set-up reads the same files dozens of times.
  std::map<std::string, std::filesystem::path, std::less<>> dataFound_;
  bool dataMissReported_ = false;
  Printer printer_;
};

}  // namespace chessrec
