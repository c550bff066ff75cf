#include "files/game_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "display/board_picture.h"
#include "display/board_redraw.h"
#include "display/error_flags.h"
#include "display/error_handler.h"
#include "display/move_shown.h"
#include "display/panel.h"
#include "display/panel_state.h"
#include "display/pictures.h"
#include "display/text_entry.h"
#include "display/waits.h"
#include "files/game_codec.h"
#include "files/game_tags.h"
#include "files/notes.h"
#include "files/recovery.h"
#include "files/save_question.h"
#include "files/session.h"
#include "platform/dos_files.h"
#include "platform/errors.h"
#include "platform/folder_names.h"
#include "platform/machine.h"
#include "record/game.h"
#include "record/lines.h"
#include "record/node_record.h"

namespace chessrec {

namespace {

constexpr int kPanelWidth = 18;  // what a blanked panel row covers
constexpr int kReasonSeconds = 3;

// The name up to and including its first dot; a dot is added when there is none.
std::string FileBase(const std::string& name) {
  const auto dot = name.find('.');
  return dot == std::string::npos ? name + "." : name.substr(0, dot + 1);
}

// Opens the node file; on a failure the handler let pass, the flag it raised is cleared so
// that the caller asks for the name again. A flag set earlier by anything else stays.
bool OpenNodeFile(Machine& m, ErrorFlags& errors, RandomFile& file, const std::string& name, OpenMode mode,
                  int* failed = nullptr) {
  int code = 0;
  const bool opened = Attempt(m, errors, [&] {
    code = m.OpenRandom(file, name, kNodeRecordBytes, mode);
    return code;
  });
  if (!opened) {
    if (auto flag = RaisedFlag(code)) errors.*flag = 0;
  }
  if (failed) *failed = opened ? 0 : code;
  return opened;
}

// The panel shows why a command did nothing, for a few seconds, then the command list.
void ShowReasonThenCommands(Machine& m, PanelState& panel, const Game& game, const std::string& head,
                            const std::string& why, int lastRow = 19) {
  for (int r = 17; r <= lastRow; ++r) BlankPanelRow(m, r, kPanelWidth);
  WriteAt(m, 17, kPanelCol, head);
  WritePanelLines(m, 18, lastRow, why);
  WaitSeconds(m, kReasonSeconds);
  BlankPanel(m);
  DrawPanel(m, panel, game);
}

// An open file whole, up to maxRecords records; false when the read failed and the handler let
// it pass. The last record may be short: the file's length is kept exactly.
bool ReadWholeFile(Machine& m, ErrorFlags& errors, RandomFile& file, int recordLength, long maxRecords,
                   std::vector<uint8_t>& out) {
  const auto limit = static_cast<std::size_t>(recordLength) * static_cast<std::size_t>(maxRecords);
  return Attempt(m, errors, [&] { return m.ReadWhole(file, out, limit); });
}

// The whole records of the line file a save to name replaces, none when there is none.
std::vector<uint8_t> ReplacedLineFile(Machine& m, const std::string& name) {
  RandomFile old;
  std::filesystem::path path;
  std::vector<uint8_t> before;
  if (m.games().Resolve(name, path) == 0 &&
      old.Open(path, kLineFileRecordBytes, OpenMode::Existing, m.games().root()) == 0) {
    const long have = std::min<long>(old.RecordCount(), kLineFileMaxRecords);
    for (long r = 1; r <= have; ++r) {
      uint8_t record[kLineFileRecordBytes];
      int got = 0;
      if (old.Read(r, record, &got) != 0 || got != kLineFileRecordBytes) break;
      before.insert(before.end(), record, record + kLineFileRecordBytes);
    }
  }
  return before;
}

// "replace (Y/N) " under the name: true only for Y.
bool ConfirmReplace(Machine& m) {
  Surface& s = m.screen();
  BlankPanelRow(m, 20, 17);
  WriteAt(m, 20, kPanelCol, "replace (Y/N) ");
  s.MoveTextCursor(20, 76);
  s.SetCursorVisible(true);
  const std::string k = WaitForKey(m);
  s.SetCursorVisible(false);
  BlankPanelRow(m, 20, 17);
  return k == "Y" || k == "y";
}

// A missing line file is no failure: its lines start from the initial position.
bool ReadLineFile(Machine& m, ErrorFlags& errors, const std::string& name, std::vector<uint8_t>& bytes, bool& present) {
  RandomFile hbd;
  bytes.clear();
  bool missing = false;
  const bool opened = Attempt(m, errors, [&] {
    const int code = m.OpenRandom(hbd, name, kLineFileRecordBytes, OpenMode::Existing);
    missing = code == kFileNotFound;
    return missing ? 0 : code;
  });
  present = opened && !missing;
  if (!present) return opened;
  return ReadWholeFile(m, errors, hbd, kLineFileRecordBytes, kLineFileMaxRecords, bytes);
}

// The tags kept in the game's notes folder, none when there is no file; one that cannot be read
// is left as it is and why is said.
struct KeptTags {
  TagList tags;
  bool unread = false;
  std::string why;
};

KeptTags ReadKeptTags(Machine& m, ErrorFlags& errors, const std::string& folder) {
  constexpr int kRecord = 1024;
  constexpr long kMaxRecords = 1024;  // 1 MiB, far more than a game's tags
  KeptTags kept;
  const std::string name = folder + "\\" + kTagsFile;
  RandomFile file;
  const int code = m.OpenRandom(file, name, kRecord, OpenMode::Existing);
  if (code == kFileNotFound || code == kPathNotFound) return kept;
  std::vector<uint8_t> bytes;
  kept.unread = true;
  if (code != 0) {
    kept.why = folder + "/" + kTagsFile + " cannot be opened";
  } else if (!ReadWholeFile(m, errors, file, kRecord, kMaxRecords + 1, bytes)) {
    kept.why = folder + "/" + kTagsFile + " cannot be read";
  } else if (bytes.size() > static_cast<std::size_t>(kRecord * kMaxRecords)) {
    kept.why = folder + "/" + kTagsFile + " is too long";
  } else if (auto bad = ReadTagsText(std::string(bytes.begin(), bytes.end()), kept.tags)) {
    kept.why = folder + "/" + kTagsFile + " " + *bad;
  } else {
    kept.unread = false;
  }
  if (kept.unread) kept.tags.clear();
  return kept;
}

// The game loaded takes the place of the one in memory: its record and lines, the board set
// up at its start with node 0 carried out, the session its files' and its tags, the panel drawn.
void SetUpLoadedGame(Machine& m, ErrorFlags& errors, BoardPicture& picture, PanelState& panel, Session& session,
                     Game& game, const GameImage& g, const std::string& base, const KeptTags& kept) {
  CopyImageIntoGame(g, game);

  Surface& s = m.screen();
  m.MouseHide();
  s.ClearScreen();
  s.SetGraphicsMode();
  s.SetBoardWindow(0, 0, 480, 199);
  picture.settingUp = -1;
  DrawBoardImage(m, errors, picture, game.board);
  DrawInitialPosition(m, errors, picture, game.board);
  for (int c = 0; c <= 99; ++c) picture.shadowBoard[c] = game.board[c];
  picture.settingUp = 0;
  // A game set up from another position (a PGN with a FEN) starts from its own line 0.
  bool setUp = false;
  for (int c = 11; c <= 88; ++c) setUp = setUp || game.lineStarts[0][c] != game.board[c];
  if (setUp) {
    RedrawBoard(m, errors, picture, game.board, game.lineStarts[0], false);
    for (int c = 11; c <= 88; ++c) picture.shadowBoard[c] = game.board[c];
  }

  game.currentLine = 0;
  game.lineInfo[0].recorded = -1;
  game.currentNode = 0;
  errors.fileNotFoundFlag = 0;
  errors.badFileNameFlag = 0;
  errors.fileAccessFlag = 0;
  errors.pathNotFoundFlag = 0;

  CarryOutFirstMove(m, errors, picture, game);
  SetSideFromCurrentNode(game, game);

  session.gameName = base + "HBD";
  session.filesBase = UpperAscii(base);
  session.tags = kept.tags;
  session.tagsFileUnread = kept.unread;
  MarkSaved(session, game);
  BlankPanel(m);
  DrawPanel(m, panel, game);
  m.MouseShow();
}

}  // namespace

bool CheckFileName(const std::string& name) {
  // A name of the original file system (base of up to 8, extension of up to 3), so a game
  // stays in the current directory: no separator, drive, "..", device name or character it
  // did not allow.
  return ValidDosComponent(name);
}

void SaveGame(Machine& m, Session& session, ErrorFlags& errors, PanelState& panel, const Game& game) {
  for (;;) {
    if (!session.gameName.empty()) {
      WriteAt(m, 15, kPanelCol, "Current File is: ");
      WriteAt(m, 16, kPanelCol, session.gameName);
      WriteAt(m, 17, kPanelCol, "hit <CR> to  keep");
      WriteAt(m, 18, kPanelCol, "name or enter a  ");
      WriteAt(m, 19, kPanelCol, "new file name");
    }
    WriteAt(m, 14, kPanelCol, "?");
    std::string name = ReadFileName(m, 14, 64);
    if (name.empty()) {
      if (session.gameName.empty()) {
        BlankPanelRow(m, 14, 17);
        return;
      }
      name = session.gameName;
    }
    m.Bell();
    if (!CheckFileName(name)) {
      BlankPanelRow(m, 14, 17);
      continue;
    }
    const std::string base = FileBase(name);
    if (IsRecoveryName(base.substr(0, base.size() - 1))) {
      ShowReasonThenCommands(m, panel, game, "Game not saved:",
                             UpperAscii(base.substr(0, base.size() - 1)) + " is kept for unsaved games");
      return;
    }
    // Another game's files are replaced only when the user says so.
    const bool sameGame = session.filesBase == UpperAscii(base);
    const bool replacing = !sameGame && (m.Exists(base + "GAM") || m.Exists(base + "HBD"));
    if (replacing && !ConfirmReplace(m)) {
      BlankPanelRow(m, 14, 17);
      continue;
    }
    // The name's folder gets the game's notes, wherever they were typed; a replaced game's own go.
    const std::string notesTo = NotesDirectory(base);
    const std::vector<std::string> notesFrom = NotesOfTheGame(session, notesTo, !replacing);
    GameFileBytes bytes = EncodeGame(game, ReplacedLineFile(m, base + "HBD"));
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {{base + "GAM", std::move(bytes.gam)},
                                                                             {base + "HBD", std::move(bytes.hbd)}};
    SaveResult result;
    bool opening = false;
    bool saved = false;
    {
      WritingScope writing(errors, "game");
      saved = Attempt(m, errors, [&] {
        result = m.SaveFiles(files, notesFrom, notesTo, opening, TagsToSave(session));
        return result.code;
      });
      // A host that keeps the folder elsewhere stores it now.
      if (saved) Attempt(m, errors, [&] { return m.FilesChanged(); });
    }
    if (!saved) {
      // The name could not be used: asked again, as for a failed opening.
      if (auto flag = RaisedFlag(result.code)) errors.*flag = 0;
      if (opening) continue;
      // Half in place, the pair is neither game: the panel names what is new and what is old.
      if (result.partly) {
        ShowReasonThenCommands(m, panel, game, "Save not finished:", result.reason, 24);
        return;
      }
      // A full or failing disk has had its message already; a second one would only hold the
      // board, which takes no click meanwhile, for longer.
      if (!DiskGivesOut(result.code))
        ShowReasonThenCommands(m, panel, game, "Game not saved:",
                               result.reason.empty() ? "the files on disk are unchanged" : result.reason);
      return;
    }
    BlankPanel(m);
    DrawPanel(m, panel, game);
    const std::string loadedFrom = session.filesBase;
    session.gameName = base + "HBD";
    session.filesBase = UpperAscii(base);
    MarkSaved(session, game);
    // A recovery game the user has saved under a name of their own has done its work.
    if (const std::string recovered = NotesDirectory(loadedFrom); IsRecoveryName(recovered)) {
      const SaveResult removed = m.RemoveGame({recovered + ".GAM", recovered + ".HBD"}, recovered);
      if (removed.code == 0)
        Attempt(m, errors, [&] { return m.FilesChanged(); });
      else
        ShowReasonThenCommands(m, panel, game, "Game saved;", recovered + " not removed: " + removed.reason);
    }
    return;
  }
}

void LoadGame(Machine& m, Session& session, ErrorFlags& errors, PanelState& panel, BoardPicture& picture, Game& game) {
  if (!AskSaveFirst(m, session, errors, panel, game, 16)) return;
  Surface& s = m.screen();
  for (;;) {
    BlankPanelRow(m, 16, 17);
    WriteAt(m, 16, kPanelCol, "?");
    s.SetCursorVisible(true);
    const std::string name = ReadFileName(m, 16, 65);
    s.SetCursorVisible(false);
    if (name.empty()) {
      BlankPanelRow(m, 16, 17);
      session.gameName.clear();
      return;
    }
    if (!CheckFileName(name)) {
      BlankPanelRow(m, 16, 17);
      continue;
    }
    const std::string base = FileBase(name);
    // No other program writes the game while it is settled and read.
    GameLock lock;
    if (const SaveResult locked = m.LockGame(base + "GAM", lock); locked.code) {
      ShowReasonThenCommands(m, panel, game, "Game not loaded:", locked.reason);
      return;
    }
    // The folder's names read once for every part looked up while the game is held.
    const OneReading reading;
    // A save of this game cut off half-way is finished or undone before the pair is read.
    if (const SaveResult settled = m.SettleSave({base + "GAM", base + "HBD"}, NotesDirectory(base), true);
        settled.code) {
      ShowReasonThenCommands(m, panel, game, "Game not loaded:",
                             "a save was cut off: " + (settled.reason.empty() ? "error" : settled.reason));
      return;
    }
    std::vector<uint8_t> gamBytes, hbdBytes;
    bool hbdPresent = false;
    {
      RandomFile gam;
      int failed = 0;
      if (!OpenNodeFile(m, errors, gam, base + "GAM", OpenMode::Existing, &failed)) {
        // Refused without a word by the handler (a link, a FIFO, no permission): said here,
        // so the prompt does not just come back.
        if (failed == kFileAccessError) {
          ShowReasonThenCommands(m, panel, game, "Game not loaded:", base + "GAM: not a plain file");
          return;
        }
        continue;
      }
      if (!ReadWholeFile(m, errors, gam, kNodeRecordBytes, kNodeFileReadRecords, gamBytes)) {
        ShowReasonThenCommands(m, panel, game, "Game not loaded:", "cannot read " + base + "GAM");
        return;
      }
    }
    if (!ReadLineFile(m, errors, base + "HBD", hbdBytes, hbdPresent)) {
      ShowReasonThenCommands(m, panel, game, "Game not loaded:", "cannot read " + base + "HBD");
      return;
    }
    // Nothing of the game in memory changes unless the whole pair is sound.
    auto image = std::make_unique<GameImage>();
    if (auto why = DecodeGame(gamBytes, hbdBytes, hbdPresent, *image)) {
      ShowReasonThenCommands(m, panel, game, "Game not loaded:", *why);
      return;
    }
    const KeptTags kept = ReadKeptTags(m, errors, NotesDirectory(base));
    SetUpLoadedGame(m, errors, picture, panel, session, game, *image, base, kept);
    if (!kept.why.empty()) ShowReasonThenCommands(m, panel, game, "Tags left out:", kept.why + ", kept as it is", 21);
    return;
  }
}

}  // namespace chessrec
