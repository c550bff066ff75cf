/*
 * Packs a line's node number into cells 89 and 90 as four characters and reads it back by
 * gathering the digits.
 */
#include "chess/board.h"

#include <cctype>
#include <string>

namespace chessrec {

void WriteLineNodeNumber(LineCells& line, int number) {
  std::string d = std::to_string(number < 0 ? 0 : number);
  if (d.size() <= 2) {
    if (d.size() == 1) d = " " + d;
    line[89] = PieceCode(d[0], d[1]);
    line[90] = PieceCode(' ', ' ');
  } else {
    // 123 is kept as "12" and " 3"; the reader skips the blank, so no width is stored.
    line[89] = PieceCode(d[0], d[1]);
    std::string rest = d.substr(2, 2);
    if (rest.size() == 1) rest = " " + rest;
    line[90] = PieceCode(rest[0], rest[1]);
  }
}

int ReadLineNodeNumber(const LineCells& line) {
  int value = 0;
  for (char c : {line[89].first(), line[89].second(), line[90].first(), line[90].second()}) {
    if (std::isdigit(static_cast<unsigned char>(c))) value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace chessrec
