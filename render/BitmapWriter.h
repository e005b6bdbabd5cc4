#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/AtomicFile.h"
#include "render/PatternImage.h"

// Stores a pattern image as an uncompressed 24-bit bitmap file whose header
// carries the printer resolution.
namespace dotsmith {

// Bytes of one stored row of an image `side` pixels wide: three per pixel,
// padded with zeros to a multiple of four.
constexpr std::uint64_t RowStride(std::uint64_t side) { return (3 * side + 3) / 4 * 4; }

// The blue, green and red bytes that each raster value is stored as.
using BitmapColours = std::array<std::array<std::uint8_t, 3>, 256>;
// Value v as the gray (v, v, v): black dots and white paper as they are.
const BitmapColours& GrayBitmapColours();

inline constexpr std::size_t kBitmapHeaderSize = 54;
// The largest image side whose pixel data fits the header's 32-bit sizes.
inline constexpr std::int64_t kMaxBitmapSide = 26754;

// The 14-byte file header and the 40-byte info header of an image of side F.
std::array<std::uint8_t, kBitmapHeaderSize> BitmapHeader(std::int32_t side, std::int32_t resolution);

// Pixels per metre of a resolution in dots per inch, truncated.
std::int32_t PixelsPerMetre(std::int32_t resolution);

// Writes header and rows (bottom row first) to `path`, whole or not at all:
// kOpenFailed when the file cannot be created, kWriteFailed when a write or the
// close fails; in both cases no file is left and an existing one keeps its bytes.
// Throws std::bad_alloc when the stored rows cannot be had. `error`, when
// given, receives the system's error number of a failure.
WriteOutcome WriteBitmapFile(const std::string& path, const PatternImage& image, std::int32_t resolution,
                             const BitmapColours& colours = GrayBitmapColours(), int* error = nullptr);

// Whether the file at `path` holds exactly the bytes WriteBitmapFile would
// write for this image; false when it differs or cannot be read. Throws
// std::bad_alloc as WriteBitmapFile does.
bool BitmapFileHolds(const std::string& path, const PatternImage& image, std::int32_t resolution,
                     const BitmapColours& colours = GrayBitmapColours());

}  // namespace dotsmith
