#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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
inline std::uint32_t PngPixelsPerMetre(std::int32_t resolution) {
  return static_cast<std::uint32_t>((std::int64_t{resolution} * 10000 + 127) / 254);
}

// Where a 1-bit PNG's bytes go as libpng makes them: Write takes the next
// bytes, Flush passes them on when libpng asks and
// at the end; each returns false on a failure,
// which ends the encoding.
class PngOutput {
 public:
  virtual ~PngOutput() = default;
  virtual bool Write(const std::uint8_t* data, std::size_t size) = 0;
  virtual bool Flush() { return true; }
};

// The `Software` text chunk every PNG of ours carries, so that a later run
// knows the file for one of ours.
inline constexpr char kPngSoftwareKey[] = "Software";
inline constexpr char kPngSoftware[] = "Dotsmith";

// Encodes a `width` x `height` PNG of 1-bit gray rows, `row(y)` giving row y
// packed eight pixels to a byte (a set bit white), with the pHYs chunk of
// `resolution` and our `Software` text chunk, unfiltered, at zlib `compressionLevel`; false when libpng
// fails (a side beyond kMaxPngSide, say) or `out` does, and when the PNG
// writing module, loaded on the first call, cannot be loaded. No libpng
// message is printed and no exception passes through libpng.
bool EncodeBilevelPng(std::int64_t width, std::int64_t height, std::int32_t resolution, int compressionLevel,
                      const std::function<const std::uint8_t*(std::int64_t)>& row, PngOutput& out);

// Empty when PNG files can be written; else says that they cannot be
// written here, and why (the PNG writing module cannot be loaded).
std::string PngWritingFailure();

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
