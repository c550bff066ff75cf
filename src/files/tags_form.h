#pragma once
// The game's tags typed in the panel: the players, the event, its site, date and round, the result.
namespace chessrec {
class Machine;
struct Game;
struct PanelState;
struct Session;

// White, Black, Event, Site, Date, Round and Result one after another in the panel's entry row,
// each with its value: typing replaces it, Backspace edits it, Enter takes what is shown (an
// empty value takes the tag away) and goes to the next, Escape ends the form keeping those taken.
// A Result other than the four is refused and the old one kept. The panel as before afterwards.
void EditTags(Machine& m, Session& session, PanelState& panel, const Game& game);
}  // namespace chessrec
