#pragma once
// PGN comment text made into notes records: plain ASCII, wrapped at words into
// rows of 16 characters that the notes reader joins back into the same words.
#include <string>
#include <string_view>
#include <vector>

namespace chessrec::pgn {

// UTF-8 text (or Latin-1, where it is not UTF-8) in printable ASCII: a letter with a
// mark becomes its plain letter, white space a blank, anything else "?".
std::string PlainAscii(std::string_view utf8);

// Rows of at most 16 characters. A row is full only where a word longer than a row
// goes on into the next, as the notes reader joins full rows without a blank.
std::vector<std::string> WrapNoteRows(std::string_view text);

}  // namespace chessrec::pgn
