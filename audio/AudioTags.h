#pragma once

#include <optional>
#include <string>

// Titles of recordings and of the pen's MP3 files, read and written with TagLib.
namespace dotsmith {

struct TitleRead {
  std::string title;    // UTF-8; empty when the file has none
  bool broken = false;  // the file's tags could not be read
};

// The title tag of the recording at `path`, whatever its format.
TitleRead ReadTitle(const std::string& path);

// The ID3v2 title of an MP3 file held in memory; nullopt when its tags
// cannot be read (empty when it has no title).
std::optional<std::string> ReadMp3Title(const std::string& mp3Bytes);

// Gives the MP3 file held in `mp3Bytes` an ID3v2.4 title in UTF-8, keeping
// its other tags and every audio byte. False when the bytes are no MP3
// file that can be tagged; they are then unchanged.
bool SetMp3Title(std::string& mp3Bytes, const std::string& title);

}  // namespace dotsmith
