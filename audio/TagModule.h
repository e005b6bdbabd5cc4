#pragma once

#include <optional>
#include <string>

#include "audio/AudioTags.h"

// What the tag module offers the program: the titles of recordings and of
// MP3 files, read and written with TagLib, which the program loads when it
// first reads or sets a title. The functions of audio/AudioTags.h in the
// program pass their calls on to this table.
namespace dotsmith {

struct TagFunctions {
  TitleRead (*readTitle)(const std::string& path);
  std::optional<std::string> (*readMp3Title)(const std::string& mp3Bytes);
  bool (*setMp3Title)(std::string& mp3Bytes, const std::string& title);
};

// The module's function returning its table, which lives as long as the
// process.
using TagFunctionsGetter = const TagFunctions* (*)();
inline constexpr char kTagModule[] = "dotsmith-tags.so";
inline constexpr char kTagFunctionsSymbol[] = "dotsmith_tag_functions";

}  // namespace dotsmith
