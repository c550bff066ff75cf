#include "files/game_file.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "display/panel.h"
#include "display/piece_move.h"
#include "display/pictures.h"
#include "files/game_image.h"
#include "input/dispatcher.h"
#include "platform/dos_files.h"
#include "record/node_record.h"
#include "record/node_store.h"
#include "record/stepping.h"
#include "shell/error_handler.h"
#include "shell/program.h"
#include "shell/startup.h"

namespace chessrec {

namespace {

constexpr int kPanelCol = 62;
constexpr int kPanelWidth = 18;  // what a blanked panel row covers
constexpr int kNoticeSeconds = 3;
// One record past the file's proper end shows a file that is too long.
constexpr long kGameReadRecords = kNodeCount + 1;
constexpr long kLineFileRecords = long{kLineCount} * kLineCells;

// The name up to and including its first dot; a dot is added when there is none.
std::string FileBase(const std::string& name) {
  const auto dot = name.find('.');
  return dot == std::string::npos ? name + "." : name.substr(0, dot + 1);
}

int16_t Program::*FlagFor(int code) {
  switch (code) {
    case 53: return &Program::fileNotFoundFlag;
    case 64: return &Program::badFileNameFlag;
    case 68: return &Program::deviceUnavailableFlag;
    case 75: return &Program::fileAccessFlag;
    case 76: return &Program::pathNotFoundFlag;
    default: return nullptr;
  }
}

// Opens the node file; on a failure the handler let pass, the flag it raised is cleared so
// that the caller asks for the name again. A flag set earlier by anything else stays.
bool OpenNodeFile(Program& p, RandomFile& file, const std::string& name, OpenMode mode) {
  int code = 0;
  const bool opened = Attempt(p, [&] {
    code = p.m.OpenRandom(file, name, kNodeRecordBytes, mode);
    return code;
  });
  if (!opened) {
    if (auto flag = FlagFor(code)) p.*flag = 0;
  }
  return opened;
}

// The panel shows why a command did nothing, for a few seconds, then the command list.
void Notice(Program& p, const std::string& head, const std::string& why) {
  for (int r = 17; r <= 19; ++r) BlankPanelRow(p, r, kPanelWidth);
  WriteAt(p, 17, kPanelCol, head);
  WritePanelLines(p, 18, 19, why);
  WaitSeconds(p, kNoticeSeconds);
  BlankPanel(p);
  DrawPanel(p);
}

// Every record of an open file from record 1, up to maxRecords; false when a read failed and
// the handler let it pass. The last record may be short: the file's length is kept exactly.
bool ReadWholeFile(Program& p, RandomFile& file, int recordLength, long maxRecords, std::vector<uint8_t>& out) {
  out.clear();
  std::vector<uint8_t> record(static_cast<std::size_t>(recordLength));
  for (long r = 1; r <= maxRecords; ++r) {
    int got = 0;
    if (!Attempt(p, [&] { return p.m.ReadRecord(file, r, record.data(), &got); })) return false;
    out.insert(out.end(), record.begin(), record.begin() + got);
    if (got < recordLength) break;
  }
  return true;
}

bool WriteNodeFile(Program& p, RandomFile& file) {
  uint8_t record[kNodeRecordBytes];
  for (int k = 0; k < kNodeCount; ++k) {
    EncodeNode(p.nodes[k], record);
    if (!Attempt(p, [&] { return p.m.WriteRecord(file, k + 1, record); })) return false;
  }
  return true;
}

bool WriteLineFile(Program& p, RandomFile& file) {
  long record = 1;
  for (int line = 0; line <= p.highestLine; ++line) {
    for (int cell = 11; cell <= 88; ++cell) {
      const PieceCode code = p.lineStarts[line][cell];
      const uint8_t bytes[2] = {static_cast<uint8_t>(code.c[0]), static_cast<uint8_t>(code.c[1])};
      if (!Attempt(p, [&] { return p.m.WriteRecord(file, record, bytes); })) return false;
      ++record;
    }
  }
  return true;
}

enum class Saved { Both, Neither, NodeFileOnly };

// Both files are written beside the old pair and put in its place only when both are whole,
// so a failure on the way leaves the old pair as it was. Only a failure to put the line file
// in place after the node file leaves a new node file beside the old line file.
Saved WriteGame(Program& p, RandomFile& gam, const std::string& base) {
  if (!WriteNodeFile(p, gam)) return Saved::Neither;
  RandomFile hbd;
  if (!Attempt(p, [&] { return p.m.OpenRandom(hbd, base + "HBD", kLineFileRecordBytes, OpenMode::Staged); })) return Saved::Neither;
  if (!WriteLineFile(p, hbd)) return Saved::Neither;
  if (!Attempt(p, [&] { return p.m.CommitFile(gam); })) return Saved::Neither;
  if (!Attempt(p, [&] { return p.m.CommitFile(hbd); })) return Saved::NodeFileOnly;
  return Saved::Both;
}

// A missing line file is no failure: its lines start from the initial position.
bool ReadLineFile(Program& p, const std::string& name, std::vector<uint8_t>& bytes, bool& present) {
  RandomFile hbd;
  bytes.clear();
  bool missing = false;
  const bool opened = Attempt(p, [&] {
    const int code = p.m.OpenRandom(hbd, name, kLineFileRecordBytes, OpenMode::Existing);
    missing = code == 53;
    return missing ? 0 : code;
  });
  present = opened && !missing;
  if (!present) return opened;
  return ReadWholeFile(p, hbd, kLineFileRecordBytes, kLineFileRecords, bytes);
}

// The node store as loaded: the board is set up, node 0 is carried out, the line table rebuilt.
void TakeGame(Program& p, const GameImage& g, const std::string& base) {
  for (int k = 0; k < kNodeCount; ++k) p.nodes[k] = g.nodes[static_cast<std::size_t>(k)];
  p.highestLine = g.highestLine;
  for (int line = 0; line < kLineCount; ++line) {
    LineCells& cells = p.lineStarts[line];
    for (int cell = 11; cell <= 88; ++cell) cells[cell] = g.Cell(line, cell);
    const LineDerived& d = g.lines[static_cast<std::size_t>(line)];
    LineInfo& info = p.lineInfo[line];
    info.recorded = d.recorded ? -1 : 0;
    info.branchNodeNumber = d.branchNodeNumber;
    info.parentLine = d.parentLine;
    if (line == 0) {  // as a new game leaves it
      cells[89] = PieceCode("00");
      cells[90] = PieceCode("00");
    } else {
      WriteLineNodeNumber(cells, d.branchNodeNumber);
      if (!d.recorded) cells[11] = kNotInUse;
    }
  }

  Surface& s = p.m.screen();
  p.m.MouseHide();
  s.ClearScreen();
  s.SetGraphicsMode();
  s.SetBoardWindow(0, 0, 480, 199);
  p.settingUp = -1;
  DrawBoardImage(p);
  DrawInitialPosition(p);
  for (int c = 0; c <= 99; ++c) p.shadowBoard[c] = p.board[c];
  p.settingUp = 0;

  p.currentLine = 0;
  p.lineInfo[0].recorded = -1;
  p.currentNode = 0;
  p.fileNotFoundFlag = 0;
  p.badFileNameFlag = 0;
  p.fileAccessFlag = 0;
  p.pathNotFoundFlag = 0;

  CarryOutFirstMove(p);
  SetSideFromCurrentNode(p);

  p.gameName = base + "HBD";
  BlankPanel(p);
  DrawPanel(p);
  p.m.MouseShow();
}

}  // namespace

std::string WaitForKey(Program& p) {
  for (;;) {
    std::string k = p.m.ReadKey();
    if (!k.empty()) return k;
  }
}

void WritePanelLines(Program& p, int firstRow, int lastRow, const std::string& text) {
  std::vector<std::string> rows(1);
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t end = text.find(' ', i);
    std::string word = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
    i = end == std::string::npos ? text.size() : end;
    if (word.empty()) break;
    std::string& row = rows.back();
    if (row.empty()) {
      row = word;
    } else if (row.size() + 1 + word.size() <= static_cast<std::size_t>(kPanelWidth)) {
      row += " " + word;
    } else {
      rows.push_back(word);
    }
  }
  int r = firstRow;
  for (std::string& row : rows) {
    if (r > lastRow) break;
    if (row.size() > static_cast<std::size_t>(kPanelWidth)) row.resize(kPanelWidth);
    WriteAt(p, r++, kPanelCol, row);
  }
}

