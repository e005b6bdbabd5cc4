#pragma once

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "render/PatternRenderer.h"
#include "scan/GrayImage.h"

// A print of a pattern and the scan of it, made in the test: the pattern is
// laid on the page at a scale and an angle, each page pixel takes the ink of
// the print under it (4 x 4 samples), and then dot gain, blur, uneven light,
// noise and JPEG compression spoil it as a scanner or camera would.
namespace dotsmith::testing {

struct ScanSettings {
  double pageDpi = 600;   // pixels per inch of the scan; the print has the pattern's resolution
  double scaleError = 0;  // extra relative scale, as a print shrunk or grown (0.03: 3 % larger)
  double angle = 0;       // degrees, clockwise on the page
  double shiftX = 0.31;   // sub-pixel placement of the print
  double shiftY = 0.57;
  double cropX = 1, cropY = 1;  // the part of the print seen, centred, as a fraction of its side
  double keystone = 0;          // a photo's perspective: the scale grows by this fraction from top to bottom
  bool statesDpi = true;        // a scan states its resolution, a photo does not
  double gain = 0;              // ink spread to the four neighbours of every printed pixel, 0 to 1
  double blur = 0;              // Gaussian sigma in page pixels
  double lighting = 0;          // light falls off by this fraction from the left edge to the right
  double noise = 0;             // Gaussian noise sigma as a fraction of the full range
  int jpegQuality = 0;          // 0: no JPEG round trip
  double black = 20, white = 235;
  std::uint32_t seed = 7;
  std::int32_t margin = 12;  // white page pixels around the print
};

// The ink (0 to 1) of every pixel of a rendered pattern.
inline std::vector<float> InkOf(const PatternImage& image) {
  const std::int32_t f = image.Side();
  std::vector<float> ink(static_cast<std::size_t>(f) * static_cast<std::size_t>(f));
  for (std::int32_t y = 0; y < f; ++y)
    for (std::int32_t x = 0; x < f; ++x)
      ink[static_cast<std::size_t>(y) * static_cast<std::size_t>(f) + static_cast<std::size_t>(x)] =
          image.IsBlack(x, y) ? 1.0f : 0.0f;
  return ink;
}

// The pattern itself as a page at its own resolution: black dots on white.
inline GrayImage PageOf(const PatternImage& image, double dpi) {
  GrayImage page;
  page.width = page.height = image.Side();
  page.dpi = dpi;
  page.pixels.resize(static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height));
  for (std::int32_t y = 0; y < page.height; ++y)
    for (std::int32_t x = 0; x < page.width; ++x)
      page.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(page.width) + static_cast<std::size_t>(x)] =
          image.IsBlack(x, y) ? 0 : 255;
  return page;
}

inline void GaussianBlur(std::vector<float>& v, std::int32_t w, std::int32_t h, double sigma) {
  if (sigma <= 0) return;
  const auto r = static_cast<std::int32_t>(std::ceil(3 * sigma));
  std::vector<float> k(static_cast<std::size_t>(2 * r + 1));
  float sum = 0;
  for (std::int32_t i = -r; i <= r; ++i)
    sum += k[static_cast<std::size_t>(i + r)] = static_cast<float>(std::exp(-0.5 * i * i / (sigma * sigma)));
  for (float& x : k) x /= sum;
  std::vector<float> t(v.size());
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) {
      float s = 0;
      for (std::int32_t i = -r; i <= r; ++i)
        s += k[static_cast<std::size_t>(i + r)] * v[static_cast<std::size_t>(y * w + std::clamp(x + i, 0, w - 1))];
      t[static_cast<std::size_t>(y * w + x)] = s;
    }
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) {
      float s = 0;
      for (std::int32_t i = -r; i <= r; ++i)
        s += k[static_cast<std::size_t>(i + r)] * t[static_cast<std::size_t>(std::clamp(y + i, 0, h - 1) * w + x)];
      v[static_cast<std::size_t>(y * w + x)] = s;
    }
}

