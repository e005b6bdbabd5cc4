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

// A print of a pattern and the scan of it, made in the test: the print has
// dot gain (by dilation, or inkjet spread and threshold), specks and holes;
// it is laid on the page at a scale and an angle, seen at a slant or through
// a lens that bows lines, each page pixel takes the ink of the print under it
// (4 x 4 samples), and then blur, motion blur, paper texture, uneven light,
// a vignette, noise and JPEG compression spoil it as a scanner or camera
// would, which stores its levels gamma-encoded.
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
  // Inkjet: the ink of every printed pixel spreads as a Gaussian of this
  // sigma (printer pixels) and wets the paper where it passes half the peak
  // of a lone pixel's drop, the edge frayed by `feather` (a part of that
  // half, up or down at random). So dots grow beyond their pixels, and dots
  // a pixel or two apart run into one.
  double spread = 0, feather = 0;
  double specks = 0;   // toner specks of one printer pixel, per printed dot
  double holes = 0;    // share of the printed pixels left white
  double texture = 0;  // paper texture: the white varies by this fraction, in patches of a few pixels
  // A photo: the scale changes across the view by these fractions, left to
  // right and top to bottom (a view at an angle), and straight lines bow
  // out by `barrel` at the corners.
  double tiltX = 0, tiltY = 0, barrel = 0;
  double vignette = 0;     // light falls off by this fraction towards the corners
  double motion = 0;       // motion blur: the length in page pixels of the camera's move
  double motionAngle = 0;  // its direction, degrees
  // The levels are stored gamma-encoded, as a scanner or camera stores them:
  // `black` and `white` are the stored levels of full ink and of the paper,
  // and ink, blur and light mix in linear light between them. 1: stored
  // linear, as a program that blurs the stored levels makes them.
  double gamma = 2.2;
  double blur = 0;      // Gaussian sigma in page pixels
  double lighting = 0;  // light falls off by this fraction from the left edge to the right
  double noise = 0;     // Gaussian noise sigma as a fraction of the full range
  int jpegQuality = 0;  // 0: no JPEG round trip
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

// Averages each pixel along a line of `length` pixels at `angle` degrees,
// as a camera that moves while it takes the picture.
inline void MotionBlur(std::vector<float>& v, std::int32_t w, std::int32_t h, double length, double angle) {
  const double rad = angle * 3.14159265358979 / 180;
  const int steps = std::max(2, static_cast<int>(std::ceil(length)) + 1);
  std::vector<float> t(v.size());
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) {
      float sum = 0;
      for (int k = 0; k < steps; ++k) {
        const double d = length * (static_cast<double>(k) / (steps - 1) - 0.5);
        const auto sx = std::clamp(static_cast<std::int32_t>(std::lround(x + d * std::cos(rad))), 0, w - 1);
        const auto sy = std::clamp(static_cast<std::int32_t>(std::lround(y + d * std::sin(rad))), 0, h - 1);
        sum += v[static_cast<std::size_t>(sy * w + sx)];
      }
      t[static_cast<std::size_t>(y * w + x)] = sum / static_cast<float>(steps);
    }
  v.swap(t);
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
  std::mt19937 printRandom(s.seed + 1);
  const auto unit = [&printRandom]() { return static_cast<double>(printRandom()) / 4294967296.0; };
  if (s.spread > 0) {
    // A lone pixel's drop, to set the level at which ink wets the paper:
    // half its peak, so its dot keeps its pixel and grows about it.
    std::vector<float> drop(static_cast<std::size_t>(9 * 9));
    drop[static_cast<std::size_t>(4 * 9 + 4)] = 1;
    GaussianBlur(drop, 9, 9, s.spread);
    const float half = drop[static_cast<std::size_t>(4 * 9 + 4)] / 2;
    GaussianBlur(ink, f, f, s.spread);
    for (float& v : ink) v = v > half * static_cast<float>(1 + s.feather * (2 * unit() - 1)) ? 1.0f : 0.0f;
  }
  if (s.holes > 0)
    for (float& v : ink)
      if (v > 0 && unit() < s.holes) v = 0;
  if (s.specks > 0) {
    std::size_t dots = 0;
    for (float v : ink) dots += v > 0.5f;
    const auto count = static_cast<std::size_t>(s.specks * static_cast<double>(dots) / 4);
    for (std::size_t n = 0; n < count; ++n) ink[static_cast<std::size_t>(unit() * static_cast<double>(ink.size()))] = 1;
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
          double px = x + (sx + 0.5) / kSub - w / 2.0 - s.shiftX;
          double py = y + (sy + 0.5) / kSub - h / 2.0 - s.shiftY;
          if (s.barrel != 0) {
            // Seen through the lens: a point at the corner came from
            // `barrel` further out.
            const double r2 = (px * px + py * py) / (0.25 * (w * w + h * h));
            px *= 1 + s.barrel * r2;
            py *= 1 + s.barrel * r2;
          }
          // Page to print: turn back, then unscale, by more further down.
          const double local = scale * (1 + s.keystone * (py / h) + s.tiltX * (px / w) + s.tiltY * (py / h));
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
  if (s.motion > 0) MotionBlur(out, w, h, s.motion, s.motionAngle);
  std::mt19937 random(s.seed);
  // The paper's texture: smooth random patches.
  std::vector<float> paper;
  if (s.texture > 0) {
    paper.resize(out.size());
    for (float& v : paper) v = static_cast<float>(static_cast<double>(random()) / 4294967296.0 - 0.5);
    GaussianBlur(paper, w, h, 2.0);
  }
  const auto gauss = [&random]() {
    const double u1 = (static_cast<double>(random()) + 1.0) / 4294967297.0;
    const double u2 = (static_cast<double>(random()) + 1.0) / 4294967297.0;
    return std::sqrt(-2 * std::log(u1)) * std::cos(2 * 3.14159265358979 * u2);
  };
  const double linearBlack = std::pow(s.black / 255, s.gamma), linearWhite = std::pow(s.white / 255, s.gamma);
  page.pixels.resize(out.size());
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) {
      double light = 1 - s.lighting * x / std::max(1, w - 1);
      if (s.vignette > 0) {
        const double dx = x - w / 2.0, dy = y - h / 2.0;
        light *= 1 - s.vignette * (dx * dx + dy * dy) / (0.25 * (w * w + h * h));
      }
      const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
      const double in = std::min(1.0f, out[at]);
      double white = linearWhite;
      if (!paper.empty()) white *= 1 + 12 * s.texture * paper[at];  // the blurred field spreads about 1/12
      double v = (white * (1 - in) + linearBlack * in) * light;
      v = 255 * std::pow(std::clamp(v, 0.0, 1.0), 1 / s.gamma);
      if (s.noise > 0) v += 255 * s.noise * gauss();
      page.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
    }
  if (s.jpegQuality > 0) JpegRoundTrip(page, s.jpegQuality);
  return page;
}

}  // namespace dotsmith::testing
