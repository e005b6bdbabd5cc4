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

// No exception may pass through the library's frames, so the output's
// failures and exceptions are turned into the library's error.
void WriteToOutput(png_structp png, png_bytep data, png_size_t length) {
  bool written = false;
  try {
    written = static_cast<PngOutput*>(png_get_io_ptr(png))->Write(data, length);
  } catch (...) {
  }
  if (!written) png_error(png, "write failed");
}

void FlushOutput(png_structp png) {
  bool flushed = false;
  try {
    flushed = static_cast<PngOutput*>(png_get_io_ptr(png))->Flush();
  } catch (...) {
  }
  if (!flushed) png_error(png, "write failed");
}

// Errors end the encoding quietly: the caller reports the outcome.
[[noreturn]] void StopOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

// The library reports errors by a long jump; only plain data lives in this
// frame, so nothing is skipped by it.
bool EncodeRows(png_structp png, png_infop info, std::int64_t width, std::int64_t height, std::int32_t resolution,
                int compressionLevel, const std::function<const std::uint8_t*(std::int64_t)>& row, PngOutput& out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, WriteToOutput, FlushOutput);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 1, PNG_COLOR_TYPE_GRAY,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  const png_uint_32 ppm = PngPixelsPerMetre(resolution);
  png_set_pHYs(png, info, ppm, ppm, PNG_RESOLUTION_METER);
  png_text software{};
  software.compression = PNG_TEXT_COMPRESSION_NONE;
  software.key = const_cast<png_charp>(kPngSoftwareKey);
  software.text = const_cast<png_charp>(kPngSoftware);
  software.text_length = sizeof kPngSoftware - 1;
  png_set_text(png, info, &software, 1);
  // Filters do not help 1-bit rows; a dot pattern compresses well as it is.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, compressionLevel);
  png_write_info(png, info);
  for (std::int64_t y = 0; y < height; ++y) png_write_row(png, row(y));
  png_write_end(png, info);
  return true;
}

// The encoded bytes, gathered in memory.
class StringOutput final : public PngOutput {
 public:
  explicit StringOutput(std::string& bytes) : bytes_(bytes) {}
  bool Write(const std::uint8_t* data, std::size_t size) override {
    bytes_.append(reinterpret_cast<const char*>(data), size);
    return true;
  }

 private:
  std::string& bytes_;
};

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

}  // namespace

std::uint32_t PngPixelsPerMetre(std::int32_t resolution) {
  return static_cast<std::uint32_t>((std::int64_t{resolution} * 10000 + 127) / 254);
}

bool EncodeBilevelPng(std::int64_t width, std::int64_t height, std::int32_t resolution, int compressionLevel,
                      const std::function<const std::uint8_t*(std::int64_t)>& row, PngOutput& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, StopOnError, IgnoreWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool encoded = info != nullptr && EncodeRows(png, info, width, height, resolution, compressionLevel, row, out);
  png_destroy_write_struct(&png, &info);
  return encoded && out.Flush();
}

bool EncodePngFile(const PatternImage& image, std::int32_t resolution, std::string& bytes) {
  const std::vector<std::vector<png_byte>> rows = PackedRows(image);
  StringOutput out(bytes);
  const auto row = [&](std::int64_t y) -> const std::uint8_t* {
    return rows[image.RowIdOf(static_cast<std::int32_t>(y))].data();
  };
  // The fastest level: a large pattern compresses in a fraction of the time
  // and still shrinks a thousandfold.
  return EncodeBilevelPng(image.Side(), image.Side(), resolution, Z_BEST_SPEED, row, out);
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
