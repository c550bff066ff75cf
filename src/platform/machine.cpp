#include "platform/machine.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <system_error>

namespace chessrec {
namespace fs = std::filesystem;

Machine::Machine(Host& host) : host_(host) {
  screen_.onModeChange = [this](DisplayMode mode) {
    host_.Trace(mode == DisplayMode::Text ? "mode text" : "mode graphics");
  };
  printer_.SetDestination(host_.PrinterDestination());
}

void Machine::MouseShow() {
  bool was = mouse_.visible();
  mouse_.Show();
  if (mouse_.visible() != was) host_.PointerVisible(true);
}

void Machine::MouseHide() {
  bool was = mouse_.visible();
  mouse_.Hide();
  if (mouse_.visible() != was) host_.PointerVisible(false);
}

MouseReading Machine::MouseRead() {
  host_.Pump(*this);
  return {mouse_.x, mouse_.y, mouse_.left, mouse_.right};
}

void Machine::MouseLastPress(int& x, int& y) {
  host_.Pump(*this);
  x = mouse_.pressX;
  y = mouse_.pressY;
  mouse_.pressCount = 0;
}

std::string Machine::ReadKey() {
  host_.Pump(*this);
  return keys_.Pop();
}

double Machine::ReadClock() {
  host_.Pump(*this);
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
  return file.Open(p, recordLength, mode);
}

int Machine::ReadRecord(RandomFile& file, long record, uint8_t* buffer, int* got) {
  if (int f = Fault(FaultOp::Read)) return f;
  return file.Read(record, buffer, got);
}

int Machine::WriteRecord(RandomFile& file, long record, const uint8_t* buffer) {
  if (int f = Fault(FaultOp::Write)) return f;
  return file.Write(record, buffer);
}

int Machine::CommitFile(RandomFile& file) {
  if (int f = Fault(FaultOp::Write)) return f;
  return file.Commit();
}

int Machine::MakeDirectory(std::string_view name) {
  if (int f = Fault(FaultOp::Mkdir)) return f;
  fs::path p;
  if (int e = games_.Resolve(name, p)) return e;
  std::error_code ec;
  if (fs::is_directory(p, ec)) return 0;
  if (fs::exists(p, ec)) return 75;
  if (!fs::create_directory(p, ec) && ec) return ErrorCodeFromErrno(ec.value(), false);
  return 0;
}

fs::path Machine::FindData(std::string_view name) {
  std::error_code ec;
  if (auto it = dataFound_.find(name); it != dataFound_.end()) {
    if (fs::exists(it->second, ec)) return it->second;
    dataFound_.erase(it);
  }
  fs::path here;
  if (games_.Resolve(name, here) != 0) return here;
  if (fs::exists(here, ec)) return dataFound_[std::string(name)] = here;
  for (const auto& folder : dataFolders_) {
    fs::path q;
    if (DosFolder(folder).Resolve(name, q) == 0 && fs::exists(q, ec)) return dataFound_[std::string(name)] = q;
  }
  if (!dataMissReported_) {
    // The screen says "File not found" for each; the terminal says once where the files were looked for.
    dataMissReported_ = true;
    auto shown = [&ec](const fs::path& folder) {
      fs::path p = fs::absolute(folder, ec).lexically_normal();
      return (p.has_filename() || p == p.root_path() ? p : p.parent_path()).string();
    };
    std::string where = shown(games_.root());
    for (const auto& folder : dataFolders_) where += ", " + shown(folder);
    std::cerr << "chessrec: " << name << " is in none of the folders " << where << '\n';
  }
  return here;
}

int Machine::OpenDataText(TextFile& file, std::string_view name) {
  if (int f = Fault(FaultOp::Open)) return f;
  return file.Open(FindData(name));
}

int Machine::ReadTextLine(TextFile& file, std::string& line, bool& ended) {
  if (int f = Fault(FaultOp::Read)) return f;
  int error = 0;
  ended = !file.ReadLine(line, error);
  return error;
}

int Machine::ReadDataFile(std::string_view name, std::vector<uint8_t>& bytes, std::size_t limit) {
  if (int f = Fault(FaultOp::Picture)) return f;
  bytes.clear();
  fs::path p = FindData(name);
  std::error_code ec;
  if (fs::is_directory(p, ec)) return 75;
  std::FILE* f = std::fopen(p.c_str(), "rb");
  if (!f) return ErrorCodeFromErrno(errno, true);
  bytes.resize(limit);
  std::size_t n = std::fread(bytes.data(), 1, limit, f);
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  bytes.resize(n);
  return failed ? 57 : 0;
}

int Machine::PrintLine(const std::string& line) {
  if (int f = Fault(FaultOp::Print)) return f;
  int e = printer_.PrintLine(line);
  if (e == 0) host_.Trace("print " + line);
  return e;
}

}  // namespace chessrec