std::string ReadFileName(Program& p, int row, int col) {
  Surface& s = p.m.screen();
  s.MoveTextCursor(row, col);
  std::string name;
  // The column of the next character. Blanks take a column but stay out of the name, so it
  // is never left of the field while the name has characters. Past the row's end nothing
  // more is shown, so the board is never written over.
  int at = col;
  for (;;) {
    const std::string k = WaitForKey(p);
    if (k == "\r") break;
    if (k == "\b") {
      if (!name.empty()) {
        name.pop_back();
        --at;
        s.MoveTextCursor(row, std::min(at, kTextCols));
      }
      continue;
    }
    for (char c : k) {
      if (at <= kTextCols) {
        s.MoveTextCursor(row, at);
        s.PrintText(std::string(1, c), false);
      }
      ++at;
    }
    s.MoveTextCursor(row, std::min(at, kTextCols));
    if (k != " ") name += k;
  }
  return name;
}

bool CheckFileName(const std::string& name) {
  const auto dotAt = name.find('.');
  const std::size_t d = dotAt == std::string::npos ? 0 : dotAt + 1;
  const std::size_t n = name.size();
  if (d > 9) return false;
  if (d == 0 && n > 8) return false;
  if (d > 0 && n - d > 3) return false;
  // A name of the original file system, so a game stays in the current directory: no
  // separator, drive, "..", device name or character it did not allow.
  return ValidDosComponent(name);
}

