#pragma once

#include <cstdint>
#include <string>

#include "tests/support/PrintTools.h"
#include "tests/support/TempDir.h"

// Pixels of the images create writes, to compare pages with.

namespace dotsmith::testing {

// The black pixels of a 24-bit bitmap file as create writes it (bottom-up
// rows padded to four bytes), top row first.
inline Bilevel ReadBitmap(const std::string& path) {
  const std::string bytes = ReadFileBytes(path);
  if (bytes.size() < 54) return {};
  const auto u32 = [&](std::size_t at) {
    return static_cast<std::int32_t>(static_cast<std::uint8_t>(bytes[at]) |
                                     static_cast<std::uint8_t>(bytes[at + 1]) << 8 |
                                     static_cast<std::uint8_t>(bytes[at + 2]) << 16);
  };
  Bilevel image{u32(18), u32(22), {}};
  const std::size_t stride = (static_cast<std::size_t>(image.width) * 3 + 3) / 4 * 4;
  for (std::int32_t y = 0; y < image.height; ++y) {
    const std::size_t row = 54 + static_cast<std::size_t>(image.height - 1 - y) * stride;
    for (std::int32_t x = 0; x < image.width; ++x) image.black.push_back(bytes[row + 3 * x] == 0 ? 1 : 0);
  }
  return image;
}

// The `width` x `height` pixels at (x, y) of `page`.
inline Bilevel Crop(const Bilevel& page, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  Bilevel part{width, height, {}};
  for (std::int32_t py = y; py < y + height; ++py) {
    for (std::int32_t px = x; px < x + width; ++px) part.black.push_back(page.IsBlack(px, py) ? 1 : 0);
  }
  return part;
}

inline Bilevel Crop(const Bilevel& page, std::int32_t x, std::int32_t y, std::int32_t side) {
  return Crop(page, x, y, side, side);
}

}  // namespace dotsmith::testing
