#pragma once
// Two 8-bit characters: colour letter and piece letter, or "MT", "KO", a special code.
#include <cstdint>
#include <string>

namespace chessrec {

// Held as one 16-bit value so that codes compare and copy as one; the files keep the two bytes.
class PieceCode {
 public:
  constexpr PieceCode() = default;
  constexpr PieceCode(char a, char b)
      : v_(static_cast<uint16_t>(static_cast<uint8_t>(a) << 8 | static_cast<uint8_t>(b))) {}
  constexpr PieceCode(const char (&s)[3]) : PieceCode(s[0], s[1]) {}  // NOLINT: literal codes read best

  constexpr bool operator==(const PieceCode&) const = default;
  // The two bytes as the files hold them.
  constexpr char first() const { return static_cast<char>(v_ >> 8); }
  constexpr char second() const { return static_cast<char>(v_ & 0xff); }
  constexpr char colour() const { return first(); }
  constexpr char kind() const { return second(); }
  std::string str() const { return {first(), second()}; }

 private:
  uint16_t v_ = 0;
};

inline constexpr PieceCode kEmpty{"MT"};
inline constexpr PieceCode kOffBoard{"KO"};
inline constexpr PieceCode kNotInUse{"NU"};

// One of the twelve piece codes.
constexpr bool IsPiece(PieceCode p) {
  if (p.colour() != 'W' && p.colour() != 'B') return false;
  switch (p.kind()) {
    case 'P':
    case 'N':
    case 'B':
    case 'R':
    case 'Q':
    case 'K': return true;
    default: return false;
  }
}

// A piece kind's name in words ("knight"); any other letter is the king.
constexpr const char* KindName(char kind) {
  switch (kind) {
    case 'P': return "pawn";
    case 'N': return "knight";
    case 'B': return "bishop";
    case 'R': return "rook";
    case 'Q': return "queen";
    default: return "king";
  }
}

}  // namespace chessrec
