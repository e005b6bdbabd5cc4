#include "scan/CodeReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "tests/scan/PrintAndScan.h"
#include "tests/support/PatternFixtures.h"

namespace dotsmith {
namespace {

struct Layout {
  std::int32_t resolution = 600;
  std::int32_t dotSize = 2;
  std::int32_t keyDot = 2;
  std::int32_t infoDot = 2;
  std::int32_t count = 8;
};

CellValues RandomCells(std::mt19937& random) {
  CellDigits digits{};
  for (auto& d : digits) d = static_cast<std::int32_t>(random() % 4);
  return BuildCellValues(digits, 0);
}

CellValues WithChecksum(CellValues cells) {
  CellDigits digits{};
  for (int k = 0; k < kCellCount; ++k) digits[static_cast<std::size_t>(k)] = cells[static_cast<std::size_t>(k)] >> 1;
  return BuildCellValues(digits, ComputeChecksum(cells));
}

PatternImage Draw(const Layout& l, const CellValues& cells) {
  PatternSettings s = testing::PlainSettings(l.resolution, l.count);
  s.dotSize = l.dotSize;
  s.keyDotOffset = l.keyDot;
  s.infoDotOffset = l.infoDot;
  s.cellValues = cells;
  return RenderPattern(s, nullptr);
}

std::string Describe(const ReadOutcome& o) {
  if (o.codes.empty()) return "failure " + std::to_string(static_cast<int>(o.failure)) + ": " + o.detail;
  return FormatCodeString(o.codes[0].cells) + " tiles " + std::to_string(o.codes[0].tiles);
}

TEST(CodeReaderSweep, DISABLED_Explore) {
  std::mt19937 random(11);
  const int resolutions[] = {300, 400, 500, 550, 600, 720, 800, 1000, 1200};
  int total = 0, read = 0, wrong = 0;
  for (int r : resolutions) {
    const int h = static_cast<int>(TileGeometryOf(r).halfPitch);
    for (int size : {1, 2})
      for (int k : {1, (h + 1) / 2, h})
        for (int d : {1, std::max(1, h / 2)}) {
          Layout l{r, size, k, d, std::max(4, 400 / static_cast<int>(TileGeometryOf(r).tileSide))};
          const CellValues cells = WithChecksum(RandomCells(random));
          const GrayImage page = testing::PageOf(Draw(l, cells), r);
          const ReadOutcome o = ReadCode(page);
          ++total;
          const bool ok = !o.codes.empty() && o.codes[0].cells == cells;
          if (ok) ++read;
          if (!o.codes.empty() && o.codes[0].cells != cells) ++wrong;
          if (!ok)
            std::fprintf(stderr, "R%d S%d K%d D%d: %s (want %s)\n", r, size, k, d, Describe(o).c_str(),
                         FormatCodeString(cells).c_str());
        }
  }
  std::fprintf(stderr, "native: %d of %d read, %d wrong\n", read, total, wrong);
}

struct Tally {
  int total = 0, read = 0, wrong = 0;
};

void Sweep(const char* name, int harsh, int cases, std::uint32_t seed) {
  std::mt19937 random(seed);
  const auto uniform = [&random](double lo, double hi) {
    return lo + (hi - lo) * static_cast<double>(random()) / 4294967296.0;
  };
  Tally t;
  for (int n = 0; n < cases; ++n) {
    const int prints[] = {500, 600, 800, 1200};
    const int r = prints[random() % 4];
    const double pageDpi = (random() % 2) ? 600 : 1200;
    const int h = static_cast<int>(TileGeometryOf(r).halfPitch);
    Layout l;
    l.resolution = r;
    l.dotSize = (r <= 600 || pageDpi >= 1200) ? 1 + static_cast<int>(random() % 2) : 2;
    // Harsh cases keep dots of at least two pixels of the page.
    if (harsh && l.dotSize * pageDpi / r < 2) {
      --n;
      continue;
    }
    l.keyDot = 1 + static_cast<int>(random() % static_cast<unsigned>(h));
    l.infoDot = 1 + static_cast<int>(random() % static_cast<unsigned>(std::max(1, h / 2)));
    const double side = 0.08 * pageDpi;  // a tile on the page
    l.count = std::max(3, static_cast<int>(420 / side));
    const CellValues cells = WithChecksum(RandomCells(random));
    testing::ScanSettings s;
    s.pageDpi = pageDpi;
    s.angle = uniform(0, 360);
    s.scaleError = uniform(-0.03, 0.03);
    s.shiftX = uniform(0, 1);
    s.shiftY = uniform(0, 1);
    s.blur = uniform(0.3, 0.7);
    s.noise = uniform(0, 0.04);
    s.gain = uniform(0, 0.4);
    s.lighting = uniform(0, 0.3);
    s.seed = static_cast<std::uint32_t>(random());
    if (harsh == 1) s.blur = 1.3;
    if (harsh == 2) s.noise = 0.3;
    if (harsh == 3) s.jpegQuality = 50;
    const GrayImage page = testing::ScanOf(Draw(l, cells), r, s);
    const ReadOutcome o = ReadCode(page);
    ++t.total;
    const bool ok = !o.codes.empty() && o.codes[0].cells == cells;
    if (ok) ++t.read;
    if (!o.codes.empty() && o.codes[0].cells != cells) ++t.wrong;
    if (!ok)
      std::fprintf(stderr, "%s R%d S%d K%d D%d page %g angle %.0f: %s\n", name, r, l.dotSize, l.keyDot, l.infoDot,
                   pageDpi, s.angle, Describe(o).c_str());
  }
  std::fprintf(stderr, "%s: %d of %d read, %d wrong\n", name, t.read, t.total, t.wrong);
}

TEST(CodeReaderSweep, DISABLED_Scans) {
  Sweep("moderate", 0, 60, 1);
  Sweep("blur", 1, 30, 2);
  Sweep("noise", 2, 30, 3);
  Sweep("jpeg", 3, 30, 4);
}

}  // namespace
}  // namespace dotsmith

namespace dotsmith {
namespace {

// An A4 page at 600 dpi holding one patch; run by hand for the time it takes.
TEST(CodeReaderSweep, DISABLED_A4Page) {
  std::mt19937 random(5);
  const CellValues cells = WithChecksum(RandomCells(random));
  Layout l;
  l.count = 16;
  const PatternImage patch = Draw(l, cells);
  GrayImage page;
  page.width = 4960;
  page.height = 7016;
  page.dpi = 600;
  page.pixels.assign(static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height), 250);
  for (std::int32_t y = 0; y < patch.Side(); ++y)
    for (std::int32_t x = 0; x < patch.Side(); ++x)
      if (patch.IsBlack(x, y))
        page.pixels[static_cast<std::size_t>(y + 3000) * 4960u + static_cast<std::size_t>(x + 2000)] = 10;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const ReadOutcome o = ReadCode(page);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "A4 page: %.3f s, %s\n", s, Describe(o).c_str());
    EXPECT_FALSE(o.codes.empty());
  }
}

}  // namespace
}  // namespace dotsmith
