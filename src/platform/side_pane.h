#pragma once
// What the move list beside the screen shows, as rows of text pieces a host draws and a click on
// one of them names. The program fills it; the host only draws it and reports clicks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace chessrec {

constexpr int kNoPaneTarget = -1;

struct PaneSpan {
  std::string text;            // UTF-8
  int target = kNoPaneTarget;  // what a click on it asks for, kNoPaneTarget: nothing
  bool current = false;        // the move the shown position follows
  bool operator==(const PaneSpan&) const = default;
};

// The tags stay at the top and the state of the game at the bottom; the moves scroll between.
enum class PanePart { Head, Moves, Foot };

struct PaneRow {
  std::vector<PaneSpan> spans;
  PanePart part = PanePart::Moves;
  bool operator==(const PaneRow&) const = default;
};

// A click on the pane: the target of the span under it, on the content of this version.
struct PaneClick {
  int target = kNoPaneTarget;
  uint64_t version = 0;
};

class SidePane {
 public:
  // The rows the pane is to show; the version moves on only when they differ from the last.
  void Set(std::vector<PaneRow> rows);
  const std::vector<PaneRow>& rows() const { return rows_; }
  // Changes with every new content, so a host redraws only then and a click made on an older
  // content is known for what it is.
  uint64_t version() const { return version_; }
  // Whether anyone looks at the pane: a host that never shows it (a script without pane steps,
  // an import) spares the program the work of keeping it.
  bool wanted() const { return wanted_; }
  void SetWanted(bool wanted) { wanted_ = wanted; }

 private:
  bool wanted_ = true;
  std::vector<PaneRow> rows_;
  uint64_t version_ = 0;
};

// The characters of a UTF-8 text, as the pane draws them one a column.
std::size_t PaneCharacters(std::string_view text);

// One row a line, the current move in brackets: for tests and bug reports.
std::string PaneText(const std::vector<PaneRow>& rows);
// The span of a row under a column counted from 1 in the row's text as drawn (no brackets), or
// kNoPaneTarget.
int PaneTargetAt(const std::vector<PaneRow>& rows, int row, int column);

}  // namespace chessrec
