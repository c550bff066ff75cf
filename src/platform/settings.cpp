/*
 * Keeps a settings file in memory as raw lines and finds keys by scanning them, so unknown lines
 * and the order survive a rewrite. KeyOf decides which lines count as settings, for reading and
 * changing alike. Set changes memory first and then replaces the whole file through WriteWhole.
 */
#include "platform/settings.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

namespace chessrec {
namespace fs = std::filesystem;

namespace {

// The key of a `key=value` line, or "" for any other line.
std::string_view KeyOf(std::string_view line) {
  // The first '=' splits the line, so "a=b=c" is key "a" with value "b=c". Nothing is trimmed: "a
  // =1" is no setting, because a space is not allowed in a key.
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos || !SettingKeyAllowed(line.substr(0, eq))) return {};
  return line.substr(0, eq);
}

// Written beside the file and then put in its place, so a cut-off write never leaves half a file.
bool WriteWhole(const fs::path& file, const std::vector<std::string>& lines) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  // The same folder keeps the rename within one file system, and the process id keeps two running
  // programs from sharing a temporary file. A folder that could not be made shows up below as a
  // stream that failed to open.
  const fs::path temp = file.string() + ".new" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::trunc | std::ios::binary);
    for (const std::string& l : lines) out << l << '\n';
    // Pushes buffered text out now, so that a full disk is noticed before the old file is
    // replaced.
    out.flush();
    if (!out) {
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, file, ec);
  if (!ec) return true;
  fs::remove(temp, ec);
  return false;
}

}  // namespace

bool SettingKeyAllowed(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

Settings::Settings(fs::path file) : file_(std::move(file)) {
  std::ifstream in(file_, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    // Lines ending in CR LF are read without the CR and go back with a plain newline.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(line);
  }
}

std::string Settings::Get(std::string_view key) const {
  // With a duplicated key the first line wins, and Set changes that same line.
  for (const std::string& l : lines_)
    if (KeyOf(l) == key) return l.substr(key.size() + 1);
  return {};
}

bool Settings::Set(std::string_view key, std::string_view value) {
  std::string line = std::string(key) + "=" + std::string(value);
  bool found = false;
  for (std::string& l : lines_) {
    if (KeyOf(l) == key) {
      l = line;
      found = true;
      break;
    }
  }
  if (!found) lines_.push_back(std::move(line));
  if (file_.empty()) return true;
  // A failed write leaves the new value in memory, where Get still finds it.
  if (WriteWhole(file_, lines_)) return true;
  std::cerr << "chessrec: cannot write the settings " << file_.string() << '\n';
  return false;
}

std::vector<std::pair<std::string, std::string>> Settings::Values() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const std::string& l : lines_)
    if (const std::string_view k = KeyOf(l); !k.empty()) out.emplace_back(k, l.substr(k.size() + 1));
  return out;
}

fs::path UserSettingsFile() {
  // A relative XDG_CONFIG_HOME is to be ignored.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
    return fs::path(xdg) / "chessrec" / "settings";
  if (const char* home = std::getenv("HOME"); home && home[0] != '\0')
    return fs::path(home) / ".config" / "chessrec" / "settings";
  return {};
}

}  // namespace chessrec
