#include "render/PngWriter.h"

#include "platform/FileCompare.h"
#include "render/BitPacking.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <span>
#include <vector>

namespace dotsmith {
namespace {

// The encoded bytes. No exception may pass through the library's frames, so
// a lack of memory is noted and reported once the library has returned.
struct EncodedBytes {
  std::string& bytes;
  bool failed = false;
};

void WriteToString(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<EncodedBytes*>(png_get_io_ptr(png));
  if (out->failed) return;
  try {
    out->bytes.append(reinterpret_cast<const char*>(data), length);
  } catch (...) {
    out->failed = true;
  }
}

void FlushNothing(png_structp) {}

// Errors end the encoding quietly: the caller reports the outcome.
[[noreturn]] void StopOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

// The rows packed eight pixels to a byte, each distinct row once: a set bit
// is white.
std::vector<std::vector<png_byte>> PackedRows(const PatternImage& image) {
  const auto side = static_cast<std::size_t>(image.Side());
  std::vector<std::vector<png_byte>> packed(image.DistinctRows());
  for (std::size_t id = 0; id < packed.size(); ++id) {
    packed[id].resize((side + 7) / 8);
    PackBilevelRow(image.RowData(id), side, packed[id].data());
  }
  return packed;
}

// The library reports errors by a long jump; only plain data lives in this
// frame, so nothing is skipped by it.
bool EncodePng(png_structp png, png_infop info, const PatternImage& image, std::int32_t resolution,
               const std::vector<std::vector<png_byte>>& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  const auto side = static_cast<png_uint_32>(image.Side());
  png_set_IHDR(png, info, side, side, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  const png_uint_32 ppm = PngPixelsPerMetre(resolution);
  png_set_pHYs(png, info, ppm, ppm, PNG_RESOLUTION_METER);
  // Filters do not help 1-bit rows; the dot pattern compresses well as it is.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  // The fastest level: a large pattern compresses in a fraction of the time
  // and still shrinks a thousandfold.
  png_set_compression_level(png, Z_BEST_SPEED);
  png_write_info(png, info);
  for (std::int32_t y = 0; y < image.Side(); ++y) {
    png_write_row(png, rows[image.RowIdOf(y)].data());
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

std::uint32_t PngPixelsPerMetre(std::int32_t resolution) {
  return static_cast<std::uint32_t>((std::int64_t{resolution} * 10000 + 127) / 254);
}

bool EncodePngFile(const PatternImage& image, std::int32_t resolution, std::string& bytes) {
  const std::vector<std::vector<png_byte>> rows = PackedRows(image);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, StopOnError, IgnoreWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  EncodedBytes out{bytes};
  bool encoded = false;
  if (info != nullptr) {
    png_set_write_fn(png, &out, WriteToString, FlushNothing);
    encoded = EncodePng(png, info, image, resolution, rows);
  }
  png_destroy_write_struct(&png, &info);
  return encoded && !out.failed;
}

WriteOutcome WritePngFile(const std::string& path, const PatternImage& image, std::int32_t resolution, int* error) {
  std::string bytes;
  if (!EncodePngFile(image, resolution, bytes)) return WriteOutcome::kWriteFailed;
  AtomicFile file;
  WriteOutcome outcome = WriteOutcome::kOpenFailed;
  if (file.Open(path)) {
    file.Write(bytes);
    outcome = file.Commit();
  }
  if (error != nullptr) *error = file.ErrorNumber();
  return outcome;
}

bool PngFileHolds(const std::string& path, const PatternImage& image, std::int32_t resolution) {
  std::string bytes;
  if (!EncodePngFile(image, resolution, bytes)) return false;
  const iovec block{bytes.data(), bytes.size()};
  return FileHolds(path, std::span<const iovec>(&block, 1));
}

}  // namespace dotsmith
