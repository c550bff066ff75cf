#pragma once
// The move entry: moves typed on the panel, each played as a drag plays it.
#include <string>
#include <vector>

namespace chessrec {

class Machine;
struct ErrorFlags;
struct BoardPicture;
struct PanelState;
struct PointerState;
struct Game;

// Reads a line of moves on the panel and plays them in order. A move that cannot be played
// stops the entry with its text and the reason on the panel; the moves before it stay.
void EnterMoves(Machine& m, ErrorFlags& errors, BoardPicture& picture, PanelState& panel, PointerState& pointer,
                Game& game);
// The moves of tokens (as typed: SAN, coordinates) played in order as drags play them; false
// when one cannot be, after its reason was shown on the entry's rows.
bool PlayTypedMoves(Machine& m, ErrorFlags& errors, BoardPicture& picture, PanelState& panel, PointerState& pointer,
                    Game& game, const std::vector<std::string>& tokens);

}  // namespace chessrec
