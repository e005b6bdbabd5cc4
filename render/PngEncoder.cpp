// The PNG writing module's side of render/PngEncoderModule.h: 1-bit PNGs
// encoded by libpng.
#include <png.h>

#include <csetjmp>

#include "render/PngEncoderModule.h"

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
bool EncodeRows(png_structp png, png_infop info, const PngEncoding& e) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, e.out, WriteToOutput, FlushOutput);
  png_set_IHDR(png, info, static_cast<png_uint_32>(e.width), static_cast<png_uint_32>(e.height), 1, PNG_COLOR_TYPE_GRAY,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  const png_uint_32 ppm = PngPixelsPerMetre(e.resolution);
  png_set_pHYs(png, info, ppm, ppm, PNG_RESOLUTION_METER);
  png_text software{};
  software.compression = PNG_TEXT_COMPRESSION_NONE;
  software.key = const_cast<png_charp>(kPngSoftwareKey);
  software.text = const_cast<png_charp>(kPngSoftware);
  software.text_length = sizeof kPngSoftware - 1;
  png_set_text(png, info, &software, 1);
  // Filters do not help 1-bit rows; a dot pattern compresses well as it is.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, e.compressionLevel);
  png_write_info(png, info);
  for (std::int64_t y = 0; y < e.height; ++y) png_write_row(png, e.row(e.rows, y));
  png_write_end(png, info);
  return true;
}

}  // namespace

}  // namespace dotsmith

extern "C" __attribute__((visibility("default"))) bool dotsmith_encode_bilevel_png(
    const dotsmith::PngEncoding* encoding) {
  using namespace dotsmith;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, StopOnError, IgnoreWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool encoded = info != nullptr && EncodeRows(png, info, *encoding);
  png_destroy_write_struct(&png, &info);
  return encoded;
}
