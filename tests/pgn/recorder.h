#pragma once
// The recorder's own rules for making, stepping and taking back moves and for
// recording lines, without screen or mouse, so tests can build node stores and
// line tables exactly as a session at the board leaves them, and save them.
#include <array>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "chess/piece_code.h"
#include "files/game_image.h"
#include "record/node_record.h"

namespace chessrec::pgntest {

// "e2" -> 25.
inline int Sq(const char* name) { return (name[1] - '0') * 10 + (name[0] - 'a' + 1); }

class Recorder {
 public:
  Recorder() {
    board_.fill(kOffBoard);
    const StoredLineCells& initial = InitialLineCells();
    for (int sq = 11; sq <= 88; ++sq) board_[sq] = initial[sq - 11];
    // A new game: every line but 0 is unused, the store is reset.
    for (int line = 1; line < kLineCount; ++line) {
      starts_[line] = initial;
      starts_[line][0] = kNotInUse;
    }
    starts_[0] = initial;
    for (int i = 1; i < kNodeCount; ++i) nodes_[i].lineNum = -1;
    nodes_[0] = NodeRecord{0, 0, 0, 0, PieceCode{}, PieceCode{}, kNoNext, kNoPrev};
  }

  // A drag from one square to another, dropped: the move is recorded.
  Recorder& Move(const char* from, const char* to, char promotion = 'Q') {
    const int f = Sq(from), t = Sq(to);
    // Refused, as at the board: a second first move, and a move into a full store.
    const bool secondFirst = cache_.nodeNum == 0 && !Placeholder() && nodes_[0].lineNum == currentLine_;
    if (secondFirst || (cache_.nodeNum != 0 && FindFreeNode() < 0)) return *this;
    const PieceCode captured = board_[t];
    board_[t] = board_[f];
    board_[f] = kEmpty;
    promotion_ = promotion;
    RecordMove(f, t, captured);
    whiteToMove_ = !whiteToMove_;
    return *this;
  }

  // Node 0 is never undone; nor is a move whose predecessor is gone.
  Recorder& StepBack() {
    if (current_ == 0 || nodes_[current_].prevIndex < 0) return *this;
    Undo(current_);
    return *this;
  }

  Recorder& StepForward() {
    int next = -1;
    if (nodes_[current_].lineNum == currentLine_) {
      next = nodes_[current_].nextIndex;
    } else {
      next = FindNode(-1, currentLine_);
    }
    if (next < 0 || next == kNoNext) return *this;
    current_ = next;
    const NodeRecord& n = nodes_[next];
    cache_ = n;
    const PieceCode piece = board_[n.fromSquare];
    board_[n.fromSquare] = kEmpty;
    board_[n.toSquare] = piece;
    whiteToMove_ = !whiteToMove_;
    if ((n.special == PieceCode("CK") || n.special == PieceCode("CQ")) &&
        (n.fromSquare == 15 || n.fromSquare == 85)) {
      const auto [rookFrom, rookTo] = RookSquares(n.toSquare);
      board_[rookTo] = board_[rookFrom];
      board_[rookFrom] = kEmpty;
    } else if (n.special.c[0] == 'P') {
      board_[n.toSquare] = PieceCode(board_[n.toSquare].colour(), n.special.c[1]);
    } else if (n.special == PieceCode("EP")) {
      board_[(n.fromSquare / 10) * 10 + n.toSquare % 10] = kEmpty;
    }
    return *this;
  }

  Recorder& TakeBack() {
    if (current_ == 0 || nodes_[current_].prevIndex < 0) return *this;
    const int n = current_;
    const int s = nodes_[n].nextIndex;
    const int line = nodes_[n].lineNum;
    const NodeRecord undone = nodes_[n];
    UndoBoard(undone);
    current_ = undone.prevIndex;
    FollowCurrent();
    nodes_[n].nodeNum = 0;
    nodes_[n].lineNum = -1;
    nodes_[n].nextIndex = kNoNext;
    nodes_[n].prevIndex = kNoPrev;
    if (nodes_[current_].lineNum == line) nodes_[current_].nextIndex = static_cast<int16_t>(s);
    if (s != kNoNext) nodes_[s].prevIndex = static_cast<int16_t>(current_);
    UndoSpecial(undone);
    return *this;
  }

