/*
 * Makes a saved game out of a parsed PGN game by playing it into the recorder instead of composing
 * the files itself. PlanImport checks the game and flattens its tree of variations into a list of
 * lines with their notes; RecordPlan plays that list through a ProgramHand, comparing board and
 * node number after each move; PlaceGame then saves the result. ImportGame joins the three and
 * holds the name's lock while recording and saving. The order of the lines matters: a line's index
 * is the number the recorder must give it, and a parent stands before its children.
 */
#include "pgn/importer.h"

#include <stdlib.h>

#include <stdexcept>

#include "files/game_tags.h"
#include "files/notes.h"
#include "files/recovery.h"
#include "pgn/game_place.h"
#include "pgn/note_wrap.h"
#include "pgn/program_hand.h"
#include "pgn/san_reader.h"
#include "platform/dos_files.h"
#include "platform/dos_names.h"
#include "platform/errors.h"
#include "platform/save_guard.h"

namespace chessrec::pgn {
namespace fs = std::filesystem;
namespace {

// The notes file of a position names its node number in three digits.
constexpr int kLastNoteNode = 999;

// Counts through all depths: a main line of 40 with a variation of 6 that holds one of 2 gives 48.
int CountMoves(const PgnVariation& v) {
  int n = static_cast<int>(v.moves.size());
  for (const PgnMove& m : v.moves) {
    for (const PgnVariation& child : m.variations) n += CountMoves(child);
  }
  return n;
}

// Joins the comments with blanks and shrinks each run of blanks to one, dropping those at the
// ends: " good " and "move" give "good move". An empty result means there is no note.
std::string NoteText(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) joined += " " + item;
  const std::string plain = PlainAscii(joined);
  std::string out;
  for (char c : plain) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Cells are stored from kFirstLineCell on, so square sq lands at sq - kFirstLineCell; border cells
// get kOffBoard whatever the position holds there.
StoredLineCells CellsOf(const Position& pos) {
  StoredLineCells cells{};
  for (int sq = kFirstLineCell; sq <= kLastLineCell; ++sq) {
    cells[sq - kFirstLineCell] = IsBorderCell(sq) ? kOffBoard : pos.board[sq];
  }
  return cells;
}

// Needs the position before the move, whose number and side to move give "12. Nf3" or "12... Nf6".
std::string MoveName(const Position& before, const std::string& san) {
  return std::to_string(before.fullmove) + (before.whiteToMove ? ". " : "... ") + san;
}

// Fills the plan depth first, giving each variation a line of its own. It holds only a reference
// to the plan, which must outlive it, and remembers in places_ where each position's comment
// stood, for the messages of NotesFit.
class Planner {
 public:
  Planner(ImportPlan& plan, std::string who) : plan_(plan), who_(std::move(who)) {}

