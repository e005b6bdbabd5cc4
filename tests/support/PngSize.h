#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>

namespace dotsmith::testing {

// The PNG file `png` with its header claiming `width` x `height` pixels, its
// checksum made good again, so that only the size is wrong.
inline std::string WithPngSize(std::string png, std::uint32_t width, std::uint32_t height) {
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  const auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17));
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
  return png;
}

}  // namespace dotsmith::testing
