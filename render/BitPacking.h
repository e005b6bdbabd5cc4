#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Bilevel rows packed eight pixels to a byte, the leftmost pixel in the high
// bit, as 1-bit image formats store them.
namespace dotsmith {

// Packs `width` pixels into (width + 7) / 8 bytes: a bit is set where the
// pixel is not 0 (paper, where 0 is black ink); the bits past the last pixel
// are 0.
inline void PackBilevelRow(const std::uint8_t* pixels, std::size_t width, std::uint8_t* packed) {
  std::size_t x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight pixels at a time: the high bit of each non-zero byte, gathered
    // into one byte by a multiplication.
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    for (; x + 8 <= width; x += 8) {
      std::uint64_t eight;
      std::memcpy(&eight, pixels + x, 8);
      const std::uint64_t high = (((eight & kLow7) + kLow7) | eight) & ~kLow7;
      packed[x / 8] = static_cast<std::uint8_t>(((high >> 7) * 0x8040201008040201ull) >> 56);
    }
  }
  for (; x < width; ++x) {
    if (x % 8 == 0) packed[x / 8] = 0;
    if (pixels[x] != 0) packed[x / 8] = static_cast<std::uint8_t>(packed[x / 8] | (0x80u >> (x % 8)));
  }
}

}  // namespace dotsmith
