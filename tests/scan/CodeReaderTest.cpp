#include "scan/CodeReader.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace dotsmith
