#pragma once
// DOS names on the host: what the original file system allowed, and the look-up of a name
// without regard to case. ASCII only, whatever the locale.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace chessrec {

constexpr char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
std::string UpperAscii(std::string_view s);

// Letters, digits and the marks the original file system allowed in a name.
bool DosNameChar(char c);
// CON, PRN, AUX, NUL, CLOCK$, COM1..COM9, LPT1..LPT9, in any case.
bool IsDosDevice(std::string_view base);

// A name part the original file system allowed: base of 1..8, optional extension of up to 3,
// of the characters it took; no device names.
bool ValidDosComponent(std::string_view part);

// Of two names that match alike, whether a is taken before b: the upper-case name, as the
// program creates them, then the lowest in byte order, so every program picks the same file.
bool TakenFirst(std::string_view a, std::string_view b);

// The entry of dir named name without regard to case, picked by TakenFirst. nullopt when
// none. name is one path component.
std::optional<std::filesystem::path> FindNoCase(const std::filesystem::path& dir, std::string_view name);

}  // namespace chessrec
