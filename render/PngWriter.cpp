#include "render/PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace dotsmith {
namespace {

// Collects the library's output and hands it to the file in large blocks.
struct Sink {
  AtomicFile file;
  std::string pending;
  bool Flush() {
    const bool ok = file.Write(pending);
    pending.clear();
    return ok;
  }
};

constexpr std::size_t kSinkBlock = std::size_t{1} << 20;

void WriteToSink(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  sink->pending.append(reinterpret_cast<const char*>(data), length);
  if (sink->pending.size() >= kSinkBlock && !sink->Flush()) png_error(png, "write failed");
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
    packed[id].assign((side + 7) / 8, 0);
    const std::uint8_t* pixels = image.RowData(id);
    for (std::size_t x = 0; x < side; ++x) {
      if (pixels[x] != kBlack) packed[id][x >> 3] |= static_cast<png_byte>(0x80 >> (x & 7));
    }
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

WriteOutcome WritePngFile(const std::string& path, const PatternImage& image, std::int32_t resolution) {
  const std::vector<std::vector<png_byte>> rows = PackedRows(image);
  Sink sink;
  if (!sink.file.Open(path)) return WriteOutcome::kOpenFailed;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, StopOnError, IgnoreWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool encoded = false;
  if (info != nullptr) {
    png_set_write_fn(png, &sink, WriteToSink, FlushNothing);
    encoded = EncodePng(png, info, image, resolution, rows);
  }
  png_destroy_write_struct(&png, &info);
  if (!encoded || !sink.Flush()) return WriteOutcome::kWriteFailed;
  return sink.file.Commit();
}

}  // namespace dotsmith
