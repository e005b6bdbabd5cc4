#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dotsmith {

// Artwork read for a page: the first page of an image file in colour.
struct ArtImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> rgb;  // red, green, blue a pixel, row by row from the top
  double dpi = 0;                 // the resolution the file states; 0 when it states none
  // The message of a file that cannot be used (0 when it can), and what went wrong.
  int stringId = 0;
  std::string detail;
};

// Reads the art at `path`, refusing more than `maxPixels` pixels before any is
// decoded: unreadable, empty and too large files each get their message.
ArtImage LoadArtImage(const std::string& path, std::int64_t maxPixels);

}  // namespace dotsmith
