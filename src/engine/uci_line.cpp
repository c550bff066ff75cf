/*
 * Reads one line of engine output into a UciLine. The first word picks the kind; for an info line
 * ReadInfo walks the remaining words, handing a score to ReadScore and numbers to NumberAfter.
 * They share one Words cursor, which moves forward over a view of the text, so the text must
 * outlive the reading. A word that does not fit is left for the next reader or skipped, and no
 * error is raised.
 */
#include "engine/uci_line.h"

#include <charconv>

namespace chessrec::engine {
namespace {

// The words of a line, each with where it starts, so "string" can keep the rest as written.
struct Words {
  explicit Words(std::string_view line) : line_(line) {}

  bool Next(std::string_view& word) {
    while (at_ < line_.size() && IsBlank(line_[at_])) ++at_;
    if (at_ >= line_.size()) return false;
    const size_t start = at_;
    while (at_ < line_.size() && !IsBlank(line_[at_])) ++at_;
    word = line_.substr(start, at_ - start);
    return true;
  }
  // Looks without moving, so a caller can leave a word that is not its own to the next reader.
  bool Peek(std::string_view& word) {
    const size_t keep = at_;
    const bool got = Next(word);
    at_ = keep;
    return got;
  }
  std::string_view Rest() {
    while (at_ < line_.size() && IsBlank(line_[at_])) ++at_;
    std::string_view rest = line_.substr(at_);
    while (!rest.empty() && IsBlank(rest.back())) rest.remove_suffix(1);
    at_ = line_.size();
    return rest;
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  std::string_view line_;
  size_t at_ = 0;
};

// The whole word must be the number: "12x", "+5" and a value too large for T all give nothing.
template <typename T>
std::optional<T> Number(std::string_view word) {
  T value{};
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// The word after a key as a number; nothing when it is missing or no number.
template <typename T>
std::optional<T> NumberAfter(Words& words) {
  std::string_view w;
  // When no number follows, the word stays unread: in "depth score cp 20" the depth is empty, yet
  // the score is still read.
  if (!words.Peek(w)) return std::nullopt;
  const std::optional<T> value = Number<T>(w);
  if (value) words.Next(w);
  return value;
}

// Holds keys that ReadInfo does not store too, as they also end a pv.
bool IsInfoKey(std::string_view w) {
  static constexpr std::string_view kKeys[] = {
      "depth",    "seldepth", "time",   "nodes",  "pv",      "multipv", "score",      "currmove", "currmovenumber",
      "hashfull", "nps",      "tbhits", "sbhits", "cpuload", "string",  "refutation", "currline", "wdl"};
  for (std::string_view k : kKeys) {
    if (w == k) return true;
  }
  return false;
}

void ReadScore(Words& words, UciInfo& info) {
  std::string_view w;
  if (!words.Peek(w) || (w != "cp" && w != "mate")) return;
  words.Next(w);
  const bool mate = w == "mate";
  const std::optional<int> value = NumberAfter<int>(words);
  if (!value) return;  // broken off: no score rather than a wrong one
  Score s;
  s.mate = mate;
  s.value = *value;
  while (words.Peek(w) && (w == "lowerbound" || w == "upperbound")) {
    words.Next(w);
    s.bound = w == "lowerbound" ? Bound::Lower : Bound::Upper;
  }
  info.score = s;
}

UciInfo ReadInfo(Words& words) {
  UciInfo info;
  std::string_view w;
  while (words.Next(w)) {
    if (w == "depth") {
      info.depth = NumberAfter<int>(words);
    } else if (w == "seldepth") {
      info.seldepth = NumberAfter<int>(words);
    } else if (w == "multipv") {
      info.multipv = NumberAfter<int>(words);
    } else if (w == "nodes") {
      info.nodes = NumberAfter<long long>(words);
    } else if (w == "score") {
      ReadScore(words, info);
    } else if (w == "string") {
      // Takes everything left, so words in free text are not mistaken for keys.
      info.string = words.Rest();
    } else if (w == "pv") {
      // The line runs to the next key or the end; a word that is no move ends it.
      while (words.Peek(w) && !IsInfoKey(w)) {
        words.Next(w);
        // The word is already consumed here: "pv e2e4 xx nodes 5" keeps e2e4, drops xx and still
        // reads nodes.
        if (!IsCoordinateMove(w)) break;
        info.pv.emplace_back(w);
      }
    }
  }
  return info;
}

}  // namespace

bool IsCoordinateMove(std::string_view w) {
  if (w == "0000") return true;
  // The length comes first, so that square(2) can read w[3]. The shape is checked, not legality:
  // a1a1 passes.
  if (w.size() != 4 && w.size() != 5) return false;
  auto square = [&](size_t at) { return w[at] >= 'a' && w[at] <= 'h' && w[at + 1] >= '1' && w[at + 1] <= '8'; };
  if (!square(0) || !square(2)) return false;
  return w.size() == 4 || w[4] == 'q' || w[4] == 'r' || w[4] == 'b' || w[4] == 'n';
}

UciLine ReadUciLine(std::string_view text) {
  UciLine line;
  Words words(text);
  std::string_view w;
  if (!words.Next(w)) return line;
  if (w == "info") {
    line.kind = UciKind::Info;
    line.info = ReadInfo(words);
  } else if (w == "bestmove") {
    line.kind = UciKind::BestMove;
    // A bare "bestmove" keeps its kind and leaves bestMove empty, so it still ends a search.
    if (words.Next(w)) line.bestMove = w;
    // Each step needs the one before: the fourth word is taken only when the third is "ponder".
    if (words.Next(w) && w == "ponder" && words.Next(w)) line.ponder = w;
  } else if (w == "uciok") {
    line.kind = UciKind::UciOk;
  } else if (w == "readyok") {
    line.kind = UciKind::ReadyOk;
  } else if (w == "option") {
    line.kind = UciKind::Option;
  } else if (w == "id") {
    if (words.Next(w) && (w == "name" || w == "author")) {
      line.kind = w == "name" ? UciKind::IdName : UciKind::IdAuthor;
      line.text = words.Rest();
    } else {
      line.kind = UciKind::Unknown;
    }
  } else {
    line.kind = UciKind::Unknown;
  }
  return line;
}

}  // namespace chessrec::engine
