#include "scan/SmoothedRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dotsmith::scan {
namespace {

// Small pages: one pixel; narrower and shorter than the widest filters; of a
// full white (the largest sums); of levels that change from pixel to pixel.
std::vector<GrayImage> Pages() {
  struct Shape {
    std::int32_t width, height;
    bool white;
  };
  std::vector<GrayImage> pages;
  std::uint32_t state = 12345;
  for (const Shape shape : {Shape{1, 1, false}, Shape{3, 21, false}, Shape{37, 29, false}, Shape{40, 18, true}}) {
    GrayImage& page = pages.emplace_back();
    page.width = shape.width;
    page.height = shape.height;
    for (std::int32_t i = 0; i < shape.width * shape.height; ++i) {
      state = state * 1664525u + 1013904223u;
      page.pixels.push_back(shape.white ? 255 : static_cast<std::uint8_t>(state >> 24));
    }
  }
  return pages;
}

using Expected = std::function<std::uint8_t(std::int32_t x, std::int32_t y)>;

// Rows asked for in order, every other one, by jumps longer than the
// filters, back up the page and the same row twice, from a fresh `rows`
// each; then the whole page as one box, and a box from inside it to its far
// edges: every pixel is the filter's own.
template <class Rows, class Make>
void ExpectEveryRowAndBox(const GrayImage& page, const Make& make, const Expected& expected, const std::string& what) {
  const std::vector<std::vector<std::int32_t>> orders = {
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 2, 4, 6, 8, 10}, {0, 7, 17, 3, 3, 9, 8, 20, 1}};
  const auto where = [&](std::int32_t x, std::int32_t y) {
    return what + " on " + std::to_string(page.width) + "x" + std::to_string(page.height) + " at " + std::to_string(x) +
           "," + std::to_string(y);
  };
  for (const auto& asked : orders) {
    Rows rows = make();
    for (const std::int32_t wanted : asked) {
      const std::int32_t y = std::min(wanted, page.height - 1);
      const std::uint8_t* row = rows.Row(y);
      for (std::int32_t x = 0; x < page.width; ++x) ASSERT_EQ(row[x], expected(x, y)) << where(x, y);
    }
  }
  const Rows rows = make();
  for (const bool inside : {false, true}) {
    const std::int32_t x0 = inside ? page.width / 3 : 0, y0 = inside ? page.height / 3 : 0;
    std::vector<std::uint8_t> box;
    rows.Box(x0, y0, page.width - x0, page.height - y0, box);
    for (std::int32_t y = y0; y < page.height; ++y)
      for (std::int32_t x = x0; x < page.width; ++x)
        ASSERT_EQ(box[static_cast<std::size_t>((y - y0) * (page.width - x0) + x - x0)], expected(x, y))
            << "box " << where(x, y);
  }
}

std::uint8_t Clamped(const GrayImage& page, std::int32_t x, std::int32_t y) {
  return page.At(std::clamp(x, 0, page.width - 1), std::clamp(y, 0, page.height - 1));
}

// The box mean by its definition: the rounded mean of the side x side
// pixels about each, the edges repeated beyond the page.
TEST(SmoothedRowsTest, BoxMeansAreTheMeansOfThePixelsAboutEachHoweverTheRowsAreAskedFor) {
  for (const GrayImage& page : Pages()) {
    for (const std::int32_t side : {1, 3, 5, 7, 17}) {
      const std::int32_t r = side / 2, area = side * side;
      const Expected mean = [&](std::int32_t x, std::int32_t y) {
        int sum = 0;
        for (std::int32_t dy = -r; dy <= r; ++dy)
          for (std::int32_t dx = -r; dx <= r; ++dx) sum += Clamped(page, x + dx, y + dy);
        return static_cast<std::uint8_t>((sum + area / 2) / area);
      };
      ExpectEveryRowAndBox<RowSource>(
          page, [&] { return RowSource(page, side); }, mean, "side " + std::to_string(side));
    }
  }
}

// The Gaussian by its definition: the binomial taps of `order` each way over
// the page's levels, rounded, at every order (in 32-bit sums to order 12,
// in 64 beyond), in levels as stored and through a table.
TEST(SmoothedRowsTest, GaussianRowsAreTheBinomialFilterOfThePageHoweverTheRowsAreAskedFor) {
  std::array<std::uint8_t, 256> identity{}, squared{};
  for (int v = 0; v < 256; ++v) {
    identity[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(v);
    squared[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(v * v / 255);
  }
  for (const GrayImage& page : Pages()) {
    for (const auto* levels : {&identity, &squared}) {
      for (const std::int32_t order : {0, 2, 4, 8, 12, 14, 16}) {
        std::vector<std::uint64_t> taps(1, 1);
        for (std::int32_t k = 0; k < order; ++k) {
          std::vector<std::uint64_t> next(taps.size() + 1, 0);
          for (std::size_t i = 0; i < taps.size(); ++i) {
            next[i] += taps[i];
            next[i + 1] += taps[i];
          }
          taps.swap(next);
        }
        const std::int32_t r = order / 2;
        const Expected gaussian = [&](std::int32_t x, std::int32_t y) {
          std::uint64_t sum = std::uint64_t{1} << (2 * order) >> 1;
          for (std::int32_t dy = -r; dy <= r; ++dy)
            for (std::int32_t dx = -r; dx <= r; ++dx)
              sum += taps[static_cast<std::size_t>(dy + r)] * taps[static_cast<std::size_t>(dx + r)] *
                     (*levels)[Clamped(page, x + dx, y + dy)];
          return static_cast<std::uint8_t>(sum >> (2 * order));
        };
        ExpectEveryRowAndBox<GaussianRows>(
            page, [&] { return GaussianRows(page, order, *levels); }, gaussian, "order " + std::to_string(order));
      }
    }
  }
}

}  // namespace
}  // namespace dotsmith::scan