  // The up arrow: the next line is shown, or recorded from the board when it is new.
  Recorder& LineUp() {
    ++currentLine_;
    if (currentLine_ > highestLine_) {
      highestLine_ = currentLine_;
      for (int sq = 11; sq <= 88; ++sq) starts_[currentLine_][sq - 11] = board_[sq];
      lineNumber_[currentLine_] = cache_.nodeNum;
      parent_[currentLine_] = nodes_[current_].lineNum;
      whiteToMove_ = nodes_[current_].nodeNum % 2 == 0;
    } else {
      ShowLine(currentLine_);
    }
    return *this;
  }

  Recorder& LineDown() {
    if (currentLine_ > 0) {
      --currentLine_;
      ShowLine(currentLine_);
    }
    return *this;
  }

  // Notes typed at the shown position: rows of 16 characters, filled with
  // asterisks as the editor leaves them.
  Recorder& Notes(const std::vector<std::string>& rows) {
    std::string bytes;
    for (std::string row : rows) {
      row.resize(16, '*');
      bytes += row;
    }
    notes_[{currentLine_, nodes_[current_].nodeNum}] = bytes;
    return *this;
  }

  std::vector<uint8_t> Gam() const {
    std::vector<uint8_t> out(kGameFileBytes);
    for (int i = 0; i < kNodeCount; ++i) EncodeNode(nodes_[i], out.data() + i * kNodeRecordBytes);
    return out;
  }