  // The line must already be in the plan with its branch node number set. pos is a copy, so the
  // caller's position survives for the next variation. On a refusal the plan stays half filled,
  // and PlanImport drops it.
  std::optional<std::string> Walk(const PgnVariation& v, int line, Position pos) {
    // A second form of the same position for ReadSan; board.Moved below must follow every Play or
    // the two drift apart.
    rules::Mailbox board = rules::Mailbox::Of(pos);
    for (size_t k = 0; k < v.moves.size(); ++k) {
      const PgnMove& pm = v.moves[k];
      const Position before = pos;
      const SanMatch match = ReadSan(pos, board, pm.san);
      if (!match.move) {
        return who_ + ", move " + MoveName(before, pm.san) + " (line " + std::to_string(pm.sourceLine) +
               " of the file): " +
               (match.why == "ambiguous" ? "the move is ambiguous" : "\"" + pm.san + "\" is " + match.why);
      }
      // Only a game with a FEN can get here, as the standard position offers no such capture.
      if (match.move->enPassant && line == 0 && k == 0) {
        return who_ + ", move " + MoveName(before, pm.san) +
               ": an en passant capture as the first move has no place in the record, which tells en passant "
               "by the move before it";
      }
      PlannedMove move;
      move.move = *match.move;
      move.san = pm.san;
      // The move as the export writes it, only for the messages that name it: telling check and
      // mate costs a search of the replies.
      std::string name;
      // Works from before, not pos, so the name stays right after Play has changed pos.
      auto named = [&]() -> const std::string& {
        if (name.empty()) name = MoveName(before, San(before, *match.move));
        return name;
      };
      // Node numbers count half-moves from the start, also along a variation: an alternative to
      // the fifth move branches at node 4 and its own first move is node 5. With Black to move
      // first, the branch number is 1 and the first move is node 2.
      move.nodeNum = (k == 0 ? plan_.lines[line].branchNodeNumber : plan_.lines[line].moves[k - 1].nodeNum) + 1;
      Play(pos, *match.move);
      board.Moved(pos, *match.move);
      // moves and after grow together, since RecordPlan checks the board after moves[j] against
      // after[j].
      plan_.lines[line].moves.push_back(move);
      plan_.lines[line].after.push_back(pos);
      if (!pm.after.empty()) AddNote(line, move.nodeNum, pm.after, "after " + named());

      for (const PgnVariation& child : pm.variations) {
        PlannedLine start;
        if (k > 0) {
          start.parent = line;
          // The variation replaces move k, so it branches after move k - 1: an alternative to the
          // fifth move (k = 4) gets branchMove 3.
          start.branchMove = static_cast<int>(k) - 1;
          start.branchNodeNumber = plan_.lines[line].moves[k - 1].nodeNum;
        } else if (line != 0) {
          // An alternative to a variation's first move: the record keeps it beside that
          // variation, branching where it branches.
          const PlannedLine& enclosing = plan_.lines[line];
          // enclosing points into plan_.lines, so all that is needed from it is copied before the
          // push_back below, which may move the lines.
          start.parent = enclosing.parent;
          start.branchMove = enclosing.branchMove;
          start.branchNodeNumber = enclosing.branchNodeNumber;
          plan_.warnings.push_back(who_ + ": " + MoveName(before, child.moves.front().san) +
                                   ", a variation on the first move of the variation " + named() +
                                   ", is kept beside that variation");
        } else if (!ProgramHand::kBranchesAtGameStart) {
          return who_ + ": the variation on the game's first move (" + named() +
                 ") has no place in the record, which cannot show the position before that move";
        }
        if (start.branchMove < 0 && !ProgramHand::kBranchesAtGameStart) {
          return who_ + ": the variation on " + named() + " has no place in the record";
        }
        // Taken before the push, this is the new line's index. The line goes in before its own
        // variations are walked, which keeps parents ahead of children.
        const int index = static_cast<int>(plan_.lines.size());
        plan_.lines.push_back(start);
        // Kept under the new line's number with the branch position's node, so it does not mix
        // with the parent line's note on that same position.
        AddNote(index, start.branchNodeNumber, child.before,
                "before the variation " + MoveName(before, child.moves.front().san));
        if (auto err = Walk(child, index, before)) return err;
      }
    }
    return std::nullopt;
  }

  // where: the comment's place in the game, for the refusal of one that does not fit.
  void AddNote(int line, int nodeNum, const std::vector<std::string>& items, const std::string& where) {
    const std::string text = NoteText(items);
    // Leaves before the map is touched, as the look-up below would create an empty note.
    if (text.empty()) return;
    std::string& note = plan_.notes[{line, nodeNum}];
    note += (note.empty() ? "" : " ") + text;
    // A further comment on the same position is added to the text, but the place named stays that
    // of the first.
    places_.try_emplace({line, nodeNum}, where);
  }

  // Every position's notes within what the notes editor shows of a file; else why not.
  std::optional<std::string> NotesFit() const {
    for (const auto& [key, text] : plan_.notes) {
      // Counted in half-moves: from the standard start, node 999 is White's 500th move.
      if (key.second > kLastNoteNode) {
        return who_ + ", the comment " + places_.at(key) + ": the record keeps notes up to its move " +
               std::to_string(kLastNoteNode) +
               " (the notes files number the moves with three digits), and this is move " + std::to_string(key.second);
      }
      // Wrapped by the same function that RecordPlan writes with, so the rows counted here are the
      // rows written.
      const size_t rows = WrapNoteRows(text).size();
      if (rows > static_cast<size_t>(kMaxNoteRecords)) {
        return who_ + ", the comment " + places_.at(key) + ": " + std::to_string(rows) +
               " lines of 16 characters, more than the " + std::to_string(kMaxNoteRecords) +
               " lines the notes of a position hold";
      }
    }
    return std::nullopt;
  }

