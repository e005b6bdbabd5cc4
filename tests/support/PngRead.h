/*
 * Decodes a PNG file into a plain struct so that tests can check its pixels, sample format and
 * resolution. The reader fills the struct from the header first, then row by row, and callers
 * check the success flag before using the rest.
 */
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace dotsmith::testing {

// A PNG file as libpng reads it back, expanded to one byte per pixel.
struct PngImage {
  // Turns true only after the image data and the chunks behind it have been read.
  bool ok = false;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bitDepth = 0;
  int colourType = 0;
  std::uint32_t pixelsPerMetreX = 0;
  std::uint32_t pixelsPerMetreY = 0;
  std::vector<std::uint8_t> gray;  // width * height, 0 black, 255 white

  // Only gray 0 counts, so 1 is not black; x and y must lie inside the picture.
  bool IsBlack(std::int64_t x, std::int64_t y) const {
    return gray[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] == 0;
  }
};

inline PngImage ReadPng(const std::string& path) {
  PngImage image;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return image;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, so this branch frees its structs and closes the
  // file.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    image.ok = false;
    return image;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  image.width = png_get_image_width(png, info);
  image.height = png_get_image_height(png, info);
  image.bitDepth = png_get_bit_depth(png, info);
  image.colourType = png_get_color_type(png, info);
  png_uint_32 x = 0, y = 0;
  int unit = 0;
  // Without a density in metres both stay 0; 600 dpi reads as 23622.
  if (png_get_pHYs(png, info, &x, &y, &unit) != 0 && unit == PNG_RESOLUTION_METER) {
    image.pixelsPerMetreX = x;
    image.pixelsPerMetreY = y;
  }
  // Scales samples to the full range, so a 1-bit 1 becomes 255; bitDepth keeps the file's own
  // depth.
  if (image.colourType == PNG_COLOR_TYPE_GRAY && image.bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  png_read_update_info(png, info);
  image.gray.resize(static_cast<std::size_t>(image.width) * image.height);
  for (std::uint32_t row = 0; row < image.height; ++row) {
    png_read_row(png, image.gray.data() + static_cast<std::size_t>(row) * image.width, nullptr);
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  image.ok = true;
  return image;
}

}  // namespace dotsmith::testing
