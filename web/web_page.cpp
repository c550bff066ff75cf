// What the page's own controls ask of the program: the screen as text, the move list, the saved
// games, a game as a zip, and files brought in from the user's computer.
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "files/game_archive.h"
#include "platform/dos_files.h"
#include "platform/machine.h"
#include "platform/script_host.h"
#include "platform/side_pane.h"
#include "platform/web_host.h"
#ifdef CHESSREC_WEB_PGN
#include "pgn/file_import.h"
#include "pgn/importer.h"
#include "pgn/saved_game.h"
#endif

namespace fs = std::filesystem;
using namespace chessrec;

namespace {

// The answer of the last call, kept until the next one.
std::string& Text() {
  static std::string text;
  return text;
}

std::vector<uint8_t>& Bytes() {
  static std::vector<uint8_t> bytes;
  return bytes;
}

// The body is JavaScript.
// clang-format off
EM_JS(void, SayOpened, (int answer, const char* name, const char* text, int games), {
  if (Module.onImported) Module.onImported(answer, UTF8ToString(name), UTF8ToString(text), games);
});
// clang-format on

#ifdef CHESSREC_WEB_PGN
// What was imported is stored before the answer goes out; unstored: the answer when it cannot be.
void SayStored(pgn::FileImport& done, const std::string& unstored) {
  if (done.answer == pgn::FileImport::Answer::Opened && !StoreWebFolder()) {
    done.answer = pgn::FileImport::Answer::Refused;
    done.text = unstored;
  }
  SayOpened(static_cast<int>(done.answer), done.name.c_str(), done.text.c_str(), done.games);
}

// Runs in the program's own rest (RunAtRest): the recording saves with fsync, which waits.
void ImportAtRest(const std::string& file, const std::string& text, int game, bool replace) {
  pgn::FileImport done = pgn::ImportPgnFile(file, text, game, replace, ".");
  SayStored(done, file + ": imported as " + done.name + ", but the browser did not store it");
}

void ImportAllAtRest(const std::string& file, const std::string& text, bool ask,
                     const std::set<std::string>& replacing) {
  pgn::FileImport done = pgn::ImportPgnFileAll(file, text, ask, replacing, ".");
  SayStored(done, done.text + "\nbut the browser did not store them");
}
#endif

// A JSON string: the text is UTF-8 already, only what JSON forbids is escaped.
void AppendJsonString(std::string& out, const std::string& text) {
  out += '"';
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

const char* PartName(PanePart part) {
  switch (part) {
    case PanePart::Head: return "head";
    case PanePart::Foot: return "foot";
    case PanePart::Moves: break;
  }
  return "moves";
}

// {"version": N, "rows": [{"part": "head"|"moves"|"foot", "spans": [{"text", "target", "current"}]}]}
std::string PaneJson(const SidePane& pane) {
  std::string out = "{\"version\":" + std::to_string(pane.version()) + ",\"rows\":[";
  const char* rowComma = "";
  for (const PaneRow& row : pane.rows()) {
    out += rowComma;
    rowComma = ",";
    out += "{\"part\":\"";
    out += PartName(row.part);
    out += "\",\"spans\":[";
    const char* spanComma = "";
    for (const PaneSpan& span : row.spans) {
      out += spanComma;
      spanComma = ",";
      out += "{\"text\":";
      AppendJsonString(out, span.text);
      out += ",\"target\":" + std::to_string(span.target) + ",\"current\":" + (span.current ? "true" : "false") + "}";
    }
    out += "]}";
  }
  return out + "]}";
}

// The answers of the page's openings, in the numbers of pgn::FileImport's.
enum class Opening { Opened = 0, Taken = 2, Refused = 3 };

void Answer(Opening answer, const std::string& name, const std::string& text) {
  SayOpened(static_cast<int>(answer), name.c_str(), text.c_str(), 0);
}

void OpenGameAtRest(Machine& m, const std::string& gamFile, const std::vector<uint8_t>& gam, const std::string& hbdFile,
                    const std::vector<uint8_t>& hbd, bool replace) {
  const std::string gamName = UpperAscii(gamFile), hbdName = UpperAscii(hbdFile);
  const std::string base = gamName.substr(0, gamName.rfind('.'));
  for (const auto& [file, name, ext] : {std::tuple{gamFile, gamName, ".GAM"}, std::tuple{hbdFile, hbdName, ".HBD"}}) {
    if (!ValidDosComponent(name) || name != base + ext) {
      return Answer(Opening::Refused, "", file + ": not opened, its name is not a game name");
    }
  }
  const bool notes = m.Exists(base);
  if (!replace && (notes || m.Exists(gamName) || m.Exists(hbdName))) return Answer(Opening::Taken, base, "");
  bool opening = false;
  // The notes of a game replaced belong to it, not to the game brought in.
  const SaveResult placed = m.SaveFiles({{gamName, gam}, {hbdName, hbd}}, {}, notes ? base : "", opening);
  if (placed.code) {
    return Answer(Opening::Refused, "",
                  gamFile + ": not opened: " + (placed.reason.empty() ? "cannot store " + base : placed.reason));
  }
  if (!StoreWebFolder()) {
    return Answer(Opening::Refused, "", gamFile + ": opened as " + base + ", but the browser did not store it");
  }
  Answer(Opening::Opened, base, "");
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* chessrec_screen_text() {
  Machine* m = WebMachine();
  Text() = m ? TextDump(m->screen()) : std::string();
  return Text().c_str();
}

// The move list as JSON (PaneJson); Module.onPaneChanged says when it changed.
EMSCRIPTEN_KEEPALIVE const char* chessrec_pane() {
  static std::string json;
  const Machine* m = WebMachine();
  json = m ? PaneJson(m->pane()) : std::string("{\"version\":0,\"rows\":[]}");
  return json.c_str();
}

// A click on the list drawn from the rows of that version; the version comes as JavaScript's
// number, exact far past any count of changes.
EMSCRIPTEN_KEEPALIVE void chessrec_pane_click(int target, double version) {
  if (version >= 0 && version < 0x1p53) ClickPane(target, static_cast<uint64_t>(version));
}

// The saved games of the folder, one base name a line.
EMSCRIPTEN_KEEPALIVE const char* chessrec_saved_games() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& f : fs::directory_iterator(".", ec)) {
    const std::string name = UpperAscii(f.path().filename().string());
    if (name.size() > 4 && name.ends_with(".GAM") && f.is_regular_file(ec))
      names.push_back(name.substr(0, name.size() - 4));
  }
  std::sort(names.begin(), names.end());
  Text().clear();
  for (const std::string& n : names) Text() += n + "\n";
  return Text().c_str();
}

// The zip of a saved game; its size in *size, 0 with the reason as chessrec_message() when none.
EMSCRIPTEN_KEEPALIVE const uint8_t* chessrec_game_zip(const char* name, int* size) {
  std::string why;
  const std::vector<ArchiveEntry> files = GameFiles(".", name, why);
  Text() = why;
  Bytes() = files.empty() ? std::vector<uint8_t>() : ZipArchive(files);
  *size = static_cast<int>(Bytes().size());
  return Bytes().data();
}

// 1 while the program is inside a dialogue (or a command), where what the page asks of it waits.
EMSCRIPTEN_KEEPALIVE int chessrec_in_dialogue() {
  const Machine* m = WebMachine();
  return m && !m->MainLoopReading() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* chessrec_message() { return Text().c_str(); }

// A pointer event: kind 0 down, 1 move, 2 up; the page's CSS pixels; the buttons after it.
EMSCRIPTEN_KEEPALIVE void chessrec_pointer(int kind, double clientX, double clientY, int left, int right) {
  PointerOnPage(kind, clientX, clientY, left != 0, right != 0);
}

// Text a phone's keyboard typed, "\b" for Backspace and "\r" for Enter.
EMSCRIPTEN_KEEPALIVE void chessrec_type(const char* text) { TypeOnPage(text); }

// 1 when the text pasted was typed into the program's move entry.
EMSCRIPTEN_KEEPALIVE int chessrec_paste(const char* text) { return PasteIntoProgram(text) ? 1 : 0; }

#ifdef CHESSREC_WEB_PGN
// A saved game as PGN, by the exporter of chessrec-pgn; "" with the reason as
// chessrec_message() when it cannot be exported.
EMSCRIPTEN_KEEPALIVE const char* chessrec_game_pgn(const char* name) {
  static std::string pgn;
  pgn::SavedGame saved;
  // Only the page's own folder.
  if (std::string(name).find('/') != std::string::npos) {
    Text() = std::string(name) + " is not a game name";
    pgn.clear();
  } else if (auto why = pgn::ExportSavedGame(name, saved)) {
    Text() = *why;
    pgn.clear();
  } else {
    Text().clear();
    pgn = std::move(saved.result.pgn);
  }
  return pgn.c_str();
}
#endif

#ifdef CHESSREC_WEB_PGN
// A PGN file brought in: the bytes are kept and the import waits for the program to rest;
// Module.onImported(answer, name, text, games) tells how it went (pgn::FileImport). Past the
// size an import takes, one byte more is enough to refuse it.
EMSCRIPTEN_KEEPALIVE void chessrec_import_pgn(const char* file, const uint8_t* bytes, int size, int game, int replace) {
  const size_t kept = std::min(static_cast<size_t>(std::max(size, 0)), pgn::kMaxPgnBytes + 1);
  RunAtRest([file = std::string(file), text = std::string(reinterpret_cast<const char*>(bytes), kept), game,
             replace = replace != 0](Machine&) { ImportAtRest(file, text, game, replace); });
}

// Every game of a PGN file, answered as chessrec_import_pgn's are (pgn::ImportPgnFileAll): with
// ask, the names already here come first; replacing, one name a line, the games the user said
// may be replaced.
EMSCRIPTEN_KEEPALIVE void chessrec_import_pgn_all(const char* file, const uint8_t* bytes, int size, int ask,
                                                  const char* replacing) {
  const size_t kept = std::min(static_cast<size_t>(std::max(size, 0)), pgn::kMaxPgnBytes + 1);
  std::set<std::string> names;
  std::istringstream lines(replacing);
  for (std::string name; std::getline(lines, name);) {
    if (!name.empty()) names.insert(name);
  }
  RunAtRest([file = std::string(file), text = std::string(reinterpret_cast<const char*>(bytes), kept), ask = ask != 0,
             names = std::move(names)](Machine&) { ImportAllAtRest(file, text, ask, names); });
}
#endif

// A game's node and line files brought in together: both go in place in one step, as a save
// puts them, or neither does, so one never pairs with an older partner. Only DOS names land,
// in upper case, so nothing from outside reaches past the folder. The answer comes as an
// import's does, through Module.onImported: opened, taken (replace = 0 and the game is there)
// or refused, with the reason.
EMSCRIPTEN_KEEPALIVE void chessrec_open_game(const char* gamFile, const uint8_t* gam, int gamSize, const char* hbdFile,
                                             const uint8_t* hbd, int hbdSize, int replace) {
  auto bytes = [](const uint8_t* at, int size) { return std::vector<uint8_t>(at, at + std::max(size, 0)); };
  RunAtRest([gamFile = std::string(gamFile), gam = bytes(gam, gamSize), hbdFile = std::string(hbdFile),
             hbd = bytes(hbd, hbdSize),
             replace = replace != 0](Machine& m) { OpenGameAtRest(m, gamFile, gam, hbdFile, hbd, replace); });
}

}  // extern "C"
