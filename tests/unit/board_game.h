#pragma once
// A new game on the board screen of a test host, played with the mouse poll as a user does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "record/node_record.h"
#include "shell/program.h"
#include "shell/startup.h"
#include "test_rig.h"

namespace chessrec::test {

// Remembers every text that panel row 6 shows, with the time it appeared, and keeps one picture
// of the screen taken once the clock has passed `shotAt`.
class WatchHost : public ManualHost {
 public:
  void Pump(Machine& m) override {
    ManualHost::Pump(m);
    std::string row;
    for (int c = 62; c <= 79; ++c) row.push_back(static_cast<char>(m.screen().ReadCharacter(6, c)));
    while (!row.empty() && (row.back() == ' ' || row.back() == '\0')) row.pop_back();
    if (row6.empty() || row6.back().second != row) row6.emplace_back(ms, row);
    if (shotAt >= 0 && ms >= shotAt && shot.empty()) m.screen().Render(shot);
  }
  std::vector<std::pair<long long, std::string>> row6;
  long long shotAt = -1;
  std::vector<uint32_t> shot;
};

// A new game on the board screen, played with the mouse.
struct Game {
  Game() : machine(host) {
    machine.SetDataFolders({CHESSREC_TEST_DATA_DIR});
    machine.screen().SetGraphicsMode();
    machine.screen().SetBoardWindow(0, 0, 480, 199);
    p = std::make_unique<Program>(machine);
    NewGame(*p);
    Poll(0, 0, false);
  }
  Program& prog() { return *p; }
  void Poll(int x, int y, bool left) {
    machine.mouse().Set(x, y, left, false);
    MainLoopTurn(*p);
  }
  void PollAt(int square, bool left) { Poll(SquareCentreX(square), SquareCentreY(square), left); }
  // Lifted, carried one square at a time, dropped.
  void Drag(int from, int to) {
    PollAt(from, false);
    PollAt(from, true);
    int f = from % 10, r = from / 10;
    while (f != to % 10 || r != to / 10) {
      f += (to % 10 > f) - (to % 10 < f);
      r += (to / 10 > r) - (to / 10 < r);
      PollAt(10 * r + f, true);
    }
    PollAt(to, false);
  }
  void Drags(const std::vector<std::pair<int, int>>& moves) {
    for (auto [from, to] : moves) Drag(from, to);
  }
  std::vector<uint32_t> Screen() {
    std::vector<uint32_t> rgb;
    machine.screen().Render(rgb);
    return rgb;
  }

  WatchHost host;
  Machine machine;
  std::unique_ptr<Program> p;
};

inline NodeRecord Node(int nodeNum, int lineNum, int from, int to, const char* material, const char* special, int next,
                       int prev) {
  NodeRecord n;
  n.nodeNum = static_cast<int16_t>(nodeNum);
  n.lineNum = static_cast<int16_t>(lineNum);
  n.fromSquare = static_cast<int16_t>(from);
  n.toSquare = static_cast<int16_t>(to);
  n.material = PieceCode(material[0], material[1]);
  n.special = PieceCode(special[0], special[1]);
  n.nextIndex = static_cast<int16_t>(next);
  n.prevIndex = static_cast<int16_t>(prev);
  return n;
}

inline void ExpectBoardsAgree(const Program& p) {
  for (int s = 0; s <= 99; ++s) EXPECT_EQ(p.shadowBoard[s], p.board[s]) << "square " << s;
}

}  // namespace chessrec::test
