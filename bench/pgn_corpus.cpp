// chessrec-corpus SEED PLIES NAME: a script for chessrec that records a game of PLIES moves,
// every one legal in chess, in lines branching from one another, with notes here and there,
// and saves it as NAME. The program records the moves itself; this only picks them.
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "chess/square.h"
#include "pgn/position.h"

namespace {

using chessrec::SquareCentreX;
using chessrec::SquareCentreY;
using chessrec::pgn::ChessMove;
using chessrec::pgn::Position;

constexpr int kLastLine = 99;
const char* const kRest = "mouse 600 195\n";  // over the panel, where keys are read

std::string At(int square) {
  return std::to_string(SquareCentreX(square)) + " " + std::to_string(SquareCentreY(square));
}

class Corpus {
 public:
  Corpus(uint64_t seed, int plies, std::string name) : rng_(seed), left_(plies), name_(std::move(name)) {}

  std::string Script() {
    out_ = "wait 3\n" + std::string(kRest) + "key S\ntype " + name_ + "\nkey enter\n";
    line_.push_back(Position::Standard());
    Play(Pick(200, 400));
    for (int line = 1; line <= kLastLine && left_ > 0; ++line) {
      // Back along the line shown (never past its own first move), then a new line from there.
      const int back = Pick(1, std::min<int>(30, static_cast<int>(line_.size()) - 2));
      out_ += kRest;
      for (int i = 0; i < back; ++i) {
        out_ += "key B\n";
        line_.pop_back();
      }
      out_ += "key up\n";
      line_.erase(line_.begin(), line_.end() - 1);
      Play(Pick(20, 80));
      if (line_.size() < 3) break;  // the game ended at once: no further line branches from it
    }
    return out_ + kRest + "key S\nkey enter\nwait 1\n";
  }

 private:
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, std::max(lo, hi))(rng_); }

  // Up to n moves from the position shown, fewer when the game ends or the record is full.
  void Play(int n) {
    for (int i = 0; i < n && left_ > 0; ++i) {
      const std::vector<ChessMove> moves = chessrec::pgn::LegalMoves(line_.back());
      if (moves.empty()) return;
      const ChessMove& m = moves[static_cast<size_t>(Pick(0, static_cast<int>(moves.size()) - 1))];
      out_ += "mouse " + At(m.from) + "\nmouse " + At(m.from) + " left\nmouse " + At(m.to) + " left\nmouse " +
              At(m.to) + "\n" + kRest;
      if (m.promotion) out_ += std::string("key ") + m.promotion + "\n";
      if (Pick(0, 99) < 3) Note();
      Position next = line_.back();
      chessrec::pgn::Play(next, m);
      line_.push_back(next);
      --left_;
    }
  }

  void Note() {
    static const char* const kWords[] = {"good", "a plan",  "better was",   "the knight", "weak squares",
                                         "100%", "{brace}", "time trouble", "only move",  "Nf3!?"};
    std::string text;
    for (int w = Pick(1, 8); w > 0; --w) text += std::string(kWords[Pick(0, 9)]) + " ";
    out_ += "mouse 100 100 right\nmouse 100 100\ntype " + text + "\nkey ctrl-Q\n" + kRest;
  }

  std::mt19937_64 rng_;
  int left_;
  std::string name_;
  std::string out_;
  std::vector<Position> line_;  // the positions of the line shown, from its start
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: chessrec-corpus SEED PLIES NAME\n";
    return 2;
  }
  std::cout << Corpus(std::strtoull(argv[1], nullptr, 10), std::atoi(argv[2]), argv[3]).Script();
  return 0;
}
