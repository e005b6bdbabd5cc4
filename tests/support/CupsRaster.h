#pragma once

#include <cups/raster.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/PrintTools.h"

// The pages of a CUPS or PWG raster file, as a job leaves it, read through
// the CUPS library: each pixel told as exact black (gray 0, RGB 0 0 0, full K
// with no C, M, Y, or a set 1-bit K), exact paper, or anything else.
namespace dotsmith::testing {

struct RasterPage {
  cups_page_header2_t header{};
  // 1 black, 0 paper, 2 anything else (a gray, a colour, ink mixed with K).
  Bilevel pixels;
  // Ink plates for CMYK rasters (0 none to 255 full), else empty.
  std::vector<std::uint8_t> cyan, magenta, yellow, black;
  std::int64_t Count(std::uint8_t value) const {
    std::int64_t n = 0;
    for (const std::uint8_t v : pixels.black) n += v == value;
    return n;
  }
};

inline std::vector<RasterPage> ReadRaster(const std::string& path) {
  std::vector<RasterPage> pages;
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return pages;
  cups_raster_t* raster = cupsRasterOpen(fd, CUPS_RASTER_READ);
  RasterPage page;
  while (raster != nullptr && cupsRasterReadHeader2(raster, &page.header)) {
    const cups_page_header2_t& h = page.header;
    page.pixels = {static_cast<std::int32_t>(h.cupsWidth), static_cast<std::int32_t>(h.cupsHeight), {}};
    page.pixels.black.reserve(static_cast<std::size_t>(h.cupsWidth) * h.cupsHeight);
    std::vector<std::uint8_t> line(h.cupsBytesPerLine);
    const bool cmyk = h.cupsColorSpace == CUPS_CSPACE_CMYK && h.cupsBitsPerPixel == 32 && h.cupsColorOrder == 0;
    for (unsigned y = 0; y < h.cupsHeight; ++y) {
      if (cupsRasterReadPixels(raster, line.data(), h.cupsBytesPerLine) != h.cupsBytesPerLine) break;
      for (unsigned x = 0; x < h.cupsWidth; ++x) {
        std::uint8_t kind = 2;
        if (h.cupsBitsPerPixel == 1) {
          const bool set = (line[x / 8] >> (7 - x % 8) & 1) != 0;
          // A set bit is ink in K, light in W.
          const bool ink = h.cupsColorSpace == CUPS_CSPACE_K ? set : !set;
          kind = ink ? 1 : 0;
        } else if (h.cupsBitsPerPixel == 8 && h.cupsColorOrder == 0) {
          const std::uint8_t v = line[x];
          const bool inkSpace = h.cupsColorSpace == CUPS_CSPACE_K;
          kind = v == (inkSpace ? 255 : 0) ? 1 : v == (inkSpace ? 0 : 255) ? 0 : 2;
        } else if (h.cupsBitsPerPixel == 24 && h.cupsColorOrder == 0) {
          const std::uint8_t* p = &line[3 * x];
          kind = p[0] == 0 && p[1] == 0 && p[2] == 0 ? 1 : p[0] == 255 && p[1] == 255 && p[2] == 255 ? 0 : 2;
        } else if (cmyk) {
          const std::uint8_t* p = &line[4 * x];
          page.cyan.push_back(p[0]);
          page.magenta.push_back(p[1]);
          page.yellow.push_back(p[2]);
          page.black.push_back(p[3]);
          kind = p[3] == 255 && p[0] == 0 && p[1] == 0 && p[2] == 0 ? 1
                 : p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0 ? 0
                                                                    : 2;
        }
        page.pixels.black.push_back(kind);
      }
    }
    pages.push_back(std::move(page));
    page = RasterPage{};
  }
  if (raster != nullptr) cupsRasterClose(raster);
  ::close(fd);
  return pages;
}

// The first black pixel in reading order, or (-1, -1).
inline std::pair<std::int32_t, std::int32_t> FirstBlack(const Bilevel& picture) {
  for (std::int32_t y = 0; y < picture.height; ++y) {
    for (std::int32_t x = 0; x < picture.width; ++x) {
      if (picture.black[static_cast<std::size_t>(y) * picture.width + x] == 1) return {x, y};
    }
  }
  return {-1, -1};
}

// Pixels that differ when `expected` is laid on `raster` so that their first
// black pixels meet: every pixel of `expected` against the one under it, and
// every black or other pixel of the raster outside it. -1 when either has no
// black pixel. `at` receives where expected's corner lies on the raster.
inline std::int64_t DifferingPixels(const Bilevel& raster, const Bilevel& expected,
                                    std::pair<std::int32_t, std::int32_t>* at = nullptr) {
  const auto [rx, ry] = FirstBlack(raster);
  const auto [ex, ey] = FirstBlack(expected);
  if (rx < 0 || ex < 0) return -1;
  const std::int32_t dx = rx - ex, dy = ry - ey;
  if (at != nullptr) *at = {dx, dy};
  std::int64_t wrong = 0;
  for (std::int32_t y = 0; y < raster.height; ++y) {
    for (std::int32_t x = 0; x < raster.width; ++x) {
      const std::uint8_t got = raster.black[static_cast<std::size_t>(y) * raster.width + x];
      const std::int32_t qx = x - dx, qy = y - dy;
      const bool inside = qx >= 0 && qy >= 0 && qx < expected.width && qy < expected.height;
      const std::uint8_t want = inside ? expected.black[static_cast<std::size_t>(qy) * expected.width + qx] : 0;
      wrong += got != want;
    }
  }
  // Black of `expected` that falls off the raster.
  for (std::int32_t qy = 0; qy < expected.height; ++qy) {
    for (std::int32_t qx = 0; qx < expected.width; ++qx) {
      const std::int32_t x = qx + dx, y = qy + dy;
      if (x >= 0 && y >= 0 && x < raster.width && y < raster.height) continue;
      wrong += expected.black[static_cast<std::size_t>(qy) * expected.width + qx] != 0;
    }
  }
  return wrong;
}

}  // namespace dotsmith::testing
