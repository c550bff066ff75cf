#pragma once
// The pair mark a save writes before it puts its parts in place, written by a test that plants
// what a cut-off save leaves.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/save_guard.h"

namespace chessrec::test {

// parts: the name each part goes by (KEEP.GAM, KEEP.HBD, KEEP) and where its new bytes are now.
inline void MarkPair(const std::filesystem::path& dir, const std::string& base,
                     const std::vector<std::pair<std::string, std::filesystem::path>>& parts) {
  std::vector<MarkedPart> marked;
  for (const auto& [name, at] : parts)
    if (auto part = PartOnDisk(at, name)) marked.push_back(*part);
  WritePairMark(PairMarkName(dir, base), marked);
}

// The mark as a planted file: name and text, for a game's files given as name -> bytes.
inline std::pair<std::string, std::string> MarkFile(const std::string& base,
                                                    const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<MarkedPart> marked;
  for (const auto& [name, bytes] : files) marked.push_back(PartOfBytes(name, {bytes.begin(), bytes.end()}));
  return {"." + base + ".pair~", PairMarkText(marked)};
}

}  // namespace chessrec::test