// Compresses the page as a JPEG file of the given quality and decodes it again.
inline void JpegRoundTrip(GrayImage& page, int quality) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = static_cast<JDIMENSION>(page.width);
  c.image_height = static_cast<JDIMENSION>(page.height);
  c.input_components = 1;
  c.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row =
        page.pixels.data() + static_cast<std::size_t>(c.next_scanline) * static_cast<std::size_t>(page.width);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);

  jpeg_decompress_struct d{};
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, buffer, size);
  jpeg_read_header(&d, TRUE);
  d.out_color_space = JCS_GRAYSCALE;
  jpeg_start_decompress(&d);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row =
        page.pixels.data() + static_cast<std::size_t>(d.output_scanline) * static_cast<std::size_t>(page.width);
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  std::free(buffer);
}

// The scan of a print of `image` made at `printDpi`.
inline GrayImage ScanOf(const PatternImage& image, double printDpi, const ScanSettings& s) {
  const std::int32_t f = image.Side();
  std::vector<float> ink = InkOf(image);
  if (s.gain > 0) {
    std::vector<float> spread = ink;
    for (std::int32_t y = 0; y < f; ++y)
      for (std::int32_t x = 0; x < f; ++x) {
        float n = 0;
        if (x > 0) n = std::max(n, ink[static_cast<std::size_t>(y * f + x - 1)]);
        if (x + 1 < f) n = std::max(n, ink[static_cast<std::size_t>(y * f + x + 1)]);
        if (y > 0) n = std::max(n, ink[static_cast<std::size_t>((y - 1) * f + x)]);
        if (y + 1 < f) n = std::max(n, ink[static_cast<std::size_t>((y + 1) * f + x)]);
        float& v = spread[static_cast<std::size_t>(y * f + x)];
        v = std::max(v, static_cast<float>(s.gain) * n);
      }
    ink.swap(spread);
  }
  const double scale = s.pageDpi / printDpi * (1 + s.scaleError);
  const double rad = s.angle * 3.14159265358979 / 180;
  const double co = std::cos(rad), si = std::sin(rad);
  // The seen part of the print, turned and scaled, sets the page's size.
  const double seenW = f * s.cropX * scale, seenH = f * s.cropY * scale;
  GrayImage page;
  page.dpi = s.statesDpi ? s.pageDpi : 0;
  page.width = static_cast<std::int32_t>(std::ceil(std::abs(seenW * co) + std::abs(seenH * si))) + 2 * s.margin;
  page.height = static_cast<std::int32_t>(std::ceil(std::abs(seenW * si) + std::abs(seenH * co))) + 2 * s.margin;
  if (s.cropX < 1 || s.cropY < 1) {
    page.width = static_cast<std::int32_t>(std::min(seenW, seenH));
    page.height = page.width;
  }
  const std::int32_t w = page.width, h = page.height;
  std::vector<float> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  constexpr int kSub = 4;
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) {
      float sum = 0;
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
          const double px = x + (sx + 0.5) / kSub - w / 2.0 - s.shiftX;
          const double py = y + (sy + 0.5) / kSub - h / 2.0 - s.shiftY;
          // Page to print: turn back, then unscale, by more further down.
          const double local = scale * (1 + s.keystone * (py / h));
          const double qx = (co * px + si * py) / local + f / 2.0;
          const double qy = (-si * px + co * py) / local + f / 2.0;
          const auto ix = static_cast<std::int64_t>(std::floor(qx)), iy = static_cast<std::int64_t>(std::floor(qy));
          if (ix < 0 || iy < 0 || ix >= f || iy >= f) continue;
          sum += ink[static_cast<std::size_t>(iy * f + ix)];
        }
      out[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
          sum / (kSub * kSub);
    }
  GaussianBlur(out, w, h, s.blur);
  std::mt19937 random(s.seed);
  const auto gauss = [&random]() {
    const double u1 = (static_cast<double>(random()) + 1.0) / 4294967297.0;
    const double u2 = (static_cast<double>(random()) + 1.0) / 4294967297.0;
    return std::sqrt(-2 * std::log(u1)) * std::cos(2 * 3.14159265358979 * u2);
  };
  page.pixels.resize(out.size());
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) {
      const double light = 1 - s.lighting * x / std::max(1, w - 1);
      const double in =
          std::min(1.0f, out[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]);
      double v = (s.white * (1 - in) + s.black * in) * light;
      if (s.noise > 0) v += 255 * s.noise * gauss();
      page.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
    }
  if (s.jpegQuality > 0) JpegRoundTrip(page, s.jpegQuality);
  return page;
}

}  // namespace dotsmith::testing
