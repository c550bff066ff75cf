#pragma once
// Whether to save the game first, asked before something would discard unsaved work.
namespace chessrec {
class Machine;
struct ErrorFlags;
struct Game;
struct PanelState;
struct Session;

// True when the game may be left. Nothing unsaved: true at once, nothing asked. Otherwise
// "save game (Y/N) " on the panel row: Y saves with the usual dialogue and is true only when the
// save was made, N is true without saving, Escape is false; any other key asks again. The row
// is left blank.
bool AskSaveFirst(Machine& m, Session& session, ErrorFlags& errors, PanelState& panel, const Game& game, int row);
}  // namespace chessrec