  std::vector<uint8_t> Hbd() const {
    std::vector<uint8_t> out;
    for (int line = 0; line <= highestLine_; ++line) {
      for (PieceCode c : starts_[line]) {
        out.push_back(static_cast<uint8_t>(c.c[0]));
        out.push_back(static_cast<uint8_t>(c.c[1]));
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

  NodeArray& nodes() { return nodes_; }
  StoredLineCells& start(int line) { return starts_[line]; }
  int current() const { return current_; }
  int currentLine() const { return currentLine_; }
  const std::map<std::pair<int, int>, std::string>& notes() const { return notes_; }

 private:
  static std::pair<int, int> RookSquares(int kingTo) {
    switch (kingTo) {
      case 17: return {18, 16};
      case 13: return {11, 14};
      case 87: return {88, 86};
      default: return {81, 84};
    }
  }

  int FindNode(int number, int line) const {
    for (int i = 0; i < kNodeCount; ++i) {
      const NodeRecord& n = nodes_[i];
      if (n.lineNum == -1 || n.lineNum != line) continue;
      if (number == -1) {
        if (i == 0 || n.prevIndex < 0 || nodes_[n.prevIndex].lineNum != line) return i;
      } else if (n.nodeNum == number) {
        return i;
      }
    }
    return -1;
  }

  bool Placeholder() const { return current_ == 0 && nodes_[0].nodeNum == 0 && nodes_[0].lineNum == 0; }

  int FindFreeNode() const {
    for (int i = 0; i < kNodeCount - 1; ++i) {
      if (nodes_[i].lineNum == -1) return i;
    }
    return -1;
  }

  void RecordMove(int from, int to, PieceCode captured) {
    cache_.nodeNum = static_cast<int16_t>(cache_.nodeNum + 1);
    cache_.lineNum = static_cast<int16_t>(currentLine_);
    cache_.fromSquare = static_cast<int16_t>(from);
    cache_.toSquare = static_cast<int16_t>(to);
    cache_.material = captured;
    if (cache_.nodeNum == 1 && !Placeholder()) {
      // Another line's first move than node 0's: a free node naming no predecessor.
      current_ = FindFreeNode();
      nodes_[current_].prevIndex = kNoPrev;
    } else if (cache_.nodeNum != 1) {
      const int prev = current_;
      current_ = FindFreeNode();
      nodes_[current_].prevIndex = static_cast<int16_t>(prev);
      if (nodes_[prev].lineNum == currentLine_) nodes_[prev].nextIndex = static_cast<int16_t>(current_);
    }
    NodeRecord& n = nodes_[current_];
    n.nodeNum = cache_.nodeNum;
    n.lineNum = cache_.lineNum;
    n.fromSquare = cache_.fromSquare;
    n.toSquare = cache_.toSquare;
    n.material = cache_.material;
    n.special = PieceCode("RM");
    ApplySpecialMove();
    n.nextIndex = kNoNext;
    cache_.special = n.special;
  }

  void ApplySpecialMove() {
    NodeRecord& n = nodes_[current_];
    const int f = n.fromSquare, t = n.toSquare;
    const PieceCode code = board_[t];
    if (code.kind() == 'P') {
      if (n.prevIndex != -1) {
        const NodeRecord& p = nodes_[n.prevIndex];
        const int pf = p.fromSquare, pt = p.toSquare;
        const bool white = f / 10 == 5 && t / 10 == 6 && pt % 10 == t % 10 &&
                           board_[pt] == PieceCode("BP") && pf / 10 - pt / 10 == 2;
        const bool black = f / 10 == 4 && t / 10 == 3 && pt % 10 == t % 10 &&
                           board_[pt] == PieceCode("WP") && pf / 10 - pt / 10 == -2;
        if (white || black) {
          n.material = board_[pt];
          board_[pt] = kEmpty;
          n.special = PieceCode("EP");
          return;
        }
      }
      if ((code == PieceCode("BP") && t / 10 == 1) || (code == PieceCode("WP") && t / 10 == 8)) {
        n.special = PieceCode('P', promotion_);
        board_[t] = PieceCode(code.colour(), promotion_);
      }
    } else if (code.kind() == 'K') {
      if ((f == 15 && (t == 17 || t == 13)) || (f == 85 && (t == 87 || t == 83))) {
        n.special = PieceCode(t % 10 == 7 ? "CK" : "CQ");
        const auto [rookFrom, rookTo] = RookSquares(t);
        board_[rookFrom] = kEmpty;
        board_[rookTo] = PieceCode(code.colour(), 'R');
      }
    }
  }

  void UndoBoard(const NodeRecord& n) {
    const PieceCode piece = board_[n.toSquare];
    board_[n.fromSquare] = piece;
    if (n.special == PieceCode("EP")) {
      board_[n.toSquare] = kEmpty;
      board_[nodes_[n.prevIndex].toSquare] = n.material;
    } else {
      board_[n.toSquare] = n.material;
    }
  }

  void UndoSpecial(const NodeRecord& n) {
    if ((n.special == PieceCode("CK") || n.special == PieceCode("CQ")) &&
        (n.fromSquare == 15 || n.fromSquare == 85)) {
      const auto [rookFrom, rookTo] = RookSquares(n.toSquare);
      board_[rookFrom] = board_[rookTo];
      board_[rookTo] = kEmpty;
    } else if (n.special.c[0] == 'P') {
      board_[n.toSquare] = n.material;
      board_[n.fromSquare] = PieceCode(n.toSquare / 10 == 8 ? "WP" : "BP");
    }
  }

  void Undo(int index) {
    const NodeRecord n = nodes_[index];
    UndoBoard(n);
    current_ = n.prevIndex;
    FollowCurrent();
    UndoSpecial(n);
  }

  void FollowCurrent() {
    const NodeRecord& c = nodes_[current_];
    cache_.nodeNum = c.nodeNum;
    cache_.lineNum = c.lineNum;
    if (currentLine_ != c.lineNum) currentLine_ = c.lineNum;
    whiteToMove_ = !whiteToMove_;
  }

  void ShowLine(int line) {
    for (int sq = 11; sq <= 88; ++sq) board_[sq] = starts_[line][sq - 11];
    cache_.nodeNum = static_cast<int16_t>(lineNumber_[line]);
    cache_.lineNum = static_cast<int16_t>(line == 0 ? 0 : parent_[line]);
    const int found = FindNode(cache_.nodeNum, cache_.lineNum);
    current_ = found < 0 ? 0 : found;
    const NodeRecord& n0 = nodes_[0];
    if (cache_.nodeNum == 0 && n0.nodeNum == 1 && n0.lineNum == line) {
      // Shown with node 0's move made, as the program does.
      board_[n0.toSquare] = board_[n0.fromSquare];
      board_[n0.fromSquare] = kEmpty;
      cache_.nodeNum = n0.nodeNum;
      cache_.lineNum = n0.lineNum;
    } else if (found < 0) {
      whiteToMove_ = cache_.nodeNum % 2 == 0;
      return;
    }
    whiteToMove_ = nodes_[current_].nodeNum % 2 == 0;
  }

  std::array<PieceCode, 100> board_{};
  NodeArray nodes_{};
  NodeRecord cache_{};
  std::array<StoredLineCells, kLineCount> starts_{};
  std::array<int, kLineCount> lineNumber_{};
  std::array<int, kLineCount> parent_{};
  std::map<std::pair<int, int>, std::string> notes_;
  int current_ = 0;
  int currentLine_ = 0;
  int highestLine_ = 0;
  bool whiteToMove_ = true;
  char promotion_ = 'Q';
};

}  // namespace chessrec::pgntest
