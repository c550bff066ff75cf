/*
 * Turns a list of PGN tag pairs into text and back, and looks up, sets or removes single tags.
 * Writing puts a backslash before quotes and backslashes and the reader takes it off again, so a
 * value without line ends survives the round trip. The reader walks the text once with a single
 * position and stops at the first thing that is no tag pair. The caller's list is replaced only
 * after the whole text has been read.
 */
#include "files/game_tags.h"

#include <algorithm>
#include <cctype>

namespace chessrec {

namespace {

bool NameStart(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool NameChar(char c) { return NameStart(c) || std::string_view("_+#=:-/!?").find(c) != std::string_view::npos; }

// Reads "[Name "value"]" pairs with blanks and line ends between them, and escape lines ('%'
// in the first column), as a PGN reader takes a tag section.
class TagsReader {
 public:
  explicit TagsReader(std::string_view text) : t_(text) {}

  std::optional<std::string> Read(TagList& tags) {
    for (;;) {
      Skip();
      // No reason means success. The text may end only here, between pairs, so an empty text gives
      // an empty list.
      if (at_ >= t_.size()) return std::nullopt;
      if (t_[at_] != '[') return Fail("something else than tag pairs");
      ++at_;
      Blanks();
      std::string name;
      while (at_ < t_.size() && NameChar(t_[at_]) && (!name.empty() || NameStart(t_[at_]))) name += t_[at_++];
      if (name.empty()) return Fail("a tag without a name");
      Blanks();
      if (at_ >= t_.size() || t_[at_] != '"') return Fail("tag " + name + " without a quoted value");
      ++at_;
      std::string value;
      while (at_ < t_.size() && t_[at_] != '"' && t_[at_] != '\n') {
        // The backslash is dropped and the character after it taken as it is, so an escaped quote
        // does not end the value.
        if (t_[at_] == '\\' && at_ + 1 < t_.size()) ++at_;
        value += t_[at_++];
      }
      if (at_ >= t_.size() || t_[at_] != '"') return Fail("a tag value without its closing quote");
      ++at_;
      Blanks();
      if (at_ >= t_.size() || t_[at_] != ']') return Fail("tag " + name + " without its ']'");
      ++at_;
      tags.emplace_back(std::move(name), std::move(value));
    }
  }

 private:
  void Blanks() {
    while (at_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[at_]))) ++at_;
  }
  void Skip() {
    for (;;) {
      Blanks();
      if (at_ >= t_.size() || t_[at_] != '%' || (at_ > 0 && t_[at_ - 1] != '\n')) return;
      while (at_ < t_.size() && t_[at_] != '\n') ++at_;
    }
  }
  std::string Fail(const std::string& why) const {
    const auto line = std::count(t_.begin(), t_.begin() + static_cast<std::ptrdiff_t>(std::min(at_, t_.size())), '\n');
    return "line " + std::to_string(line + 1) + ": " + why;
  }

  std::string_view t_;
  std::size_t at_ = 0;
};

}  // namespace

bool IsResult(std::string_view s) { return s == "1-0" || s == "0-1" || s == "1/2-1/2" || s == "*"; }

std::string TagLine(const std::string& name, const std::string& value) {
  std::string escaped;
  for (char c : value) {
    if (c == '"' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return "[" + name + " \"" + escaped + "\"]";
}

std::string TagsText(const TagList& tags) {
  std::string text;
  for (const auto& [k, v] : tags) text += TagLine(k, v) + "\n";
  return text;
}

std::optional<std::string> ReadTagsText(std::string_view text, TagList& out) {
  TagList tags;
  if (auto why = TagsReader(text).Read(tags)) return why;
  out = std::move(tags);
  return std::nullopt;
}

std::string TagValue(const TagList& tags, std::string_view name) {
  for (const auto& [k, v] : tags) {
    if (k == name) return v;
  }
  return {};
}

void SetTag(TagList& tags, const std::string& name, const std::string& value) {
  // Finds the first tag of that name; later ones of the same name stay untouched.
  auto it = std::find_if(tags.begin(), tags.end(), [&](const auto& t) { return t.first == name; });
  if (value.empty()) {
    if (it != tags.end()) tags.erase(it);
  } else if (it != tags.end()) {
    it->second = value;
  } else {
    tags.emplace_back(name, value);
  }
}

}  // namespace chessrec
