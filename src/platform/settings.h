#pragma once
// The user's settings: `key=value` lines in $XDG_CONFIG_HOME/chessrec/settings (by default
// ~/.config/chessrec/settings), read at start and written when a choice changes. A file that
// cannot be read or written never stops the program; lines it does not know are kept.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace chessrec {

class Settings {
 public:
  // Kept for the run only: nothing is read or written.
  Settings() = default;
  // Read from this file; one that is missing or unreadable holds no settings.
  explicit Settings(std::filesystem::path file);

  // "" when not set.
  std::string Get(std::string_view key) const;
  // Kept for the run, and written when the settings have a file; false when that write failed.
  bool Set(std::string_view key, std::string_view value);
  // The `key=value` lines, in the order of the file.
  std::vector<std::pair<std::string, std::string>> Values() const;

 private:
  std::filesystem::path file_;
  std::vector<std::string> lines_;
};

// A word of letters, digits, '-' and '_': a key that a line and a script step can carry.
bool SettingKeyAllowed(std::string_view key);

// The user's settings file; empty when neither XDG_CONFIG_HOME nor HOME names a folder.
std::filesystem::path UserSettingsFile();

}  // namespace chessrec
