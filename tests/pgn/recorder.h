#pragma once
// Sessions at the board recorded by the program itself: a new game on a headless test host,
// its moves made, stepped and taken back, and its lines recorded with the program's own
// procedures, so node stores and line tables are exactly what a session leaves, and saved.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../unit/test_rig.h"
#include "chess/piece_code.h"
#include "display/board_redraw.h"
#include "display/move_shown.h"
#include "files/game_image.h"
#include "input/line_commands.h"
#include "record/make_move.h"
#include "record/node_record.h"
#include "record/stepping.h"
#include "shell/program.h"
#include "shell/startup.h"

namespace chessrec::pgntest {

// "e2" -> 25.
inline int Sq(const char* name) { return (name[1] - '0') * 10 + (name[0] - 'a' + 1); }

class Recorder {
 public:
  Recorder() : at_(std::make_unique<Desk>()), host_(at_->host), machine_(at_->machine), p_(at_->p) {
    machine_.SetDataFolders({CHESSREC_TEST_DATA_DIR});
    ResetLineStarts(*p_);
    machine_.screen().SetGraphicsMode();
    machine_.screen().SetBoardWindow(0, 0, 480, 199);
    NewGame(*p_);
  }
  Recorder(Recorder&&) = default;

  // A drag from one square to another, dropped: the move is judged and recorded as at the
  // board; a refused one changes nothing.
  Recorder& Move(const char* from, const char* to, char promotion = 'Q') {
    const int f = Sq(from), t = Sq(to);
    const PieceCode piece = p_->board[f];
    const bool promotes = (piece == PieceCode("WP") && t / 10 == 8) || (piece == PieceCode("BP") && t / 10 == 1);
    if (promotes) host_.keys.emplace_back(1, promotion);
    PlayMove(p_->m, p_->errors(), p_->picture(), p_->panel(), p_->game(), f, t);
    host_.keys.clear();
    machine_.keys().clear();
    return *this;
  }
  Recorder& StepBack() {
    chessrec::StepBack(p_->m, p_->errors(), p_->picture(), p_->game());
    return *this;
  }
  Recorder& StepForward() {
    chessrec::StepForward(p_->m, p_->errors(), p_->picture(), p_->game());
    return *this;
  }
  Recorder& TakeBack() {
    chessrec::TakeBack(p_->m, p_->errors(), p_->picture(), p_->game());
    return *this;
  }
  // The up arrow: the next line is shown, or recorded from the board when it is new.
  Recorder& LineUp() {
    LineForward(p_->m, p_->errors(), p_->picture(), p_->game());
    return *this;
  }
  Recorder& LineDown() {
    LineBack(p_->m, p_->errors(), p_->picture(), p_->game());
    return *this;
  }

  // Notes typed at the shown position: rows of 16 characters, filled with asterisks as the
  // editor leaves them.
  Recorder& Notes(const std::vector<std::string>& rows) {
    std::string bytes;
    for (std::string row : rows) {
      row.resize(16, '*');
      bytes += row;
    }
    notes_[{p_->currentLine, p_->currentNodeNumber()}] = bytes;
    return *this;
  }

  std::vector<uint8_t> Gam() const {
    std::vector<uint8_t> out(kGameFileBytes);
    for (int i = 0; i < kNodeCount; ++i) EncodeNode(p_->nodes[i], out.data() + i * kNodeRecordBytes);
    return out;
  }

  std::vector<uint8_t> Hbd() const {
    std::vector<uint8_t> out;
    for (int line = 0; line <= p_->highestLine; ++line) {
      for (int sq = kFirstLineCell; sq <= kLastLineCell; ++sq) {
        const PieceCode c = p_->lineStarts[line][sq];
        out.push_back(static_cast<uint8_t>(c.first()));
        out.push_back(static_cast<uint8_t>(c.second()));
      }
    }
    return out;
  }

  // The game's files as a save under name leaves them, and its notes directory.
  void Save(const std::filesystem::path& dir, const std::string& name) const {
    Write(dir / (name + ".GAM"), Gam());
    Write(dir / (name + ".HBD"), Hbd());
    if (notes_.empty()) return;
    std::filesystem::create_directories(dir / name);
    for (const auto& [key, bytes] : notes_) {
      char file[32];
      std::snprintf(file, sizeof file, "TXT%02d%03d.DAT", key.first, key.second);
      Write(dir / name / file, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
  }

  static void Write(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // The program's tables, for tests that damage a record before saving it.
  NodeStore& nodes() { return p_->nodes; }
  NodeArray Nodes() const {
    NodeArray out{};
    for (int i = 0; i < kNodeCount; ++i) out[static_cast<std::size_t>(i)] = p_->nodes[i];
    return out;
  }
  LineCells& start(int line) { return p_->lineStarts[line]; }
  int current() const { return p_->currentNode; }
  int currentLine() const { return p_->currentLine; }
  Program& prog() { return *p_; }
  const std::map<std::pair<int, int>, std::string>& notes() const { return notes_; }

 private:
  // The program and its machine stay where they are when the recorder is moved.
  struct Desk {
    Desk() : machine(host), p(std::make_unique<Program>(machine)) {}
    test::ManualHost host;
    Machine machine;
    std::unique_ptr<Program> p;
  };
  std::unique_ptr<Desk> at_;
  test::ManualHost& host_;
  Machine& machine_;
  std::unique_ptr<Program>& p_;
  std::map<std::pair<int, int>, std::string> notes_;
};

}  // namespace chessrec::pgntest
