#pragma once
// A new game on a test host with a folder of its own for game and notes files, and pictures
// of the text cells taken between keys.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "chess/board.h"
#include "files/game_file.h"
#include "files/notes.h"
#include "record/game_record.h"
#include "record/node_record.h"
#include "shell/program.h"
#include "shell/startup.h"
#include "test_rig.h"

namespace chessrec::test {

// Put among the keys: the text screen is kept at the first read of the keyboard or the clock
// once everything before it has been handled (so also during a pause).
inline const std::string kSnap = "<snap>";
// The same, but only once the program reads the keyboard (after any pause).
inline const std::string kSnapAtKey = "<snap at key>";

struct Snapshot {
  std::array<std::string, 26> rows;  // rows 1..25, 80 characters each
  int cursorRow = 0, cursorCol = 0;
  bool cursorShown = false;
  // Columns from..to of a row, trailing blanks dropped.
  std::string Text(int row, int from, int to) const {
    std::string s = rows[static_cast<std::size_t>(row)].substr(static_cast<std::size_t>(from - 1),
                                                               static_cast<std::size_t>(to - from + 1));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  std::string Panel(int row) const { return Text(row, 62, 80); }
};

inline Snapshot Snap(const Surface& s) {
  Snapshot shot;
  for (int r = 1; r <= kTextRows; ++r) {
    std::string& row = shot.rows[static_cast<std::size_t>(r)];
    for (int c = 1; c <= kTextCols; ++c) row.push_back(static_cast<char>(s.ReadCharacter(r, c)));
  }
  std::tie(shot.cursorRow, shot.cursorCol) = s.GetTextCursor();
  shot.cursorShown = s.cursorVisible();
  return shot;
}

class SnapHost : public ManualHost {
 public:
  void Pump(Machine& m) override {
    ++ms;
    if (++pumps > pumpLimit) throw FatalError("test host: program did not return");
    if (!m.keys().empty()) return;
    for (;;) {
      if (keys.empty()) return;
      if (keys.front() == kSnap) {
        snaps.push_back(Snap(m.screen()));
        keys.pop_front();
      } else if (keys.front() == kSnapAtKey) {
        // A pump with no clock read after the one before: the program is waiting for a key.
        if (!candidate || clockRead) {
          candidate = Snap(m.screen());
          clockRead = false;
          return;
        }
        snaps.push_back(*candidate);
        candidate.reset();
        keys.pop_front();
      } else {
        m.keys().Push(keys.front());
        keys.pop_front();
        return;
      }
    }
  }
  double TimeOfDay() override {
    clockRead = true;
    return ManualHost::TimeOfDay();
  }
  std::vector<Snapshot> snaps;

 private:
  std::optional<Snapshot> candidate;
  bool clockRead = false;
};

struct FilesRig {
  FilesRig() : machine(host), p(std::make_unique<Program>(machine)) {
    char tmpl[] = "/tmp/chessrec-files-XXXXXX";
    dir = ::mkdtemp(tmpl);
    machine.games() = DosFolder(dir);
    machine.SetDataFolders({CHESSREC_TEST_DATA_DIR});
    machine.screen().SetGraphicsMode();
    machine.screen().SetBoardWindow(0, 0, 480, 199);
    // A dialogue left waiting for a key ends the test instead of hanging it.
    host.pumpLimit = 20'000'000;
    NewGame(*p);
  }
  ~FilesRig() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  FilesRig(const FilesRig&) = delete;
  FilesRig& operator=(const FilesRig&) = delete;

  Program& prog() { return *p; }

  // Each character as one key.
  void Type(const std::string& text) {
    for (char c : text) host.keys.emplace_back(1, c);
  }
  void Key(const std::string& k) { host.keys.push_back(k); }
  void Shot() { host.keys.push_back(kSnap); }
  void ShotAtKey() { host.keys.push_back(kSnapAtKey); }
  const Snapshot& shot(std::size_t i) const { return host.snaps.at(i); }

