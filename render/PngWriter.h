#pragma once

#include <cstdint>
#include <string>

#include "platform/AtomicFile.h"
#include "render/PatternImage.h"

// Stores a pattern image as a PNG file of 1-bit gray pixels (0 black, 1
// white: exactly the raster's two values, and the smallest lossless form)
// whose pHYs chunk carries the printer resolution.
namespace dotsmith {

// The largest image side that the PNG library writes without a limit of its
// own being raised.
inline constexpr std::int64_t kMaxPngSide = 1000000;

// Pixels per metre of a resolution in dots per inch, rounded to nearest.
std::uint32_t PngPixelsPerMetre(std::int32_t resolution);

// The bytes of the PNG file of `image`, encoded in memory (a dot pattern
// compresses to a small fraction of its pixels); false when the library fails
// (an empty image, say). Throws std::bad_alloc when memory cannot be had.
bool EncodePngFile(const PatternImage& image, std::int32_t resolution, std::string& bytes);

// Writes `image` to `path`, whole or not at all, as WriteBitmapFile does:
// kOpenFailed when the file cannot be created, kWriteFailed when encoding or
// a write fails; no file is left then and an existing one keeps its bytes.
// `error`, when given, receives the system's error number of the failure.
WriteOutcome WritePngFile(const std::string& path, const PatternImage& image, std::int32_t resolution,
                          int* error = nullptr);

// Whether the file at `path` holds exactly the bytes WritePngFile would write.
bool PngFileHolds(const std::string& path, const PatternImage& image, std::int32_t resolution);

}  // namespace dotsmith
