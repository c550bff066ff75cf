#pragma once
// The game's PGN tags as its notes folder keeps them: one "[Name "value"]" a line.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace chessrec {

using TagList = std::vector<std::pair<std::string, std::string>>;

// The tags' file in the game's notes folder.
constexpr const char* kTagsFile = "TAGS.PGN";

// One of the four game results: "1-0", "0-1", "1/2-1/2", "*".
bool IsResult(std::string_view s);
// A tag pair as PGN writes it, with its quotes and backslashes escaped.
std::string TagLine(const std::string& name, const std::string& value);
// The text of the tags' file.
std::string TagsText(const TagList& tags);
// Tag pairs alone, as the tags' file holds them; the reason, with its line, when it holds
// something else.
std::optional<std::string> ReadTagsText(std::string_view text, TagList& out);

// The value of a tag, "" when the game has none.
std::string TagValue(const TagList& tags, std::string_view name);
// Sets a tag in its place, or adds it at the end; an empty value takes the tag away.
void SetTag(TagList& tags, const std::string& name, const std::string& value);

}  // namespace chessrec
