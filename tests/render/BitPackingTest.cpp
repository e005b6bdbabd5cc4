#include "render/BitPacking.h"

#include <gtest/gtest.h>

#include <vector>

namespace dotsmith {
namespace {

TEST(BitPacking, EveryNonZeroPixelIsASetBitLeftmostHighAndThePaddingIsClear) {
  // Widths around whole bytes and the eight-pixel steps; values near the
  // bit boundaries of the byte-wise test.
  const std::uint8_t values[] = {0, 1, 0x7F, 0x80, 0x81, 0xFE, 0xFF};
  for (const std::size_t width : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 64u, 77u}) {
    SCOPED_TRACE(width);
    std::vector<std::uint8_t> pixels(width);
    for (std::size_t x = 0; x < width; ++x) pixels[x] = values[(x * 5 + x / 3) % std::size(values)];
    std::vector<std::uint8_t> packed((width + 7) / 8, 0xA5);  // stale bytes must be overwritten
    PackBilevelRow(pixels.data(), width, packed.data());
    for (std::size_t bit = 0; bit < 8 * packed.size(); ++bit) {
      const bool set = (packed[bit / 8] >> (7 - bit % 8)) & 1;
      EXPECT_EQ(set, bit < width && pixels[bit] != 0) << bit;
    }
  }
}

}  // namespace
}  // namespace dotsmith