std::string ReadLineEntry(Program& p, int row, int col) {
  Surface& s = p.m.screen();
  s.MoveTextCursor(row, col);
  s.SetCursorVisible(true);
  std::string text;
  for (;;) {
    const std::string k = WaitForKey(p);
    if (k == "\r") break;
    if (k == "\b") {
      if (!text.empty()) {
        text.pop_back();
        const int at = col + static_cast<int>(text.size());
        s.MoveTextCursor(row, at);
        s.PrintText(" ", false);
        s.MoveTextCursor(row, at);
      }
      continue;
    }
    if (k.size() != 1 || k[0] < 32 || k[0] > 126) continue;
    if (col + static_cast<int>(text.size()) > kTextCols) continue;
    s.PrintText(k, false);
    text += k;
  }
  s.SetCursorVisible(false);
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void SaveGame(Program& p) {
  for (;;) {
    if (!p.gameName.empty()) {
      WriteAt(p, 15, kPanelCol, "Current File is: ");
      WriteAt(p, 16, kPanelCol, p.gameName);
      WriteAt(p, 17, kPanelCol, "hit <CR> to  keep");
      WriteAt(p, 18, kPanelCol, "name or enter a  ");
      WriteAt(p, 19, kPanelCol, "new file name");
    }
    WriteAt(p, 14, kPanelCol, "?");
    std::string name = ReadFileName(p, 14, 64);
    if (name.empty()) {
      if (p.gameName.empty()) {
        BlankPanelRow(p, 14, 17);
        return;
      }
      name = p.gameName;
    }
    p.m.Bell();
    if (!CheckFileName(name)) {
      BlankPanelRow(p, 14, 17);
      continue;
    }
    const std::string base = FileBase(name);
    RandomFile gam;
    // The node file is always written whole: nothing of a longer old file may stay.
    if (!OpenNodeFile(p, gam, base + "GAM", OpenMode::Replaced)) continue;
    switch (WriteGame(p, gam, base)) {
      case Saved::Both: break;
      case Saved::Neither: Notice(p, "Game not saved:", "the files on disk are unchanged"); return;
      case Saved::NodeFileOnly: Notice(p, "Save incomplete:", base + "HBD is the old one"); return;
    }
    BlankPanel(p);
    DrawPanel(p);
    p.gameName = base + "HBD";
    return;
  }
}

void LoadGame(Program& p) {
  Surface& s = p.m.screen();
  for (;;) {
    BlankPanelRow(p, 16, 17);
    WriteAt(p, 16, kPanelCol, "?");
    s.SetCursorVisible(true);
    const std::string name = ReadFileName(p, 16, 65);
    s.SetCursorVisible(false);
    if (name.empty()) {
      BlankPanelRow(p, 16, 17);
      p.gameName.clear();
      return;
    }
    if (!CheckFileName(name)) {
      BlankPanelRow(p, 16, 17);
      continue;
    }
    const std::string base = FileBase(name);
    std::vector<uint8_t> gamBytes, hbdBytes;
    bool hbdPresent = false;
    {
      RandomFile gam;
      if (!OpenNodeFile(p, gam, base + "GAM", OpenMode::Existing)) continue;
      if (!ReadWholeFile(p, gam, kNodeRecordBytes, kGameReadRecords, gamBytes)) {
        Notice(p, "Game not loaded:", "cannot read " + base + "GAM");
        return;
      }
    }
    if (!ReadLineFile(p, base + "HBD", hbdBytes, hbdPresent)) {
      Notice(p, "Game not loaded:", "cannot read " + base + "HBD");
      return;
    }
    // Nothing of the game in memory changes unless the whole pair is sound.
    auto image = std::make_unique<GameImage>();
    if (auto why = ParseGame(gamBytes, hbdBytes, hbdPresent, *image)) {
      Notice(p, "Game not loaded:", *why);
      return;
    }
    TakeGame(p, *image, base);
    return;
  }
}

}  // namespace chessrec