  // The text screen now.
  Snapshot Screen() const { return Snap(p->m.screen()); }

  std::string Read(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories((dir / name).parent_path());
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir / name); }
  // Every name in the folder, sorted, with its size (-1 for a directory).
  std::vector<std::pair<std::string, long>> Listing() const {
    std::vector<std::pair<std::string, long>> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
      long size = e.is_directory() ? -1 : static_cast<long>(e.file_size());
      names.emplace_back(std::filesystem::relative(e.path(), dir).string(), size);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  int Count(const std::string& event) const {
    return static_cast<int>(std::count(host.trace.begin(), host.trace.end(), event));
  }
  bool KeysTaken() { return host.keys.empty() && machine.keys().empty(); }

  SnapHost host;
  Machine machine;
  std::unique_ptr<Program> p;
  std::filesystem::path dir;
};

// The save and the notes as the program's commands call them, with the parts they take.
inline void SaveCommand(Program& p) { SaveGame(p.m, p.session(), p.errors(), p.panel(), p.game()); }
inline void NotesCommand(Program& p) { EditPositionNotes(p.m, p.session(), p.errors(), p.panel(), p.game()); }

// The bytes of a node store as the game file holds them.
inline std::string GameBytes(const Program& p) {
  std::string out;
  uint8_t rec[kNodeRecordBytes];
  for (int k = 0; k < kNodeCount; ++k) {
    EncodeNode(p.nodes[k], rec);
    out.append(reinterpret_cast<const char*>(rec), kNodeRecordBytes);
  }
  return out;
}

// Cells 11..88 of lines 0..last as the line file holds them.
inline std::string LineBytes(const Program& p, int last) {
  std::string out;
  for (int line = 0; line <= last; ++line)
    for (int c = 11; c <= 88; ++c) out.append(p.lineStarts[line][c].str());
  return out;
}

// A small game as the recorder leaves it: 1. e4 e5 2. Nf3 in line 0; line 1 branches after
// 1. e4 with 1... c5; line 2 after 2. Nf3 with 2... Nc6. Node 5 was freed by a take-back and
// keeps its squares and codes; the rest of the store is as a new game leaves it.
inline void SmallGame(Program& p) {
  auto node = [&](int i, int num, int line, int from, int to, int next, int prev) {
    p.nodes[i] = NodeRecord{static_cast<int16_t>(num),
                            static_cast<int16_t>(line),
                            static_cast<int16_t>(from),
                            static_cast<int16_t>(to),
                            kEmpty,
                            PieceCode("RM"),
                            static_cast<int16_t>(next),
                            static_cast<int16_t>(prev)};
  };
  node(0, 1, 0, 25, 45, 1, -1);
  node(1, 2, 0, 75, 55, 2, 0);
  node(2, 3, 0, 17, 36, kNoNext, 1);
  node(3, 2, 1, 73, 53, kNoNext, 0);
  node(4, 4, 2, 82, 63, kNoNext, 2);
  p.nodes[5] = NodeRecord{0, -1, 52, 73, PieceCode("BP"), PieceCode("EP"), kNoNext, -1};
  ForgetStoreHints(p);

  auto line = [&](int l, int branchNode, int branchNum, std::initializer_list<std::pair<int, int>> moves) {
    LineCells& cells = p.lineStarts[l];
    for (int c = 11; c <= 88; ++c) cells[c] = InitialCode(c);
    for (auto [from, to] : moves) {
      cells[to] = cells[from];
      cells[from] = kEmpty;
    }
    WriteLineNodeNumber(cells, branchNum);
    p.lineInfo[l] = LineInfo{-1, static_cast<int16_t>(branchNum), 0, static_cast<int16_t>(branchNode)};
  };
  line(1, 0, 1, {{25, 45}});
  line(2, 2, 3, {{25, 45}, {75, 55}, {17, 36}});
  p.highestLine = 2;
}

}  // namespace chessrec::test
