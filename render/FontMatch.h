#pragma once

#include <optional>
#include <string>
#include <string_view>

// Finding the font file that the system's font configuration picks for a
// family name, as a text library would when asked for that face.
namespace dotsmith {

struct MatchedFont {
  std::string path;    // the font file
  int faceIndex = 0;   // face within the file (collections, named instances)
  std::string family;  // the family actually matched, which may differ from the one asked for
};

// The regular upright scalable face that fontconfig matches for `family`, or
// nothing when the configuration cannot be loaded or matches no scalable font
// file.
std::optional<MatchedFont> MatchFontFile(std::string_view family);

}  // namespace dotsmith
