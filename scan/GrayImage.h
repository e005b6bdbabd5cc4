#pragma once

#include <cstdint>
#include <vector>

// A page as the code reader sees it: one 8-bit sample a pixel, 0 black to 255
// white, row by row from the top.
namespace dotsmith {

struct GrayImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> pixels;  // width * height samples
  double dpi = 0;                    // the resolution the file states; 0 when it states none

  std::uint8_t At(std::int32_t x, std::int32_t y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

}  // namespace dotsmith
