#pragma once
// Two 8-bit characters: colour letter and piece letter, or "MT", "KO", a special code.
#include <cstdint>
#include <string>
#include <string_view>

namespace chessrec {

struct PieceCode {
  char c[2] = {0, 0};

  constexpr PieceCode() = default;
  constexpr PieceCode(char a, char b) : c{a, b} {}
  constexpr PieceCode(const char (&s)[3]) : c{s[0], s[1]} {}  // NOLINT: literal codes read best

  constexpr bool operator==(const PieceCode&) const = default;
  constexpr char colour() const { return c[0]; }
  constexpr char kind() const { return c[1]; }
  std::string str() const { return std::string(c, 2); }
};

inline constexpr PieceCode kEmpty{"MT"};
inline constexpr PieceCode kOffBoard{"KO"};
inline constexpr PieceCode kNotInUse{"NU"};

// One of the twelve piece codes.
constexpr bool IsPiece(PieceCode p) {
  if (p.c[0] != 'W' && p.c[0] != 'B') return false;
  switch (p.c[1]) {
    case 'P': case 'N': case 'B': case 'R': case 'Q': case 'K': return true;
    default: return false;
  }
}

}  // namespace chessrec
