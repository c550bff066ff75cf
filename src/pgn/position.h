#pragma once
// The rules of chess as the PGN tool speaks of them, and a position from a stored line start.
#include "files/game_image.h"
#include "rules/chess_rules.h"

namespace chessrec::pgn {

using rules::CheckSign;
using rules::ChessMove;
using rules::Fen;
using rules::InCheck;
using rules::LegalMoves;
using rules::Make;
using rules::OnBoard;
using rules::Play;
using rules::Position;
using rules::Resolved;
using rules::ResolveRecordedMove;
using rules::San;
using rules::SetupProblem;
using rules::SquareText;
using rules::Undo;
using rules::Unmake;

// A stored board with nothing known of its history: castling is allowed
// wherever king and rook stand on their home squares.
Position FromCells(const StoredLineCells& cells, bool whiteToMove, int fullmove);

}  // namespace chessrec::pgn