 private:
  ImportPlan& plan_;
  std::string who_;
  std::map<std::pair<int, int>, std::string> places_;
};

}  // namespace

// Builds a plan of its own and hands it to out only at the end, so a refusal leaves out as it was.
// number serves the messages only.
std::optional<std::string> PlanImport(const PgnGame& game, int number, ImportPlan& out) {
  ImportPlan plan;
  std::string who = "game " + std::to_string(number);
  const auto white = game.Tag("White"), black = game.Tag("Black");
  if (white || black) who += " (" + white.value_or("?") + " - " + black.value_or("?") + ")";

  // Both totals are checked before any move is replayed, so an oversized game is refused early.
  const int moves = CountMoves(game.main);
  if (moves > kMaxImportMoves) {
    return who + ": " + std::to_string(moves) + " moves in all, more than the " + std::to_string(kMaxImportMoves) +
           " the record holds";
  }
  const int variations = game.VariationCount();
  if (variations > kMaxImportVariations) {
    return who + ": " + std::to_string(variations) + " variations, more than the " +
           std::to_string(kMaxImportVariations) + " the record holds";
  }

  Position start = Position::Standard();
  if (const auto fen = game.Tag("FEN")) {
    if (auto why = ReadFen(*fen, start)) return who + ": the FEN \"" + *fen + "\" is not a position: " + *why;
    // startBoard is set only for a game with a FEN; without it RecordPlan leaves the recorder at
    // its own start.
    plan.startBoard = CellsOf(start);
    plan.startWhiteToMove = start.whiteToMove;
    plan.startFullmove = start.fullmove;
    plan.startHalfmoveClock = start.halfmoveClock;
  } else if (game.Tag("SetUp").value_or("0") == "1") {
    return who + ": it is set up (SetUp \"1\") but has no FEN tag";
  }
  for (const auto& tag : game.tags) {
    // These two only describe the start position, which the plan already carries as a board.
    if (tag.first != "SetUp" && tag.first != "FEN") plan.tags.push_back(tag);
  }
  for (const std::string& w : game.warnings) plan.warnings.push_back(who + ", " + w);

  plan.lines.push_back(PlannedLine{});
  // With Black to move the start stands where White's half-move would be.
  plan.lines[0].branchNodeNumber = start.whiteToMove ? 0 : 1;
  Planner planner(plan, who);
  planner.AddNote(0, plan.lines[0].branchNodeNumber, game.main.before, "before the first move");
  if (auto err = planner.Walk(game.main, 0, start)) return err;
  if (auto err = planner.NotesFit()) return err;
  out = std::move(plan);
  return std::nullopt;
}

// Plays the lines in plan order and fills out only when every move has matched.
std::optional<std::string> RecordPlan(const ImportPlan& plan, const fs::path& folder, const std::string& name,
                                      RecordedGame& out, RecorderRun* run) {
  ProgramHand hand(folder, name, run);
  if (auto why = hand.Start()) return "cannot run the recorder: " + *why;
  // WriteNotes is told no position, so this has to be called while the recorder stands where the
  // note belongs: right after a move, a new line or the start.
  auto notes = [&](int line, int nodeNum) {
    const auto it = plan.notes.find({line, nodeNum});
    if (it != plan.notes.end()) hand.WriteNotes(WrapNoteRows(it->second));
  };
  // A std::exception or a ProgramExit from the recorder becomes a reason here, so ImportGame still
  // goes on to let go of the lock and sync the folder.
  try {
    if (plan.startBoard) {
      hand.SetStartBoard(*plan.startBoard, plan.startWhiteToMove, plan.startFullmove, plan.startHalfmoveClock);
    }
    notes(0, plan.lines[0].branchNodeNumber);
    // recorded[l][j] is the node Drop gave for move j of line l. It is not the node number, which
    // NodeNumber looks up, and GoTo needs it: a line with parent 0 and branchMove 3 starts at
    // recorded[0][3].
    std::vector<std::vector<int>> recorded(plan.lines.size());
    for (size_t l = 0; l < plan.lines.size(); ++l) {
      const PlannedLine& line = plan.lines[l];
      const int li = static_cast<int>(l);
      if (l > 0) {
        // -1: the start of the parent line, before its first move.
        const int branch =
            line.branchMove < 0 ? -1 : recorded[static_cast<size_t>(line.parent)][static_cast<size_t>(line.branchMove)];
        if (branch < 0 && !ProgramHand::kBranchesAtGameStart) {
          return "line " + std::to_string(l) + " starts where the record cannot go";
        }
        if (!hand.GoTo(line.parent, branch)) return "the recorder did not reach the start of line " + std::to_string(l);
        // Later lines name their parent by its index in the plan, so a different number here would
        // send GoTo to the wrong line.
        if (hand.NewLine() != li) return "the recorder did not start line " + std::to_string(l);
        notes(li, line.branchNodeNumber);
      }
      for (size_t j = 0; j < line.moves.size(); ++j) {
        const PlannedMove& m = line.moves[j];
        const int node = hand.Drop(m.move.from, m.move.to, m.move.promotion);
        auto what = [&] { return "line " + std::to_string(l) + ", move " + m.san; };
        if (node < 0) return "the recorder refused " + what();
        // Stops at the first move where board or number differs, before anything is saved.
        if (!hand.Shows(line.after[j]) || hand.NodeNumber(node) != m.nodeNum) {
          return "the recorder's board differs from the game after " + what();
        }
        recorded[l].push_back(node);
        notes(li, m.nodeNum);
      }
    }
    out = hand.Recorded();
  } catch (const std::exception& e) {
    return std::string("the recorder stopped: ") + e.what();
  } catch (const ProgramExit&) {
    return "the recorder ended";
  }
  if (!plan.tags.empty()) {
    // Added after Recorded has filled out, as that assignment would otherwise wipe it. The key is
    // upper case, as the notes of a RecordedGame are.
    const std::string tags = TagsText(plan.tags);
    out.notes[UpperAscii(kTagsFile)] = std::vector<uint8_t>(tags.begin(), tags.end());
  }
  return std::nullopt;
}

std::optional<std::string> ImportGame(const PgnGame& game, int number, const fs::path& dir, const std::string& name,
                                      bool force, std::vector<std::string>& warnings, RecorderRun* run) {
  // Refused even with force.
  if (IsRecoveryName(name)) return name + " is kept for the program's unsaved games";
  if (!force) {
    // One part is enough, in any case of letters: a lone notes directory also counts as the game.
    if (const auto part = ExistingPart(dir, name)) {
      return "a game " + name + " is already here (" + part->filename().string() + "); --force replaces it";
    }
  }
  ImportPlan plan;
  // Planned before the lock is taken, so a game the record cannot hold is refused without it.
  if (auto err = PlanImport(game, number, plan)) return err;

  // The name is held from the first write to the last: no other program saves, imports or
  // loads it meanwhile.
  GameLock lock;
  if (const SaveResult r = TakeGameLock(dir, name, lock); r.code) return "cannot import " + name + ": " + r.reason;
  // The recorder writes nothing: a file it opened would be looked for in a working folder that
  // is never made. What a killed import of an older version left there the save removes.
  RecordedGame recorded;
  // The reason is kept rather than returned at once, so that the lock is let go and the folder
  // synced after a failure too.
  auto err = RecordPlan(plan, ImportFolderName(dir, name), name, recorded, run);
  if (!err) err = PlaceGame(recorded, dir, name);
  // Done: the lock does not stay beside the game, even after a power cut.
  lock = GameLock();
  // PlaceGame leaves this sync to its caller, so it covers the new game's entries as well as the
  // lock's removal, and must come after both.
  SyncFolderEntries(dir);
  if (err) return err;
  // The caller gets the plan's warnings only for a game that came in.
  warnings.insert(warnings.end(), plan.warnings.begin(), plan.warnings.end());
  return std::nullopt;
}

}  // namespace chessrec::pgn
