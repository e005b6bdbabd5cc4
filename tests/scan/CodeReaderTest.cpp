#include "scan/CodeReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "code/TileLayout.h"
#include "render/CodeNumberText.h"
#include "scan/DotFinder.h"
#include "scan/ImageFile.h"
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
  bool frame = false;
  bool number = false;
};

// Sixteen random cell values whose last cell is the checksum of the others.
CellValues RandomCode(std::mt19937& random) {
  CellDigits digits{};
  for (auto& d : digits) d = static_cast<std::int32_t>(random() % 4);
  CellValues cells = BuildCellValues(digits, 0);
  return BuildCellValues(digits, ComputeChecksum(cells));
}

PatternImage Draw(const Layout& l, const CellValues& cells) {
  PatternSettings s = testing::PlainSettings(l.resolution, l.count);
  s.dotSize = l.dotSize;
  s.keyDotOffset = l.keyDot;
  s.infoDotOffset = l.infoDot;
  s.cellValues = cells;
  s.drawFrame = l.frame;
  s.drawCodeNumber = l.number;
  s.codeString = FormatCodeString(cells);
  return RenderPattern(s, &CodeNumberFont::Shared());
}

std::int32_t HalfPitch(std::int32_t resolution) {
  return static_cast<std::int32_t>(TileGeometryOf(resolution).halfPitch);
}

std::string Describe(const ReadOutcome& o) {
  char text[160];
  if (o.codes.empty()) {
    std::snprintf(text, sizeof text, "refused (%d): %s", static_cast<int>(o.failure), o.detail.c_str());
  } else {
    std::snprintf(text, sizeof text, "%s, %d tiles%s", FormatCodeString(o.codes[0].cells).c_str(), o.codes[0].tiles,
                  o.codes[0].checksumOk ? "" : ", checksum fails");
  }
  return text;
}

std::string LayoutName(std::int32_t r, std::int32_t size, std::int32_t k, std::int32_t d) {
  char text[64];
  std::snprintf(text, sizeof text, "R%d S%d K%d D%d", r, size, k, d);
  return text;
}

// Keeps the page of the case named by DOTSMITH_DUMP as dump.pgm in the
// current folder, to look at a case that does not read.
void KeepIfAsked(const GrayImage& page, const std::string& name) {
  const char* dump = std::getenv("DOTSMITH_DUMP");
  if (dump == nullptr || name != dump) return;
  if (FILE* f = std::fopen("dump.pgm", "wb")) {
    std::fprintf(f, "P5 %d %d 255\n", page.width, page.height);
    std::fwrite(page.pixels.data(), 1, page.pixels.size(), f);
    std::fclose(f);
  }
}

// How a set of readings went: read right, refused, or read wrong.
struct Tally {
  int total = 0, read = 0, wrong = 0;
  int wrongChecksumOk = 0;  // wrong readings whose checksum held
  void Add(const ReadOutcome& o, const CellValues& cells, const std::string& name) {
    ++total;
    if (o.codes.empty()) {
      std::fprintf(stderr, "  not read: %s: %s\n", name.c_str(), Describe(o).c_str());
      return;
    }
    if (o.codes[0].cells == cells) {
      ++read;
    } else {
      ++wrong;
      if (o.codes[0].checksumOk) ++wrongChecksumOk;
      ADD_FAILURE() << name << ": read " << Describe(o) << " for " << FormatCodeString(cells);
    }
  }
  double Rate() const { return total ? static_cast<double>(read) / total : 0; }
};

// Black shapes on white, each one spot however its rows meet: arms that
// join further down (a J whose right arm starts a row above its left, a U,
// a W, a U round a dot) and one that parts (an n). Every pixel holds one
// pixel of ink, so a spot's mass is its area and its centre the mean of
// its pixels' centres. The spots come in the order of their first pixels,
// row by row: the J by its right arm, and the dot in the last U after it,
// though the dot is complete rows before the U is.
TEST(DotFinder, FindsShapesOfTouchingRowsAsOneSpotEachInTheOrderOfTheirFirstPixels) {
  const char* rows[] = {
      "................................................", "....#..#...###....#.#.#.....#...#...............",
      "..#.#......#.#....#.#.#.....#.#.#...............", "..###......#.#....#####.....#...#...............",
      "............................#####...............", "................................................",
  };
  GrayImage page;
  page.width = 48;
  page.height = 6;
  for (const char* row : rows)
    for (std::int32_t x = 0; x < page.width; ++x) page.pixels.push_back(row[x] == '#' ? 0 : 255);
  const struct {
    double x, y;
    std::int32_t area;
  } expected[] = {
      {22.0 / 6, 17.0 / 6, 6},     {7.5, 1.5, 1},  {87.5 / 7, 16.5 / 7, 7}, {225.5 / 11, 29.5 / 11, 11},
      {335.5 / 11, 37.5 / 11, 11}, {30.5, 2.5, 1},
  };
  const scan::SpotField field = scan::FindSpots(page, {});
  ASSERT_EQ(field.spots.size(), std::size(expected));
  for (std::size_t n = 0; n < field.spots.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(field.spots[n].x, expected[n].x);
    EXPECT_EQ(field.spots[n].y, expected[n].y);
    EXPECT_EQ(field.spots[n].area, expected[n].area);
    EXPECT_EQ(field.spots[n].mass, expected[n].area);
  }
}

// Dotsmith's own images, read at their own resolution: every resolution,
// both dot sizes, the key-dot offset from 1 to H and the information-dot
// offset from 1 to H / 2.
TEST(CodeReader, ReadsItsOwnImagesOfEveryLayout) {
  std::mt19937 random(11);
  Tally tally;
  for (std::int32_t r : {300, 400, 500, 550, 600, 720, 800, 1000, 1200}) {
    const std::int32_t h = HalfPitch(r);
    for (std::int32_t size : {1, 2})
      for (std::int32_t k : {1, (h + 1) / 2, h})
        for (std::int32_t d : {1, std::max(1, h / 2)}) {
          Layout l{r, size, k, d, std::max(4, 400 / (r * 40 / 500))};
          const CellValues cells = RandomCode(random);
          const std::string name = LayoutName(r, size, k, d);
          const GrayImage page = testing::PageOf(Draw(l, cells), r);
          KeepIfAsked(page, name);
          const ReadOutcome o = ReadCode(page);
          tally.Add(o, cells, name);
          if (!o.codes.empty()) {
            EXPECT_TRUE(o.codes[0].checksumOk) << name;
            EXPECT_GE(o.codes[0].tiles, l.count * l.count / 2) << name;
          }
        }
  }
  std::fprintf(stderr, "own images: %d of %d read, %d wrong\n", tally.read, tally.total, tally.wrong);
  EXPECT_EQ(tally.wrong, 0);
  EXPECT_GE(tally.read, tally.total * 9 / 10);
}

TEST(CodeReader, ReadsThroughTheFrameAndTheCodeNumber) {
  std::mt19937 random(3);
  for (std::int32_t r : {500, 600, 1200}) {
    Layout l;
    l.resolution = r;
    l.count = r == 1200 ? 5 : 8;
    l.frame = l.number = true;
    const CellValues cells = RandomCode(random);
    const ReadOutcome o = ReadCode(testing::PageOf(Draw(l, cells), r));
    ASSERT_FALSE(o.codes.empty()) << r << ": " << Describe(o);
    EXPECT_EQ(o.codes[0].cells, cells) << r;
  }
}

struct ScanCase {
  std::int32_t resolution, dotSize, keyDot, infoDot;
  double pageDpi, angle;
};

// Runs a table of scans of random codes with the same spoiling and the
// geometry of each case (scale off by up to 3 %, any sub-pixel placement).
Tally ReadScans(const std::vector<ScanCase>& cases, testing::ScanSettings spoil, std::uint32_t seed) {
  std::mt19937 random(seed);
  Tally tally;
  for (const ScanCase& c : cases) {
    Layout l{c.resolution, c.dotSize, c.keyDot, c.infoDot, 0};
    l.count = std::max(3, static_cast<std::int32_t>(420 / (0.08 * c.pageDpi)));
    const CellValues cells = RandomCode(random);
    testing::ScanSettings s = spoil;
    s.pageDpi = c.pageDpi;
    s.angle = c.angle;
    s.scaleError = (static_cast<double>(random() % 61) - 30) / 1000;
    s.shiftX = static_cast<double>(random() % 100) / 100;
    s.shiftY = static_cast<double>(random() % 100) / 100;
    s.seed = static_cast<std::uint32_t>(random());
    char name[96];
    std::snprintf(name, sizeof name, "%s at %d dpi, %d deg",
                  LayoutName(c.resolution, c.dotSize, c.keyDot, c.infoDot).c_str(), static_cast<int>(c.pageDpi),
                  static_cast<int>(c.angle));
    const GrayImage page = testing::ScanOf(Draw(l, cells), c.resolution, s);
    KeepIfAsked(page, name);
    tally.Add(ReadCode(page), cells, name);
  }
  return tally;
}

// Prints at 500-1200 dpi scanned at 600 or 1200 dpi, at right angles and
// in between.
const std::vector<ScanCase>& Scans() {
  static const std::vector<ScanCase> cases = {
      {500, 2, 2, 2, 600, 0},   {500, 2, 5, 1, 600, 90},    {500, 1, 3, 2, 1200, 180},  {500, 2, 1, 2, 1200, 270},
      {600, 2, 6, 3, 600, 33},  {600, 2, 1, 1, 600, 147},   {600, 1, 3, 2, 1200, 201},  {600, 2, 4, 3, 1200, 318},
      {800, 2, 4, 2, 600, 12},  {800, 2, 8, 4, 600, 260},   {800, 1, 2, 4, 1200, 75},   {800, 2, 1, 1, 1200, 111},
      {1200, 2, 6, 3, 600, 45}, {1200, 2, 12, 6, 600, 230}, {1200, 1, 1, 6, 1200, 166}, {1200, 2, 9, 2, 1200, 299},
      {550, 2, 3, 2, 600, 350}, {720, 2, 4, 3, 600, 200},   {1000, 2, 5, 5, 1200, 5},   {1000, 1, 10, 3, 1200, 95},
  };
  return cases;
}

testing::ScanSettings Moderate() {
  testing::ScanSettings s;
  s.blur = 0.6;
  s.noise = 0.03;
  s.gain = 0.3;
  s.lighting = 0.3;
  return s;
}

TEST(CodeReader, ReadsEveryModerateScan) {
  const Tally t = ReadScans(Scans(), Moderate(), 21);
  EXPECT_EQ(t.read, t.total);
  EXPECT_EQ(t.wrong, 0);
}

TEST(CodeReader, ReadsModerateScansSavedAsJpeg) {
  testing::ScanSettings s = Moderate();
  s.jpegQuality = 85;
  const Tally t = ReadScans(Scans(), s, 22);
  EXPECT_EQ(t.read, t.total);
  EXPECT_EQ(t.wrong, 0);
}

// A photo: no stated resolution, and a scale that changes across the view
// as the camera looks at the print from an angle.
TEST(CodeReader, ReadsAPhotoSeenAtAnAngle) {
  const std::vector<ScanCase> photos = {
      {600, 2, 3, 2, 600, 20}, {600, 2, 6, 3, 900, 135}, {1200, 2, 6, 4, 800, 250}, {500, 2, 2, 2, 700, 310}};
  testing::ScanSettings s = Moderate();
  s.keystone = 0.08;
  s.statesDpi = false;
  const Tally t = ReadScans(photos, s, 23);
  EXPECT_EQ(t.read, t.total);
}

// Dotsmith's own images at their own resolution, saved as a JPEG or blurred
// by another program: pixel for pixel, black on white, no margin, so that
// every tile meets the same JPEG blocks. A code of all-zero digits repeats
// the same few directions, and each tile the same ringing of its blocks.
TEST(CodeReader, ReadsItsOwnImagesSavedAsJpegOrBlurred) {
  const struct {
    std::int32_t resolution;
    bool zero;  // all-zero digits, else a random code
    int jpeg;
    double blur;
  } cases[] = {
      {500, true, 50, 0},  {600, true, 50, 0},  {500, false, 50, 0},
      {400, false, 50, 0}, {500, true, 0, 0.8}, {600, false, 0, 0.8},
  };
  std::mt19937 random(25);
  for (const auto& c : cases) {
    CellValues cells = RandomCode(random);
    if (c.zero) cells = BuildCellValues(CellDigits{}, ComputeChecksum(BuildCellValues(CellDigits{}, 0)));
    Layout l;
    l.resolution = c.resolution;
    l.count = 16;
    testing::ScanSettings s;
    s.pageDpi = c.resolution;
    s.shiftX = s.shiftY = 0;
    s.margin = 0;
    s.black = 0;
    s.white = 255;
    s.jpegQuality = c.jpeg;
    s.blur = c.blur;
    const std::string name = LayoutName(c.resolution, 2, 2, 2) + (c.zero ? " zero" : "") + (c.jpeg ? " JPEG" : " blur");
    const ReadOutcome o = ReadCode(testing::ScanOf(Draw(l, cells), c.resolution, s));
    ASSERT_FALSE(o.codes.empty()) << name << ": " << Describe(o);
    EXPECT_EQ(o.codes[0].cells, cells) << name;
  }
}

// An image resampled after it was made keeps the resolution its original
// stated, so the pitch is not where that resolution puts it.
TEST(CodeReader, ReadsAResampledImageThatKeepsItsStatedResolution) {
  std::mt19937 random(24);
  for (const double scale : {1.15, 1.2, 1.3}) {
    const CellValues cells = RandomCode(random);
    testing::ScanSettings s = Moderate();
    s.pageDpi = 500;
    s.scaleError = scale - 1;
    Layout l;
    l.resolution = 500;
    const ReadOutcome o = ReadCode(testing::ScanOf(Draw(l, cells), 500, s));
    ASSERT_FALSE(o.codes.empty()) << scale << ": " << Describe(o);
    EXPECT_EQ(o.codes[0].cells, cells) << scale;
  }
}

// The harsh cases keep dots of at least two page pixels: below that, heavy
// blur or noise leaves nothing of a dot to find.
const std::vector<ScanCase>& HarshScans() {
  static const std::vector<ScanCase> cases = {
      {500, 2, 2, 2, 600, 0},   {500, 2, 5, 1, 600, 90},   {500, 1, 3, 2, 1200, 180}, {500, 2, 1, 2, 1200, 270},
      {600, 2, 6, 3, 600, 33},  {600, 2, 1, 1, 600, 147},  {600, 1, 3, 2, 1200, 201}, {600, 2, 4, 3, 1200, 318},
      {800, 2, 4, 2, 1200, 12}, {800, 2, 8, 4, 1200, 260}, {1200, 2, 6, 3, 1200, 45}, {1200, 2, 12, 6, 1200, 230},
      {1000, 2, 5, 5, 1200, 5}, {550, 2, 3, 2, 600, 350},  {500, 2, 4, 2, 1200, 123}, {600, 2, 3, 2, 600, 300},
  };
  return cases;
}

TEST(CodeReader, ReadsMostHarshScansAndNeverWrongly) {
  struct Harsh {
    const char* name;
    double blur, noise;
    int jpeg;
  };
  const Harsh kinds[] = {{"blur 1.3 px", 1.3, 0.02, 0}, {"noise 0.3", 0.5, 0.3, 0}, {"JPEG quality 50", 0.6, 0.03, 50}};
  Tally all;
  std::uint32_t seed = 31;
  for (const Harsh& h : kinds) {
    testing::ScanSettings s = Moderate();
    s.blur = h.blur;
    s.noise = h.noise;
    s.jpegQuality = h.jpeg;
    const Tally t = ReadScans(HarshScans(), s, seed++);
    std::fprintf(stderr, "%s: %d of %d read, %d wrong\n", h.name, t.read, t.total, t.wrong);
    all.read += t.read;
    all.total += t.total;
    all.wrong += t.wrong;
  }
  EXPECT_EQ(all.wrong, 0);
  EXPECT_GE(all.Rate(), 0.8);
}

// Any 4 x 4 window of grid points holds one key dot: a view of one and a
// half tiles across, wherever it falls on the pattern, is enough.
TEST(CodeReader, ReadsAViewOfOneAndAHalfTiles) {
  std::mt19937 random(41);
  Tally tally;
  for (int n = 0; n < 8; ++n) {
    const CellValues cells = RandomCode(random);
    testing::ScanSettings s;
    s.blur = 0.5;
    s.angle = 90.0 * n + 7 * n;
    s.cropX = s.cropY = 1.5 / 6;  // of a pattern six tiles across
    s.shiftX = static_cast<double>(random() % 48);
    s.shiftY = static_cast<double>(random() % 48);
    Layout l;
    l.count = 6;
    const GrayImage page = testing::ScanOf(Draw(l, cells), 600, s);
    const std::string name = "view at " + std::to_string(static_cast<int>(s.angle)) + " deg";
    KeepIfAsked(page, name);
    tally.Add(ReadCode(page), cells, name);
  }
  EXPECT_EQ(tally.read, tally.total);
}

// A sheet: patches of different codes with white between them and a label
// under each, read in rows from the top-left.
TEST(CodeReader, ReadsEveryCodeOfASheetInReadingOrder) {
  std::mt19937 random(51);
  constexpr std::int32_t kPatch = 8 * 48, kGap = 120;
  GrayImage sheet;
  sheet.width = 2 * kPatch + 3 * kGap;
  sheet.height = 2 * kPatch + 3 * kGap;
  sheet.dpi = 600;
  sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height), 255);
  std::vector<CellValues> codes;
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 2; ++column) {
      codes.push_back(RandomCode(random));
      const PatternImage patch = Draw(Layout{}, codes.back());
      const std::int32_t x0 = kGap + column * (kPatch + kGap), y0 = kGap + row * (kPatch + kGap);
      for (std::int32_t y = 0; y < kPatch; ++y)
        for (std::int32_t x = 0; x < kPatch; ++x)
          if (patch.IsBlack(x, y))
            sheet.pixels[static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(sheet.width) +
                         static_cast<std::size_t>(x0 + x)] = 0;
      // The label: a line of letter-sized strokes under the patch.
      for (std::int32_t letter = 0; letter < 12; ++letter)
        for (std::int32_t y = y0 + kPatch + 30; y < y0 + kPatch + 60; ++y)
          for (std::int32_t x = x0 + letter * 24; x < x0 + letter * 24 + 5; ++x)
            sheet.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(sheet.width) +
                         static_cast<std::size_t>(x)] = 0;
    }
  const ReadOutcome all = ReadAllCodes(sheet);
  ASSERT_EQ(all.codes.size(), codes.size()) << Describe(all);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    EXPECT_EQ(all.codes[i].cells, codes[i]) << i;
    const double cx = kGap + static_cast<double>(i % 2) * (kPatch + kGap) + kPatch / 2.0;
    const double cy = kGap + static_cast<double>(i / 2) * (kPatch + kGap) + kPatch / 2.0;
    EXPECT_NEAR(all.codes[i].centreX, cx, kPatch / 4.0) << i;
    EXPECT_NEAR(all.codes[i].centreY, cy, kPatch / 4.0) << i;
  }
  // One code of the sheet, whichever is best supported.
  const ReadOutcome one = ReadCode(sheet);
  ASSERT_EQ(one.codes.size(), 1u);
  EXPECT_NE(std::find(codes.begin(), codes.end(), one.codes[0].cells), codes.end());
}

TEST(CodeReader, AsksForAFinerScanOfDotsSmallerThanItsPixels) {
  std::mt19937 random(61);
  for (std::int32_t d : {1, 3, 6}) {
    Layout l{1200, 1, 6, d, 5};
    testing::ScanSettings s;
    s.pageDpi = 600;
    s.blur = 0.3;
    const ReadOutcome o = ReadCode(testing::ScanOf(Draw(l, RandomCode(random)), 1200, s));
    EXPECT_TRUE(o.codes.empty()) << Describe(o);
    EXPECT_EQ(o.failure, ReadFailure::kTooFine) << Describe(o);
  }
  // The same print scanned at 1200 dpi shows its dots.
  Layout l{1200, 1, 6, 3, 5};
  const CellValues cells = RandomCode(random);
  testing::ScanSettings s;
  s.pageDpi = 1200;
  s.blur = 0.5;
  const ReadOutcome o = ReadCode(testing::ScanOf(Draw(l, cells), 1200, s));
  ASSERT_FALSE(o.codes.empty()) << Describe(o);
  EXPECT_EQ(o.codes[0].cells, cells);
}

// One capture of the wrong-code sweep by its exact draw, as the sweep prints
// it for DOTSMITH_DUMP.
struct DrawnCapture {
  const char* code;
  Layout layout;
  double pageDpi, angle, scaleError, shiftX, shiftY, gain, blur, noise, lighting;
  int jpeg;
  std::uint32_t seed;
  double crop = 1;   // the part of the print seen: below 1, a small view
  double gamma = 1;  // stored in linear light, as the sweeps drew captures before they were gamma-encoded
  double spread = 0, feather = 0, texture = 0;  // an inkjet print on plain paper
  // A view at a slant or through a lens, which states no resolution.
  double tiltX = 0, tiltY = 0, barrel = 0;
  bool statesDpi = true;
  double specks = 0, holes = 0;  // a laser print's toner specks and holes
};

// Prints a drawn capture as the DrawnCapture that gives it again.
void PrintDraw(const std::string& name, const CellValues& cells, const Layout& l, const testing::ScanSettings& s) {
  std::fprintf(
      stderr,
      "%s:\n  {\"%s\", {%d, %d, %d, %d, %d}, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g, %d, "
      "%uu, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g, %s, %.17g, %.17g}\n",
      name.c_str(), FormatCodeString(cells).c_str(), l.resolution, l.dotSize, l.keyDot, l.infoDot, l.count, s.pageDpi,
      s.angle, s.scaleError, s.shiftX, s.shiftY, s.gain, s.blur, s.noise, s.lighting, s.jpegQuality, s.seed, s.cropX,
      s.gamma, s.spread, s.feather, s.texture, s.tiltX, s.tiltY, s.barrel, s.statesDpi ? "true" : "false", s.specks,
      s.holes);
}

ReadOutcome ReadDrawn(const DrawnCapture& c) {
  testing::ScanSettings s;
  s.pageDpi = c.pageDpi;
  s.angle = c.angle;
  s.scaleError = c.scaleError;
  s.shiftX = c.shiftX;
  s.shiftY = c.shiftY;
  s.gain = c.gain;
  s.blur = c.blur;
  s.noise = c.noise;
  s.lighting = c.lighting;
  s.jpegQuality = c.jpeg;
  s.seed = c.seed;
  s.cropX = s.cropY = c.crop;
  s.gamma = c.gamma;
  s.spread = c.spread;
  s.feather = c.feather;
  s.texture = c.texture;
  s.tiltX = c.tiltX;
  s.tiltY = c.tiltY;
  s.barrel = c.barrel;
  s.statesDpi = c.statesDpi;
  s.specks = c.specks;
  s.holes = c.holes;
  return ReadCode(testing::ScanOf(Draw(c.layout, ParseCodeString(c.code).values), c.layout.resolution, s));
}

// A capture kept in tests/fixtures/reader/ that read as another code: it
// must read as `code`, or be refused.
void ExpectReadRightOrRefused(const char* file, const char* code) {
  const LoadedPages pages = LoadGrayPages(std::string(DOTSMITH_FIXTURES) + "/reader/" + file);
  ASSERT_EQ(pages.pages.size(), 1u) << file << ": " << pages.detail;
  const ReadOutcome o = ReadCode(pages.pages[0]);
  if (!o.codes.empty()) {
    EXPECT_EQ(FormatCodeString(o.codes[0].cells), code) << file;
  }
}

// A drawn capture that read as another code: it must read right, or be
// refused.
void ExpectDrawnReadRightOrRefused(const DrawnCapture& c) {
  const ReadOutcome o = ReadDrawn(c);
  if (!o.codes.empty()) {
    EXPECT_EQ(FormatCodeString(o.codes[0].cells), c.code) << Describe(o);
  }
}

template <std::size_t N>
void ExpectEachReadsRight(const DrawnCapture (&captures)[N]) {
  for (const DrawnCapture& c : captures) {
    const ReadOutcome o = ReadDrawn(c);
    ASSERT_EQ(o.codes.size(), 1u) << c.code << ": " << Describe(o);
    EXPECT_EQ(FormatCodeString(o.codes[0].cells), c.code);
  }
}

// Information dots far off their cell centres run together with the grid
// dots beside them, whose centres then lie off their grid points, or whose
// points look empty; every tile repeats the code, so this happens at one
// phase of the lattice throughout. That phase must not be taken for the
// tile origins': it placed the tiles one grid point off diagonally, which
// keeps every cell's parity, and read another code whose checksum held.
// On an inkjet print, whose dots grow and share their pixels, such a pair
// is no larger than one dot and a half, though it holds twice a dot's ink:
// its centre, pulled off the grid point mostly along one axis, was taken
// for the key dot's shift, though other phases' points looked as much like
// key dots' points, and the tiles were read turned a quarter.
// Each capture must read right or be refused.
TEST(CodeReader, TakesNoGridDotRunTogetherWithAnInformationDotForTheKeyDot) {
  const struct {
    DrawnCapture scan;
    bool reads;  // the reading the capture gives today
  } captures[] = {
      {{"4703-5670-0701-1636",
        {846, 2, 1, 5, 4},
        1200,
        73.068072,
        0.0208980242,
        0.0922827965,
        0.850800725,
        0.727817645,
        0.871231083,
        0.000926713692,
        0.163912648,
        87,
        466194658},
       true},
      {{"2527-5054-2343-5216",
        {1088, 2, 1, 7, 8},
        600,
        345.161066,
        0.0131845396,
        0.470865641,
        0.915401806,
        0.639167099,
        0.444692835,
        0.0216252021,
        0.134492438,
        88,
        3238053698u},
       true},
      // Faint dots under a pixel, stored gamma-encoded as a scanner stores them.
      {{"0323-1616-0321-7454",
        {871, 1, 8, 7, 8},
        600,
        68.014408,
        -0.0195746219,
        0.99166257,
        0.648846363,
        0.304005752,
        0.336660322,
        0.0391336361,
        0.0211998039,
        89,
        1044660389u,
        1,
        2.2},
       false},
      // An inkjet print.
      {{"6523-5650-6105-1210",
        {800, 2, 1, 5, 4},
        1200,
        255.11708971112967,
        -0.019096987321972847,
        0.96733062970452011,
        0.55571666732430458,
        0,
        0.70171130718663344,
        0.020037597981281578,
        0.064480257569812238,
        0,
        1985868461u,
        1,
        2.2,
        0.86515440661460163,
        0.38181370599195363,
        0.019122977207880466},
       false},
  };
  for (const auto& c : captures) {
    const ReadOutcome o = ReadDrawn(c.scan);
    EXPECT_EQ(o.codes.size(), c.reads ? 1u : 0u) << c.scan.code << ": " << Describe(o);
    if (!o.codes.empty()) {
      EXPECT_EQ(FormatCodeString(o.codes[0].cells), c.scan.code);
    }
  }
}

// Key dots that were refused, each for its own reason, and read now:
// - in a view of two tiles, one empty grid point at the region's rim
//   stood level with the tile origins' phase, every point of it empty;
// - in a small view read smoothed, the origins' few points were all empty
//   and the rule that takes that on a clean page was not asked;
// - a key dot one printer pixel off its point (a fourteenth and a twelfth
//   of a pitch), in tiles a pixel or three wider than four pitches: the
//   wider cells swelled the lattice's residual, and the own-dot radius
//   tied to it took the key dot for a grid dot;
// - the same in a small view, whose two or three key dots showed their
//   shift well clear of every other phase's, told only by the shift.
TEST(CodeReader, ReadsKeyDotsOfSmallViewsAndKeyDotsCloseToTheirPoints) {
  const DrawnCapture captures[] = {
      {"0343-7236-4705-7450",
       {350, 1, 1, 1, 5},
       600,
       112.458649,
       0.0128475876,
       1.33422868,
       2.73273627,
       0.417648665,
       0.541797929,
       0.0192389422,
       0.299879132,
       0,
       234623156,
       0.319593312},
      {"0323-3434-6727-3256",
       {1195, 2, 4, 4, 5},
       600,
       24.8477081,
       0.029087015,
       39.3914758,
       43.9541703,
       0.322839338,
       0.734806485,
       0.0424415287,
       0.158159228,
       0,
       800106950,
       0.393702954},
      {"0743-7454-2347-1212",
       {716, 2, 1, 5, 8},
       600,
       149.775595,
       0.029827068,
       0.409104997,
       0.420749252,
       0.00516309799,
       0.350583945,
       0.0306095858,
       0.0750814059,
       0,
       1767675568},
      {"2303-5434-2321-1030",
       {642, 1, 1, 1, 4},
       1200,
       220.404153,
       -0.0248389855,
       0.209507426,
       0.913254778,
       0.207875063,
       0.494117259,
       0.00323192506,
       0.233491009,
       78,
       1354276512},
      {"4327-1674-0725-5056",
       {1008, 2, 1, 1, 5},
       600,
       140.091801,
       -0.00436480994,
       37.4144659,
       14.8713407,
       0.19174245,
       0.743981387,
       0.0177274759,
       0.129814283,
       92,
       3488961666u,
       0.461363435},
  };
  ExpectEachReadsRight(captures);
}

// Office laser prints whose information dots step to a printer pixel of
// the grid dots: with the toner's gain and the scanner's blur, a diagonal
// step runs the dot into the grid dot at its cell's corner, often with the
// dot of the neighbouring cell that steps to the same corner. Such a cell
// was never read, in any tile. Two dots in one spot are parted against the
// corner's dot; more are read from the page, at the learnt step. And where
// the key dot lies close to its point among such spots, few empty points
// show its side clearly, but nearly none another. The last three are
// scanned with a blur near a pixel, the most an office scan gives, which
// leaves their grown dots under half their ink in their cores.
TEST(CodeReader, ReadsCellsWhoseDotsRanTogetherWithTheGridDots) {
  const DrawnCapture captures[] = {
      {"4365-5054-6707-1474",
       {800, 2, 8, 5, 8},
       600,
       126.550192,
       0.0201015001,
       0.372383019,
       0.970457988,
       0.337857301,
       0.780184806,
       0.0298181156,
       0.171633749,
       81,
       3582950084u,
       1,
       2.2,
       0,
       0,
       0,
       0,
       0,
       0,
       true,
       0.0494198483,
       0.0405028801},
      {"4763-3474-6145-5076",
       {720, 2, 6, 4, 8},
       600,
       318.886953,
       0.0071357954,
       0.545376914,
       0.43676629,
       0.245004134,
       0.960968744,
       0.0257971723,
       0.111331855,
       94,
       12569632u,
       1,
       2.2,
       0,
       0,
       0,
       0,
       0,
       0,
       true,
       0.020951702,
       0.00361416278},
      {"0347-7030-6747-7036",
       {1000, 2, 5, 7, 8},
       600,
       7.74241769,
       0.0204732042,
       0.301583346,
       0.0657427926,
       0.37635502,
       0.817372065,
       0.0239260806,
       0.138983439,
       75,
       2793902658u,
       1,
       2.2,
       0,
       0,
       0,
       0,
       0,
       0,
       true,
       0.0425789065,
       0.0251567606},
      {"0323-1412-4327-3656",
       {1200, 2, 9, 7, 8},
       600,
       265.469606,
       -0.0256393317,
       0.18798028,
       0.837954147,
       0.331147512,
       0.967875037,
       0.0418551423,
       0.0442629252,
       80,
       272403796u,
       1,
       2.2,
       0,
       0,
       0,
       0,
       0,
       0,
       true,
       0.0443082409,
       0.0320036401},
      {"4127-1076-2327-7276",
       {720, 2, 7, 4, 8},
       600,
       269.8197856452316,
       -0.011150559978559613,
       0.53166208090260625,
       0.071683623362332582,
       0.59230315247550602,
       0.98505553286522629,
       0.03054208270972595,
       0.26205176033545285,
       87,
       3510676258u,
       1,
       2.2000000000000002,
       0,
       0,
       0,
       0,
       0,
       0,
       true,
       0.011060542124323548,
       0.044692664605099713},
      {"4167-3432-0507-7416",
       {500, 1, 4, 3, 8},
       600,
       83.147161575034261,
       -0.027603906719014047,
       0.17141567496582866,
       0.60348341031931341,
       0.59713078299537292,
       0.97662432510405783,
       0.028526233809534462,
       0.053105356777086853,
       94,
       2541775975u,
       1,
       2.2000000000000002,
       0,
       0,
       0,
       0,
       0,
       0,
       true,
       0.028420196601655335,
       0.025584415090270343},
      {"4767-1016-4163-7030",
       {600, 2, 6, 3, 8},
       600,
       232.61461797170341,
       0.021556719699874521,
       0.84283196064643562,
       0.36889511812478304,
       0.50449729878455396,
       0.79772958122193816,
       0.03669610897311941,
       0.22968881414271891,
       83,
       3860749763u,
       1,
       2.2000000000000002,
       0,
       0,
       0,
       0,
       0,
       0,
       true,
       0.030312406213488432,
       0.0011345366132445634},
  };
  ExpectEachReadsRight(captures);
}

// A layout whose information dots touch the grid dots (H - D - S = 0): a
// diagonal dot runs into the grid dot at its cell's corner, and their spot's
// centre lies a step off the grid point along each axis. Two such spots, on
// either side of the point a key dot leaves empty, placed that point (where
// the cell's other three corners put it) two steps off, and the cell's
// centre one: the cell's dot read as a neighbouring value in every tile, and
// the code with a failing checksum. Placed by the plain grid dots about it,
// the point lies elsewhere: such a cell is not read. (Read there, the same
// cell of an inkjet print whose key phase was wrong made it read as another
// code, its checksum holding.) Also a lattice through every second grid point of an
// inkjet print, looked for when the stated resolution's pitch read nothing:
// it passes over a grid dot at nearly every step, and its cells read another
// code whose checksum held. Each must read right or be refused.
TEST(CodeReader, TakesNoCornerFromDotsRunTogetherNorALatticeOfEverySecondPoint) {
  const DrawnCapture captures[] = {
      {"4723-7636-2505-1014",
       {386, 2, 2, 1, 4},
       1200,
       79.547672281041741,
       -0.029450544454157353,
       0.150557198561728,
       0.6249009242746979,
       0.094027962593827397,
       0.82020851077977563,
       0.037461129587609325,
       0.076598268491215996,
       90,
       1486937164u,
       1,
       2.2000000000000002},
      {"6123-5236-0523-7456",
       {890, 2, 4, 6, 8},
       600,
       245.98505389876664,
       0.01500888098962605,
       0.68293647095561028,
       0.86237796070054173,
       0,
       0.38827953930012882,
       0.041230538929812613,
       0.16090950770303605,
       86,
       2736447042u,
       1,
       2.2000000000000002,
       0.72740336917340753,
       0.49857318038120862,
       0.0069450567453168332},
      {"6327-3050-2307-5212",
       {471, 2, 1, 2, 4},
       1200,
       161.55399262905121,
       -0.026273311022669076,
       0.94230252807028592,
       0.67987072584219277,
       0,
       0.83102142189163719,
       0.022390642331447455,
       0.135371497948654,
       94,
       866781719u,
       1,
       2.2000000000000002,
       0.7105187467299402,
       0.49951668418943879,
       0.018437461007852107},
  };
  for (const DrawnCapture& c : captures) ExpectDrawnReadRightOrRefused(c);
}

// A lattice through every second grid point of a code passes over a grid
// dot midway along nearly every step; a code's own lattice has an
// information dot there at half its steps at most. A code drawn with a dot
// midway along each of its horizontal steps still reads; with one along
// every step as well, it is refused.
TEST(CodeReader, TakesNoLatticeWithADotMidwayAlongNearlyEveryStep) {
  std::mt19937 random(37);
  const CellValues cells = RandomCode(random);
  Layout l;
  l.count = 4;
  const TileLayout layout = TileLayoutOf(testing::PlainSettings(l.resolution, l.count));
  for (const bool everyStep : {false, true}) {
    GrayImage page = testing::PageOf(Draw(l, cells), 600);
    const auto dotAt = [&page](std::int64_t x, std::int64_t y) {
      for (std::int64_t dy = 0; dy < 2; ++dy)
        for (std::int64_t dx = 0; dx < 2; ++dx)
          if (x + dx < page.width && y + dy < page.height)
            page.pixels[static_cast<std::size_t>((y + dy) * page.width + x + dx)] = 0;
    };
    for (std::int64_t y = 0; y < page.height; y += layout.gridPitch)
      for (std::int64_t x = 0; x < page.width; x += layout.gridPitch) {
        dotAt(x + layout.halfPitch, y);
        if (everyStep) dotAt(x, y + layout.halfPitch);
      }
    const ReadOutcome o = ReadCode(page);
    if (everyStep) {
      EXPECT_TRUE(o.codes.empty()) << Describe(o);
    } else {
      ASSERT_EQ(o.codes.size(), 1u) << Describe(o);
      EXPECT_EQ(o.codes[0].cells, cells);
    }
  }
}

// Office laser prints whose key dots stand among grid dots run together
// with the information dots beside them: several phases' points look
// empty, and their spots' centres are pulled as a key dot's is, so neither
// the empty points nor the shift told the tiles' origins. The ink on the
// page does: at a grid point run together with its neighbours the ink is
// still there, where a key dot leaves less, and more a little way up.
TEST(CodeReader, TellsTheKeyDotsByTheInkAtTheirPoints) {
  const DrawnCapture captures[] = {
      {"4505-3670-0763-5476",
       {800, 2, 2, 5, 8},
       600,
       140.8381574973464,
       0.00177279642317444,
       0.92851116694509983,
       0.89443242037668824,
       0.54926902689039703,
       0.73193782428279519,
       0.043889475171454251,
       0.015268230205401778,
       88,
       2167813133u,
       1,
       2.2000000000000002,
       0,
       0,
       0,
       0,
       0,
       0,
       true,
       0.045437263522762811,
       0.042689646244980395},
      {"4325-7274-4727-5216",
       {720, 2, 4, 4, 8},
       600,
       42.733594067394733,
       -0.0037234845338389271,
       0.13953246478922665,
       0.79380450421012938,
       0.39669066248461604,
       0.95356442863121627,
       0.020721049755811693,
       0.12639792601112276,
       80,
       388134451u,
       1,
       2.2000000000000002,
       0,
       0,
       0,
       0,
       0,
       0,
       true,
       0.0058720965869724752,
       0.042619398387614638},
      {"4547-3076-6743-5672",
       {600, 1, 5, 4, 8},
       600,
       340.86759153753519,
       0.013177276393398642,
       0.090411723824217916,
       0.16044864058494568,
       0.59283564817160372,
       0.78133845441043381,
       0.030648871019948273,
       0.20842220464255659,
       76,
       2686483169u,
       1,
       2.2000000000000002,
       0,
       0,
       0,
       0,
       0,
       0,
       true,
       0.0051295732031576341,
       0.022011144692078235},
      {"0327-3430-0523-1474",
       {800, 2, 8, 5, 8},
       600,
       342.85773891024292,
       0.0066955321189016079,
       0.78362734266556799,
       0.76139081339351833,
       0.43304412495344879,
       0.79256978249177334,
       0.027893121938686819,
       0.016414632950909436,
       82,
       2542441137u,
       1,
       2.2000000000000002,
       0,
       0,
       0,
       0,
       0,
       0,
       true,
       0.019184378988575192,
       0.038649193814489995},
  };
  ExpectEachReadsRight(captures);
}

// A print whose information dots touch the grid dots, a key dot a printer
// pixel off its point: the dots took a grid dot pulled along an axis by the
// information dots run into it for the key dot, though the key dots' own
// points, a grid point off diagonally, held far less ink than its points.
// Its cells, read from the page, then read another code whose checksum
// held. It must read right or be refused.
TEST(CodeReader, TakesNoKeyPhaseWhereAnotherPhaseHoldsLessInkAtItsPoints) {
  ExpectDrawnReadRightOrRefused({"6501-1614-6147-5234",
                                 {1046, 2, 1, 8, 4},
                                 1200,
                                 101.81909635663033,
                                 0.0094423437165096422,
                                 0.5126620065420866,
                                 0.86382904183119535,
                                 0.3255292751127854,
                                 0.86435303264297536,
                                 0.016119136533234268,
                                 0.22564751941245048,
                                 91,
                                 2277183848u,
                                 1,
                                 2.2000000000000002,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 true,
                                 0,
                                 0});
}

// Spots of dots run together that pull their grid point's centre as a key
// dot stands off it: a grid dot with the information dots of two
// neighbouring cells that step towards it, in every tile alike. Taken for
// the key dots (their points empty, or their shift), they placed the tiles a
// grid point off diagonally, and once those cells were read from the page
// every cell read alike in every tile: a code whose checksum failed. A
// side that few points showed, half a pitch off, where the information dots
// of cells stepping towards the middle of one grid step lie: a code whose
// checksum held. And laser and inkjet prints whose key phase was told by a
// shift that few of its points showed (the others' dots, run together, left
// out), or while another phase held no dot at any point: codes read wrong
// with their checksum holding or not. And prints scanned blurred by sigma
// 1.2 to 1.4 pixels, whose places of dots run together were read from the
// page, where a neighbour's dot was as dark: codes whose checksum held. Each
// must read right or be refused.
TEST(CodeReader, TakesNoKeyDotFromDotsRunTogetherNorFromFewPointsHalfAPitchOff) {
  const DrawnCapture captures[] = {
      {"4341-5636-2505-1434",
       {1000, 2, 1, 7, 4},
       1200,
       121.202511,
       0.0146106884,
       0.897142406,
       0.470459081,
       0,
       1.5,
       0.0251931441,
       0.137894616,
       0,
       2148305930u,
       1,
       2.2},
      {"6721-5630-6741-3674",
       {1084, 1, 1, 8, 8},
       600,
       138.293433,
       -0.0175919439,
       0.19990993,
       0.209881832,
       0.582247365,
       0.31528255,
       0.00834968705,
       0.0272530637,
       78,
       971376476u,
       1,
       2.2},
      {"6545-7672-4563-7454",
       {1175, 2, 2, 9, 8},
       600,
       359.34143763966858,
       -0.0047736593428999198,
       0.77452621841803193,
       0.81408262136392295,
       0.60559195128735155,
       0.91831248130183663,
       0.02282153390115127,
       0.19968189904466271,
       82,
       2353294355u,
       1,
       2.2000000000000002,
       0,
       0,
       0,
       0,
       0},
      {"0743-5654-4167-1272",
       {401, 2, 4, 2, 8},
       600,
       0.75520302169024944,
       -0.0097895669331774099,
       0.46171345864422619,
       0.40467371954582632,
       0,
       0.77055474666412915,
       0.032900167955085637,
       0.17055361366365104,
       0,
       3020764924u,
       1,
       2.2000000000000002,
       0.6443370889872313,
       0.34475271133705976,
       0.018945781651418657,
       0,
       0},
      {"6325-3456-2727-7472",
       {856, 2, 4, 6, 4},
       1200,
       17.776352651417255,
       0.015643625599332155,
       0.18385301949456334,
       0.17658662144094706,
       0.32346551242517307,
       0.49918613841291515,
       0.03329084474826232,
       0.20957726743072272,
       85,
       3406142355u,
       1,
       2.2000000000000002,
       0,
       0,
       0,
       0,
       0},
      {"6345-1430-6767-3436",
       {1076, 2, 8, 7, 8},
       600,
       142.38571800291538,
       0.01585352914407849,
       0.20472698332741857,
       0.91051347274333239,
       0.74599971523275599,
       0.82667820989154284,
       0.014723447419237347,
       0.24946552414912729,
       0,
       2956239659u,
       1,
       2.2000000000000002,
       0,
       0,
       0,
       0,
       0},
      {"4105-3054-2563-7456",
       {608, 1, 1, 4, 8},
       600,
       159.77272697724402,
       0.015539170531556012,
       0.13022490148432553,
       0.68373622605577111,
       0.6797660193988122,
       0.898098457045853,
       0.017984865966718645,
       0.17420459969434887,
       0,
       4269619700u,
       1,
       2.2000000000000002,
       0,
       0,
       0,
       0,
       0},
      {"0745-7654-4125-1414",
       {634, 1, 2, 5, 8},
       600,
       96.060891905799508,
       -0.026224541408009824,
       0.69719969434663653,
       0.37322211847640574,
       0,
       0.77636353154666715,
       0.01238013985566795,
       0.24191546542569994,
       0,
       1108645483u,
       1,
       2.2000000000000002,
       0.70217788554728033,
       0.47128786016255614,
       0.015124851388391107,
       0,
       0},
      {"6767-3672-0105-5414",
       {310, 1, 3, 2, 8},
       600,
       240.18434959463775,
       -0.020566807729192078,
       0.56488192430697381,
       0.20830008992925286,
       0.031659238098654896,
       1.4184782648924739,
       0.014538961846847089,
       0.17697015374433248,
       0,
       2805915102u,
       1,
       2.2000000000000002,
       0,
       0,
       0,
       0,
       0},
      {"6723-7234-0107-1234",
       {475, 2, 4, 2, 8},
       600,
       240.95514521934092,
       0.0063182217394933127,
       0.46087936242111027,
       0.70073311915621161,
       0.27453442109981552,
       1.1646517146844417,
       0.03055398954311386,
       0.15131192584522069,
       0,
       1450798512u,
       1,
       2.2000000000000002,
       0,
       0,
       0,
       0,
       0},
      {"6707-5252-6323-1412",
       {598, 2, 5, 3, 8},
       600,
       269.49849187396467,
       -0.0052590759610757244,
       0.50905701098963618,
       0.3707990285474807,
       0.35017229046206921,
       1.3135426199994982,
       0.037302034336607906,
       0.042327620973810549,
       88,
       3364645047u,
       1,
       2.2000000000000002,
       0,
       0,
       0,
       0,
       0},
      // An inkjet print of key dots a sixteenth of a pitch off, whose
      // merged dots left most points without a clear side: taken from the
      // few that showed one, the side read another code, checksum holding.
      {"2107-5252-2565-1616",
       {404, 1, 1, 3, 8},
       600,
       52.270476222038269,
       -0.017662515188567339,
       0.34148410381749272,
       0.83059959765523672,
       0,
       0.79737269226461649,
       0.035199344391003251,
       0.24582388421986251,
       93,
       3219889406u,
       1,
       2.2000000000000002,
       0.678265870269388,
       0.49859450832009317,
       0.0033426966844126581,
       0,
       0,
       0,
       true,
       0,
       0},
      // A laser print of the same kind, K 2 at R 1000: read right only by
      // that side taken from few points.
      {"6541-7630-0741-1030",
       {1000, 2, 2, 7, 8},
       600,
       25.4466747,
       -0.0189010218,
       0.354934648,
       0.84426,
       0.371926464,
       0.912089831,
       0.0324778936,
       0.216734458,
       85,
       2659082810u,
       1,
       2.2,
       0,
       0,
       0,
       0,
       0,
       0,
       true,
       0.0173684709,
       0.0189557932},
  };
  for (const DrawnCapture& c : captures) {
    const ReadOutcome o = ReadDrawn(c);
    if (!o.codes.empty()) {
      EXPECT_EQ(FormatCodeString(o.codes[0].cells), c.code) << Describe(o);
    }
  }
}

// Small views where the key dots' phase could only be guessed: phone
// photos whose phase of a few empty points was taken although other phases
// had half their points empty, which placed the tiles one grid point off
// diagonally; a small scan on whose lattice several phases looked
// empty, where a point's shift was taken for the key dot's; and a small
// view of key dots a printer pixel off, close enough to count as their
// points' own dots, where two points of another phase whose grid dots lay a
// little further off looked empty and were taken for the key dots' phase,
// although the key dots' phase showed its shift as much. Each read another
// code whose checksum held (the first three once the grid's axes were found
// more often), and each must read right or be refused.
TEST(CodeReader, TakesNoPhaseOfAFewPointsWhereOtherPhasesLookEmpty) {
  const struct {
    const char* file;
    const char* code;
  } photos[] = {{"phone-R1200-K3-D5-S2-diagonal.png", "2501-1456-6707-7432"},
                {"phone-R720-K3-D2-S1-misread.png", "0563-5476-2741-5252"}};
  for (const auto& p : photos) ExpectReadRightOrRefused(p.file, p.code);
  const DrawnCapture scans[] = {
      {"0763-5612-6763-3472",
       {478, 1, 2, 1, 5},
       1200,
       347.974595,
       0.024815757,
       7.63823476,
       14.0924423,
       0.00406420656,
       0.64115333,
       0.0192837582,
       0.0686156178,
       82,
       1128879124,
       0.3956086},
      {"6741-1654-6725-7676",
       {600, 2, 1, 4, 4},
       600,
       217.79358155094087,
       0.0039014646643772688,
       21.158144200220704,
       22.394451387226582,
       0.22281976079102606,
       0.77452709963545208,
       0.021248056944459675,
       0.1394350896589458,
       0,
       852941982u,
       0.41202099644578993,
       2.2000000000000002},
  };
  for (const DrawnCapture& c : scans) ExpectDrawnReadRightOrRefused(c);
}

// Inkjet prints whose dots grew and ran together, where the key dots leave
// their points empty but another phase's points look as much like theirs:
// grid dots run together with information dots lie beside their points, or
// a lone dot near them is an information dot. The missing dots could not
// tell the tiles' origins there, and the key dot's shift cannot either.
// - A tile two printer pixels wider than four pitches, in a region too
//   narrow to show its wider step, placed its points a printer pixel off:
//   the information dot of cell 0, beside the axis and half a pitch below
//   the origin, came nearer them than the key dot half a pitch above, and
//   the tiles were read turned half a turn with a holding checksum.
// - Key dots run into their neighbours left a few lone spots of their
//   phase, whose shift pointed the other way: read turned half a turn, and
//   caught only by the checksum.
// - A bowed view of key dots a printer pixel off their points, most of them
//   run together with information dots: the shift of the few single ones
//   read another code whose checksum held.
// Each must read right or be refused.
TEST(CodeReader, TakesNoKeyDotShiftWhereAnotherPhaseLooksAsMuchLikeTheKeyDots) {
  const DrawnCapture prints[] = {
      {"6747-3476-0345-3410",
       {685, 2, 6, 3, 4},
       1200,
       105.89275200851262,
       0.0082051305519416917,
       0.3914643048774451,
       0.34443702362477779,
       0,
       0.67186571478378032,
       0.011734119267202914,
       0.10887733558192848,
       88,
       16905457u,
       1,
       2.2,
       0.84440894592553373,
       0.26225373810157182,
       0.029045672791544346},
      {"0365-7434-0341-3432",
       {666, 2, 2, 3, 8},
       600,
       219.03095648624003,
       0.0064362445799633836,
       0.21041488135233521,
       0.32751113269478083,
       0,
       0.72955310319084665,
       0.021802119282074275,
       0.27972465301863847,
       75,
       3973520119u,
       1,
       2.2,
       0.81251885630190368,
       0.23904889011755587,
       0.0075397421373054382},
      {"4527-3214-0327-7256",
       {1200, 2, 1, 7, 8},
       584.31614155415446,
       293.43715695664287,
       0.029157036454416807,
       9.6307140067219734,
       2.6532994396984577,
       0,
       0.63442528955638411,
       0.023214114480651915,
       0.29560550171881911,
       0,
       3180741419u,
       0.72210104047553614,
       2.2,
       0,
       0,
       0,
       -0.058091672590429994,
       0.10339680818622334,
       0.2,
       false},
  };
  for (const DrawnCapture& c : prints) ExpectDrawnReadRightOrRefused(c);
}

// Dots of a pixel scanned with a blur of sigma 1.25 and 1.5 pixels: faint
// spots that show less than a pixel's ink, for which the small Gaussians
// refuse them. They are placed by their blur, and read through the
// Gaussians that look for blurred dots alone.
TEST(CodeReader, ReadsDotsOfAPixelThatTheScanBlurred) {
  const DrawnCapture captures[] = {
      {"4503-3612-6703-5030",
       {1200, 2, 5, 2, 8},
       600,
       169.385031,
       -0.00589196004,
       0.532965858,
       0.383495323,
       0,
       1.25,
       0.0138356175,
       0.200016447,
       0,
       2129230280u,
       1,
       2.2},
      {"0341-1472-2123-7412",
       {500, 1, 2, 1, 8},
       600,
       230.332912,
       -0.0161570963,
       0.548279194,
       0.908559495,
       0,
       1.5,
       0.0144718221,
       0.161880463,
       0,
       3029641907u,
       1,
       2.2},
      {"4167-3672-2363-5674",
       {1000, 2, 8, 1, 8},
       600,
       187.053846,
       0.000834391848,
       0.764959945,
       0.788634296,
       0,
       1.5,
       0.0146145224,
       0.100599687,
       0,
       1882266279u,
       1,
       2.2},
  };
  ExpectEachReadsRight(captures);
}

// Blurred scans of key dots a printer pixel or two off their grid points,
// and of faint dots: the centres a threshold gives the grid dots scatter
// too widely about their places, and the blur of neighbouring dots pulls
// them, for the key dots' shift to stand clear. Told by where the ink about
// each grid point centres, or by the spots placed by their ink, they read.
TEST(CodeReader, ReadsBlurredKeyDotsByTheInkAboutTheGridPoints) {
  const DrawnCapture captures[] = {
      {"4507-3610-2123-7074",
       {800, 1, 1, 6, 4},
       1200,
       39.864698359742761,
       -0.011021294854581355,
       0.2872359654866159,
       0.12455068714916706,
       0,
       1.25,
       0.028079625247046346,
       0.1225195812061429,
       0,
       1115162671u,
       1,
       2.2},
      {"6327-3634-2703-3636",
       {1000, 2, 2, 4, 8},
       600,
       83.606699332594872,
       -0.0064988284371793256,
       0.71361317555420101,
       0.026534166419878602,
       0,
       1.25,
       0.027279622489586472,
       0.22227396739181129,
       0,
       2413764648u,
       1,
       2.2},
      {"2725-5432-6541-3654",
       {500, 1, 1, 3, 8},
       600,
       335.23206881247461,
       -0.0099903380731120699,
       0.12735534412786365,
       0.99622211535461247,
       0,
       1.25,
       0.015885675069876017,
       0.18817426445893942,
       0,
       1440220679u,
       1,
       2.2},
      {"0323-1470-2743-7616",
       {600, 1, 1, 1, 8},
       600,
       289.65655208565295,
       0.0095418958459049449,
       0.27592788403853774,
       0.81406106660142541,
       0,
       1.25,
       0.019694780213758346,
       0.070754199265502388,
       0,
       4207629681u,
       1,
       2.2},
      {"0343-1274-0725-7070",
       {1200, 2, 5, 6, 8},
       600,
       108.94481384195387,
       -0.02615149091463536,
       0.027865425916388631,
       0.60155948624014854,
       0,
       1.25,
       0.016662148237228391,
       0.17442781368736177,
       0,
       708832003u,
       1,
       2.2},
  };
  ExpectEachReadsRight(captures);
}

// Blurred captures whose spots, placed by their ink, read as another code
// when the key dots' shift was taken from them: prints of key dots a
// printer pixel off, where a spot drawn onto a neighbour's ink showed a
// phase shifted twice as far as the key dots (the tiles were placed a grid
// point off; the first read with a holding checksum), and a print at 383
// dpi whose spots gave a lattice through information dots with two bare
// phases (its checksum held too). The key dots' shift is told there by the
// ink about the grid points alone, and a lattice with two bare phases is
// not read; each must read right or be refused.
TEST(CodeReader, TakesNoKeyDotShiftFromSpotsPlacedByTheirInk) {
  const DrawnCapture captures[] = {
      {"2567-5472-6301-1650",
       {808, 1, 1, 5, 8},
       600,
       324.61924910545349,
       0.0054286627331748619,
       0.33377592032775283,
       0.63164058141410351,
       0.31397768715396523,
       0.72923157925251869,
       0.034882027597632259,
       0.28312324939761307,
       0,
       3580321530u,
       1,
       2.2},
      {"0163-5250-6121-5056",
       {771, 2, 1, 5, 8},
       600,
       354.78458999656141,
       0.013431280539371072,
       0.52957363333553076,
       0.32319506118074059,
       0.60246895911404863,
       0.91601819728966793,
       0.036912834097165614,
       0.010185568244196475,
       0,
       651118923u,
       1,
       2.2},
      {"4521-5432-6301-7454",
       {383, 1, 1, 2, 8},
       600,
       22.685704668983817,
       0.00581004125531763,
       0.330397556303069,
       0.91968502826057374,
       0.18278360611293465,
       0.93856227200012654,
       0.032103074411861603,
       0.068335451069287956,
       0,
       768159719u,
       1,
       2.2},
  };
  for (const DrawnCapture& c : captures) ExpectDrawnReadRightOrRefused(c);
}

// A scan blurred by sigma 1 to 1.6 pixels whose dots run together with the
// information dots one printer pixel beside them: through a Gaussian of
// sigma 1 the runs lay on the diagonals of the grid, and read as another
// code whose checksum held. It must read right or be refused.
TEST(CodeReader, TakesNoDiagonalLatticeThroughBlurredDotsRunTogether) {
  ExpectReadRightOrRefused("scan-R608-K1-D4-S1-blurred.png", "4105-3054-2563-7456");
}

// A tile three printer pixels wider than four pitches (T = 27 and G = 6 at
// 342 dpi, T = 43 and G = 10 at 540 dpi): the step from one tile's last
// grid point to the next tile's first is up to half a pitch longer than the
// others, and the last column and row of cells are as much wider. Followed
// only by plain steps, the grid broke into single tiles whose wide cells'
// far corners came from an even lattice, and the information dot of the
// last cell, one printer pixel off its centre, was read in the opposite
// direction in every tile: a wrong code, caught only by its checksum.
TEST(CodeReader, FollowsTheWiderStepBetweenTheTilesOfAWideLayout) {
  const DrawnCapture captures[] = {
      {"4507-7450-4561-5672",
       {342, 1, 2, 1, 8},
       600,
       23.0932573,
       0.0131975161,
       0.868171128,
       0.711148425,
       0.0556463716,
       0.985396617,
       0.0172450738,
       0.172809169,
       0,
       2816430761u},
      {"4341-3656-6161-5472",
       {540, 2, 5, 2, 8},
       600,
       126.642996,
       0.00817435669,
       0.487057715,
       0.132280155,
       0.437327624,
       0.768339304,
       0.00854207836,
       0.257195342,
       79,
       1124632642u},
      // T = 67 and G = 16 at 843 dpi: a wider step of 0.19 pitch, which
      // plain steps cross; fitted as an even lattice, the tiles' last grid
      // points lay off it alike in every tile, and the key dots were placed
      // one grid point off diagonally: another code whose checksum held.
      {"4741-3270-0505-7236",
       {843, 2, 2, 4, 8},
       600,
       192.751298,
       0.0139921535,
       0.601979683,
       0.328184882,
       0.133699543,
       0.391706382,
       0.0468326141,
       0.198732902,
       82,
       2447224035u},
  };
  for (const DrawnCapture& c : captures) {
    const ReadOutcome o = ReadDrawn(c);
    ASSERT_EQ(o.codes.size(), 1u) << c.code << ": " << Describe(o);
    EXPECT_EQ(FormatCodeString(o.codes[0].cells), c.code);
    EXPECT_TRUE(o.codes[0].checksumOk);
    // Across the wider steps the regions hold most of the 64 tiles (a
    // piece that shows the wider step along one axis only is left out).
    EXPECT_GE(o.codes[0].tiles, 36) << c.code;
  }
}

// A tile three printer pixels wider than four pitches at a pitch of eight
// (R446): a region followed across the wider step along one axis but not
// the other placed the other axis's wider cells as plain ones, and read
// their dots, one printer pixel off their centres, the opposite way: another
// code whose checksum held. The scan, at 1200 dpi, must read right or be
// refused.
// An inkjet print of R542 (T = 43 at G = 10, a wider step of 0.3 pitch) at
// 600 dpi: the large regions showed the wider step along one axis only and
// were refused, and a narrow one, five points across, showed it along
// neither; its last column's cells were placed as plain ones and two of
// them read a quarter turn off, with a holding checksum. Both must read
// right or be refused.
TEST(CodeReader, TakesNoRegionThatShowsTheWiderStepAlongOneAxisOnly) {
  ExpectReadRightOrRefused("scan-R446-K4-D1-S2-wide.png", "4707-7030-4541-7232");
  ExpectDrawnReadRightOrRefused({"0327-1610-0163-1050",
                                 {542, 2, 4, 2, 8},
                                 600,
                                 294.35142084024847,
                                 0.019056193605065344,
                                 0.73073448310606182,
                                 0.12570840702392161,
                                 0,
                                 0.361987957614474,
                                 0.019294093374628576,
                                 0.19190083737485111,
                                 0,
                                 3038601642u,
                                 1,
                                 2.2,
                                 0.79635877693071966,
                                 0.46061412133276464,
                                 0.0090548815391957756});
}

// A bowed view (barrel 0.2, tilt, no stated resolution) of R1000 S1 K6 D2,
// written as 0101-3430-4761-3272. With its grid fitted in pieces of half a
// tile, it read 4345-5254-4543-5452 from 16 tiles, a holding checksum and
// the even cells alike: pieces that small follow what is no grid closely
// enough to be read. It must read right or be refused.
TEST(CodeReader, FitsNoPieceOfABowedGridSoSmallThatEveryCellReadsAlike) {
  ExpectReadRightOrRefused("barrel-R1000-K6-D2-S1-shifted.png", "0101-3430-4761-3272");
}

// A patch of 4 x 4 tiles at 600 dpi, each tile drawn with its own code;
// `hidden` lists, per tile, the cells whose information dot is left out.
GrayImage Patchwork(const std::array<CellValues, 16>& codes, const std::array<std::vector<int>, 16>& hidden = {}) {
  Layout l;
  l.count = 4;
  GrayImage page = testing::PageOf(Draw(l, codes[0]), 600);
  const TileLayout layout = TileLayoutOf(testing::PlainSettings(600, 4));
  for (int t = 0; t < 16; ++t) {
    const PatternImage tile = Draw(l, codes[static_cast<std::size_t>(t)]);
    const std::int32_t x0 = (t % 4) * layout.tileSide, y0 = (t / 4) * layout.tileSide;
    const auto set = [&page](std::int64_t x, std::int64_t y, std::uint8_t level) {
      page.pixels[static_cast<std::size_t>(y * page.width + x)] = level;
    };
    for (std::int32_t y = y0; y < y0 + layout.tileSide; ++y)
      for (std::int32_t x = x0; x < x0 + layout.tileSide; ++x) set(x, y, tile.IsBlack(x, y) ? 0 : 255);
    for (int k : hidden[static_cast<std::size_t>(t)]) {
      const TilePoint anchor =
          InfoDotAnchor(layout, k, codes[static_cast<std::size_t>(t)][static_cast<std::size_t>(k)]);
      const DotPixels dot = DotPixelsAt(layout, anchor);
      for (int n = 0; n < dot.count; ++n)
        set(x0 + dot.pixels[static_cast<std::size_t>(n)].x, y0 + dot.pixels[static_cast<std::size_t>(n)].y, 255);
    }
  }
  return page;
}

TEST(CodeReader, ReportsAWrongChecksumAsItReadsIt) {
  std::mt19937 random(71);
  CellValues cells = RandomCode(random);
  cells[kChecksumCell] = CellValue(kChecksumCell, (cells[kChecksumCell] / 2 + 1) % 4);
  const ReadOutcome o = ReadCode(testing::PageOf(Draw(Layout{}, cells), 600));
  ASSERT_EQ(o.codes.size(), 1u) << Describe(o);
  EXPECT_EQ(o.codes[0].cells, cells);
  EXPECT_FALSE(o.codes[0].checksumOk);
}

// A wrong checksum is reported when every cell reads alike wherever it is
// read, and in at least half the places where it ought to be: a cell seen in
// 8 tiles of 16 is enough, in 7 it is in doubt.
TEST(CodeReader, ReportsAWrongChecksumOnlyWhenEveryCellIsReadInHalfItsPlaces) {
  CellValues cells = ParseCodeString("4165-1616-0361-7254").values;
  for (const int seen : {8, 7}) {
    std::array<CellValues, 16> codes;
    codes.fill(cells);
    std::array<std::vector<int>, 16> hidden;
    for (int t = seen; t < 16; ++t) hidden[static_cast<std::size_t>(t)] = {9};
    const ReadOutcome o = ReadCode(Patchwork(codes, hidden));
    if (seen == 8) {
      ASSERT_EQ(o.codes.size(), 1u) << Describe(o);
      EXPECT_EQ(o.codes[0].cells, cells);
      EXPECT_FALSE(o.codes[0].checksumOk);
    } else {
      EXPECT_TRUE(o.codes.empty()) << Describe(o);
      EXPECT_EQ(o.detail, "the checksum does not hold and some cells are in doubt");
    }
  }
}

GrayImage Blank(std::int32_t side, std::uint8_t level) {
  GrayImage page;
  page.width = page.height = side;
  page.pixels.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), level);
  return page;
}

TEST(CodeReader, RefusesPagesWithoutACode) {
  EXPECT_EQ(ReadCode(GrayImage{}).failure, ReadFailure::kNoDots);
  GrayImage short_ = Blank(64, 255);
  short_.pixels.resize(100);
  EXPECT_EQ(ReadCode(short_).failure, ReadFailure::kNoDots);
  EXPECT_EQ(ReadCode(Blank(300, 255)).failure, ReadFailure::kNoDots);
  EXPECT_EQ(ReadCode(Blank(300, 0)).failure, ReadFailure::kNoDots);

  std::mt19937 random(81);
  // Noise, scattered dots, and a regular grid of dots that carries no code.
  GrayImage noise = Blank(400, 0);
  for (auto& p : noise.pixels) p = static_cast<std::uint8_t>(random() % 256);
  GrayImage scattered = Blank(400, 255);
  for (int n = 0; n < 1500; ++n) {
    const std::size_t at = (random() % 399) * 400 + random() % 399;
    scattered.pixels[at] = scattered.pixels[at + 1] = scattered.pixels[at + 400] = scattered.pixels[at + 401] = 0;
  }
  GrayImage grid = Blank(400, 255);
  for (std::size_t y = 0; y < 400; y += 12)
    for (std::size_t x = 0; x < 400; x += 12) grid.pixels[y * 400 + x] = grid.pixels[y * 400 + x + 1] = 0;
  // A halftone screen at 45 degrees whose dots grow across the page, random
  // squares, and lines of letter-sized strokes.
  GrayImage halftone = Blank(400, 255);
  for (std::int32_t y = 0; y < 400; ++y)
    for (std::int32_t x = 0; x < 400; ++x) {
      const double u = (x + y) / 8.0, v = (x - y) / 8.0;
      const double du = u - std::round(u), dv = v - std::round(v);
      if (du * du + dv * dv < 0.02 + 0.15 * x / 400.0) halftone.pixels[static_cast<std::size_t>(y * 400 + x)] = 0;
    }
  GrayImage squares = Blank(400, 255);
  for (int n = 0; n < 300; ++n) {
    const std::size_t side = 2 + random() % 6, x0 = random() % (400 - side), y0 = random() % (400 - side);
    for (std::size_t y = y0; y < y0 + side; ++y)
      for (std::size_t x = x0; x < x0 + side; ++x) squares.pixels[y * 400 + x] = 0;
  }
  GrayImage text = Blank(400, 255);
  for (std::size_t line = 0; line < 12; ++line)
    for (std::size_t letter = 0; letter < 40; ++letter) {
      const std::size_t x0 = 8 + letter * 9 + random() % 3, y0 = 10 + line * 32, tall = 8 + random() % 10;
      for (std::size_t y = y0; y < y0 + tall; ++y)
        for (std::size_t x = x0; x < x0 + 2; ++x) text.pixels[y * 400 + x] = 0;
      if (random() % 2)
        for (std::size_t x = x0; x < x0 + 6; ++x) text.pixels[(y0 + tall / 2) * 400 + x] = 0;
    }
  for (const GrayImage* page : {&noise, &scattered, &grid, &halftone, &squares, &text}) {
    const ReadOutcome o = ReadCode(*page);
    EXPECT_TRUE(o.codes.empty()) << Describe(o);
    EXPECT_NE(o.failure, ReadFailure::kNone);
    EXPECT_FALSE(o.detail.empty());
  }
}

// One tile holds one key dot and one reading of each cell, too little to
// trust: the reader says that at least two tiles are needed, with or without
// the frame and the code number over the tile's edges, while two tiles read.
TEST(CodeReader, RefusesASingleTileAndSaysTwoAreNeeded) {
  std::mt19937 random(82);
  for (std::int32_t r : {500, 600, 1200})
    for (const bool drawn : {false, true}) {
      Layout l;
      l.resolution = r;
      l.count = 1;
      l.frame = l.number = drawn;
      const CellValues cells = RandomCode(random);
      // Told by the page's size at its stated resolution, and without one
      // (a bare tile) by the grid.
      GrayImage page = testing::PageOf(Draw(l, cells), r);
      for (const double dpi : {static_cast<double>(r), drawn ? r : 0.0}) {
        page.dpi = dpi;
        const ReadOutcome one = ReadCode(page);
        EXPECT_TRUE(one.codes.empty()) << r << ": " << Describe(one);
        EXPECT_NE(one.detail.find("at least two tiles"), std::string::npos) << r << ", " << dpi << ": " << one.detail;
      }
      l.count = 2;
      l.number = false;
      const ReadOutcome two = ReadCode(testing::PageOf(Draw(l, cells), r));
      ASSERT_FALSE(two.codes.empty()) << r << ": " << Describe(two);
      EXPECT_EQ(two.codes[0].cells, cells) << r;
    }
}

// Two codes on one patch, half the tiles each: the cells they differ in
// have no clear vote, and the reader refuses rather than pick one.
TEST(CodeReader, RefusesAPatchWhoseTilesDisagree) {
  std::mt19937 random(91);
  const CellValues a = RandomCode(random);
  CellValues b = a;
  for (int k : {1, 6, 11}) b[static_cast<std::size_t>(k)] = (b[static_cast<std::size_t>(k)] + 2) % 8;
  b = BuildCellValues({b[0] >> 1, b[1] >> 1, b[2] >> 1, b[3] >> 1, b[4] >> 1, b[5] >> 1, b[6] >> 1, b[7] >> 1,
                       b[8] >> 1, b[9] >> 1, b[10] >> 1, b[11] >> 1, b[12] >> 1, b[13] >> 1, b[14] >> 1, 0},
                      ComputeChecksum(b));
  const PatternImage left = Draw(Layout{}, a), right = Draw(Layout{}, b);
  GrayImage page = testing::PageOf(left, 600);
  for (std::int32_t y = 0; y < page.height; ++y)
    for (std::int32_t x = page.width / 2; x < page.width; ++x)
      page.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(page.width) + static_cast<std::size_t>(x)] =
          right.IsBlack(x, y) ? 0 : 255;
  const ReadOutcome o = ReadCode(page);
  EXPECT_TRUE(o.codes.empty()) << Describe(o);
  EXPECT_EQ(o.failure, ReadFailure::kUncertain);
}

// Prints whose information dots step one printer pixel, a small part of the
// page's pixel: a cell-centre shift learnt larger than the step itself made
// every dot point to one side, and the vote read another code whose checksum
// held. Each must read right or be refused.
TEST(CodeReader, NeverReadsAOneSidedShiftAsAnotherCode) {
  const struct {
    const char* code;
    std::int32_t keyDot, dotSize;
    double gain;
  } prints[] = {{"2545-1034-2563-1474", 8, 1, 0.75}, {"4325-5010-4125-3072", 10, 2, 0.25}};
  // Stored in linear light, as they were found, and gamma-encoded as a
  // scanner stores them.
  for (const double gamma : {1.0, 2.2})
    for (const auto& p : prints) {
      const CellValues cells = ParseCodeString(p.code).values;
      int read = 0;
      for (const double angle : {10, 80, 100, 170, 210, 280, 350})
        for (const double noise : {0.0, 0.03}) {
          Layout l{1200, p.dotSize, p.keyDot, 1, 5};
          testing::ScanSettings s;
          s.pageDpi = 600;
          s.gain = p.gain;
          s.angle = angle;
          s.blur = 0.8;
          s.noise = noise;
          s.gamma = gamma;
          const ReadOutcome o = ReadCode(testing::ScanOf(Draw(l, cells), 1200, s));
          if (o.codes.empty()) continue;
          EXPECT_EQ(FormatCodeString(o.codes[0].cells), p.code)
              << angle << " deg, noise " << noise << ", gamma " << gamma;
          ++read;
        }
      std::fprintf(stderr, "%s, gamma %.1f: %d of 14 read\n", p.code, gamma, read);
      EXPECT_GE(read, 7) << p.code << ", gamma " << gamma;
    }
  // A phone photo of such a print, written as 4163-1274-6341-7676.
  ExpectReadRightOrRefused("phone-R1200-K8-D1-S2-misread.jpg", "4163-1274-6341-7676");
}

// The rules that make a reading certain, each just met and just missed: a
// cell's vote by three to one, a cell read in a quarter of the tiles the
// others are read in and of the places where it lies open, and two tiles
// whose every cell agrees. Last a blurred scan whose thin region read two
// cells from a spot or two each, a quarter turn off alike, with a checksum
// that held.
TEST(CodeReader, TakesAVoteJustWithinEachRuleAndRefusesOneJustOutside) {
  std::mt19937 random(93);
  const CellValues a = RandomCode(random);
  CellValues b = a;
  b[5] = (b[5] + 2) % 8;
  const auto expectRead = [&a](const GrayImage& page, int tiles, const char* rule) {
    const ReadOutcome o = ReadCode(page);
    ASSERT_EQ(o.codes.size(), 1u) << rule << ": " << Describe(o);
    EXPECT_EQ(o.codes[0].cells, a) << rule;
    EXPECT_EQ(o.codes[0].tiles, tiles) << rule;
  };
  const auto expectRefused = [](const GrayImage& page, const std::string& detail, const char* rule) {
    const ReadOutcome o = ReadCode(page);
    EXPECT_TRUE(o.codes.empty()) << rule << ": " << Describe(o);
    EXPECT_EQ(o.detail, detail) << rule;
  };
  // Cell 5 reads as in `a` in 12 tiles and otherwise in 4, then 11 to 5.
  for (const int others : {4, 5}) {
    std::array<CellValues, 16> codes;
    codes.fill(a);
    for (int t = 0; t < others; ++t) codes[static_cast<std::size_t>(3 * t)] = b;
    if (others == 4) expectRead(Patchwork(codes), 12, "three to one");
    if (others == 5) expectRefused(Patchwork(codes), "the readings of cell 5 disagree", "under three to one");
  }
  // Cell 9 is read in 4 tiles of 16, then in 3.
  for (const int seen : {4, 3}) {
    std::array<CellValues, 16> codes;
    codes.fill(a);
    std::array<std::vector<int>, 16> hidden;
    for (int t = seen; t < 16; ++t) hidden[static_cast<std::size_t>(t)] = {9};
    if (seen == 4) expectRead(Patchwork(codes, hidden), 16, "a quarter of the readings");
    if (seen == 3) expectRefused(Patchwork(codes, hidden), "cell 9 could not be read", "under a quarter");
  }
  // The same of the places where cell 9 itself lies open, while the typical
  // cell is read in only 8 tiles: the other cells' dots are gone from the
  // last 8, so that 3 readings are still a quarter of a typical cell's.
  for (const int seen : {4, 3}) {
    std::array<CellValues, 16> codes;
    codes.fill(a);
    std::array<std::vector<int>, 16> hidden;
    for (int t = 8; t < 16; ++t)
      for (int k = 0; k < kCellCount; ++k)
        if (k != 9) hidden[static_cast<std::size_t>(t)].push_back(k);
    for (int t = seen; t < 16; ++t) hidden[static_cast<std::size_t>(t)].push_back(9);
    if (seen == 4) expectRead(Patchwork(codes, hidden), 8, "a quarter of its places");
    if (seen == 3) expectRefused(Patchwork(codes, hidden), "cell 9 could not be read", "under a quarter of its places");
  }
  // Every tile but 2, then but 1, has one cell of its own read otherwise.
  for (const int whole : {2, 1}) {
    std::array<CellValues, 16> codes;
    codes.fill(a);
    for (int t = whole; t < 16; ++t) {
      CellValues& c = codes[static_cast<std::size_t>(t)];
      c[static_cast<std::size_t>(t - whole)] = (c[static_cast<std::size_t>(t - whole)] + 2) % 8;
    }
    if (whole == 2) expectRead(Patchwork(codes), 2, "two agreeing tiles");
    if (whole == 1) expectRefused(Patchwork(codes), "too few tiles agree (1)", "one agreeing tile");
  }
  ExpectDrawnReadRightOrRefused({"6121-1470-0521-3214",
                                 {1063, 2, 9, 2, 8},
                                 600,
                                 112.15703448280692,
                                 -0.029332183627411721,
                                 0.23886407585814595,
                                 0.18364919372834265,
                                 0.3028859103214927,
                                 1.5823376104701312,
                                 0.024146595818456264,
                                 0.2204413464758545,
                                 75,
                                 2423654129u,
                                 1,
                                 2.2000000000000002});
}

// The kinds of capture the reader must cope with, each a random draw of a
// print (any layout of 300 to 1200 dpi) and of how it was captured.
enum class Capture { kOfficeLaser, kInkjet, kPhone, kBlur125, kBlur150, kTilt20, kBarrel20, kSmallView };
constexpr int kCaptureKinds = 8;
constexpr const char* kCaptureNames[] = {"office laser print, 600 dpi scan",
                                         "inkjet on plain paper, 1200 dpi scan",
                                         "phone photo",
                                         "scan blur 1.25 px",
                                         "scan blur 1.5 px",
                                         "tilt 20 %",
                                         "barrel 0.2",
                                         "small view, 600/1200 dpi scan"};

struct CaptureCase {
  Layout layout;
  testing::ScanSettings scan;
  CellValues cells{};
  std::string name;
};

CaptureCase DrawAnyCapture(Capture kind, std::mt19937& random) {
  const auto uniform = [&random](double lo, double hi) {
    return lo + (hi - lo) * static_cast<double>(random()) / 4294967296.0;
  };
  const std::int32_t prints[] = {300, 360, 400, 500, 600, 720, 800, 1000, 1200};
  CaptureCase c;
  Layout& l = c.layout;
  l.resolution = prints[random() % 9];
  const std::int32_t h = HalfPitch(l.resolution);
  l.dotSize = 1 + static_cast<std::int32_t>(random() % 2);
  l.keyDot = 1 + static_cast<std::int32_t>(random() % static_cast<unsigned>(h));
  l.infoDot = 1 + static_cast<std::int32_t>(random() % static_cast<unsigned>(std::max(1, h - l.dotSize)));
  c.cells = RandomCode(random);
  testing::ScanSettings& s = c.scan;
  s.angle = uniform(0, 360);
  s.scaleError = uniform(-0.03, 0.03);
  s.shiftX = uniform(0, 1);
  s.shiftY = uniform(0, 1);
  s.lighting = uniform(0, 0.3);
  s.pageDpi = random() % 2 ? 600 : 1200;
  s.blur = uniform(0.4, 0.8);
  s.noise = uniform(0.01, 0.03);
  switch (kind) {
    case Capture::kOfficeLaser:
      s.pageDpi = 600;
      s.gain = uniform(0.2, 0.6);
      s.specks = uniform(0, 0.05);
      s.holes = uniform(0, 0.05);
      s.blur = uniform(0.6, 1.0);
      s.noise = uniform(0.02, 0.05);
      s.jpegQuality = static_cast<int>(uniform(75, 95));
      break;
    case Capture::kInkjet:
      s.pageDpi = 1200;
      s.spread = uniform(0.5, 0.9);
      s.feather = uniform(0.2, 0.6);
      s.texture = uniform(0, 0.03);
      break;
    case Capture::kBlur125:
    case Capture::kBlur150: s.blur = kind == Capture::kBlur125 ? 1.25 : 1.5; break;
    case Capture::kSmallView: {
      // 1.5 to 2.5 tiles of a print scanned at its stated resolution: a
      // view of few key dots, read with a scanner's dot gain and blur.
      const double tiles = uniform(1.5, 2.5);
      l.count = static_cast<std::int32_t>(std::ceil(tiles)) + 2;
      s.cropX = s.cropY = tiles / l.count;
      s.gain = uniform(0, 0.5);
      break;
    }
    case Capture::kPhone:
    case Capture::kTilt20:
    case Capture::kBarrel20: {
      // No stated resolution; 10 to 20 pixels per pitch; a view of 1.5 to
      // 4 tiles for a phone, more for the slant and the lens alone.
      s.statesDpi = false;
      s.pageDpi = 50 * uniform(10, 20);
      const double tiles = kind == Capture::kPhone ? uniform(1.5, 4) : uniform(4, 6);
      l.count = static_cast<std::int32_t>(std::ceil(tiles)) + 2;
      s.cropX = s.cropY = tiles / l.count;
      const double tilt = kind == Capture::kTilt20 ? 0.2 : uniform(0.05, 0.2);
      const double towards = uniform(0, 2 * 3.14159265358979);
      s.tiltX = tilt * std::cos(towards);
      s.tiltY = tilt * std::sin(towards);
      s.barrel = kind == Capture::kBarrel20 ? 0.2 : kind == Capture::kPhone ? uniform(0, 0.15) : 0;
      if (kind == Capture::kPhone) {
        s.vignette = uniform(0, 0.3);
        s.motion = uniform(0, 2);
        s.motionAngle = uniform(0, 180);
        s.blur = uniform(0.5, 1.0);
        s.jpegQuality = static_cast<int>(uniform(70, 90));
      }
      break;
    }
  }
  if (s.cropX < 1) {
    s.shiftX = uniform(0, 4 * HalfPitch(l.resolution));
    s.shiftY = uniform(0, 4 * HalfPitch(l.resolution));
  } else {
    l.count = std::max(3, static_cast<std::int32_t>(420 / (0.08 * s.pageDpi)));
  }
  s.seed = static_cast<std::uint32_t>(random());
  char name[160];
  std::snprintf(name, sizeof name, "%s: %s at %d px/in", kCaptureNames[static_cast<int>(kind)],
                LayoutName(l.resolution, l.dotSize, l.keyDot, l.infoDot).c_str(), static_cast<int>(s.pageDpi));
  c.name = name;
  return c;
}

// A layout as users print it: its information dots stay a printer pixel
// clear of the grid dots they move towards (H - D - S >= 1), and its dots
// cover a pixel of the capture at least (finer ones are refused, asking for
// a finer scan).
bool PrintedInPractice(const CaptureCase& c) {
  const Layout& l = c.layout;
  return HalfPitch(l.resolution) - l.infoDot - l.dotSize >= 1 && l.dotSize * c.scan.pageDpi >= l.resolution;
}

// A capture of the kind, of any layout or of one printed in practice.
CaptureCase DrawCapture(Capture kind, std::mt19937& random, bool practical) {
  CaptureCase c = DrawAnyCapture(kind, random);
  while (practical && !PrintedInPractice(c)) c = DrawAnyCapture(kind, random);
  return c;
}

Tally ReadCaptures(Capture kind, int count, std::mt19937& random, bool practical = false) {
  Tally tally;
  const char* only = std::getenv("DOTSMITH_DUMP");  // the one case looked at, if any
  for (int n = 0; n < count; ++n) {
    const CaptureCase c = DrawCapture(kind, random, practical);
    if (only != nullptr && c.name != only) continue;
    if (only != nullptr) PrintDraw(c.name, c.cells, c.layout, c.scan);
    const GrayImage page = testing::ScanOf(Draw(c.layout, c.cells), c.layout.resolution, c.scan);
    KeepIfAsked(page, c.name);
    tally.Add(ReadCode(page), c.cells, c.name);
  }
  return tally;
}

// A few captures of every kind, from a fixed draw: none may read wrong, and
// each kind reads at least as often as it did when the table was made.
TEST(CodeReader, ReadsCapturesOfEveryKindAndNeverWrongly) {
  // A photo, a slanted view and a bowed one, whose grids are the hardest to
  // find and follow, are drawn twice as often.
  const int counts[] = {4, 8, 8, 4, 4, 8, 8, 4};
  const int floors[] = {1, 3, 5, 2, 2, 6, 4, 3};
  for (int kind = 0; kind < kCaptureKinds; ++kind) {
    std::mt19937 random(static_cast<std::uint32_t>(500 + kind));
    const Tally t = ReadCaptures(static_cast<Capture>(kind), counts[kind], random);
    std::fprintf(stderr, "%s: %d of %d read\n", kCaptureNames[kind], t.read, t.total);
    EXPECT_EQ(t.wrong, 0) << kCaptureNames[kind];
    EXPECT_GE(t.read, floors[kind]) << kCaptureNames[kind];
  }
}

// The draw of a hand-run sweep: DOTSMITH_SWEEP cases (or a default), from
// DOTSMITH_SEED (or 1).
struct SweepDraw {
  int cases;
  std::mt19937 random;
  explicit SweepDraw(int defaultCases) {
    const char* env = std::getenv("DOTSMITH_SWEEP");
    const char* seed = std::getenv("DOTSMITH_SEED");
    cases = env ? std::atoi(env) : defaultCases;
    random.seed(seed ? static_cast<std::uint32_t>(std::atoi(seed)) : 1u);
  }
  double Uniform(double lo, double hi) { return lo + (hi - lo) * static_cast<double>(random()) / 4294967296.0; }
};

// Every kind of capture, run by hand: DOTSMITH_SWEEP=N of each (DOTSMITH_KIND
// for one kind only, by its number), DOTSMITH_SEED for another draw, and
// DOTSMITH_MIX=practical for layouts printed in practice only.
TEST(CodeReaderSweep, DISABLED_Captures) {
  SweepDraw draw(100);
  const char* only = std::getenv("DOTSMITH_KIND");
  const char* mix = std::getenv("DOTSMITH_MIX");
  const bool practical = mix != nullptr && std::string(mix) == "practical";
  for (int kind = 0; kind < kCaptureKinds; ++kind) {
    if (only != nullptr && std::atoi(only) != kind) continue;
    const Tally t = ReadCaptures(static_cast<Capture>(kind), draw.cases, draw.random, practical);
    std::fprintf(stderr, "| %s | %d of %d read (%.0f %%) | %d wrong (%d with a holding checksum) |\n",
                 kCaptureNames[kind], t.read, t.total, 100 * t.Rate(), t.wrong, t.wrongChecksumOk);
    EXPECT_EQ(t.wrong, 0);
  }
}

// A larger random sweep, run by hand: DOTSMITH_SWEEP=N cases of each kind,
// DOTSMITH_SEED for another draw of them.
TEST(CodeReaderSweep, DISABLED_RandomScans) {
  SweepDraw draw(100);
  const int cases = draw.cases;
  std::mt19937& random = draw.random;
  const auto uniform = [&draw](double lo, double hi) { return draw.Uniform(lo, hi); };
  const char* names[] = {"moderate", "blur 1.3", "noise 0.3", "jpeg 50"};
  for (int kind = 0; kind < 4; ++kind) {
    std::vector<ScanCase> table;
    while (static_cast<int>(table.size()) < cases) {
      const std::int32_t prints[] = {500, 550, 600, 720, 800, 1000, 1200};
      const std::int32_t r = prints[random() % 7];
      const double pageDpi = (random() % 2) ? 600 : 1200;
      const std::int32_t h = HalfPitch(r);
      const std::int32_t size = (r <= 600 || pageDpi >= 1200) ? 1 + static_cast<std::int32_t>(random() % 2) : 2;
      if (kind > 0 && size * pageDpi / r < 2) continue;
      table.push_back({r, size, 1 + static_cast<std::int32_t>(random() % static_cast<unsigned>(h)),
                       1 + static_cast<std::int32_t>(random() % static_cast<unsigned>(std::max(1, h / 2))), pageDpi,
                       uniform(0, 360)});
    }
    testing::ScanSettings s = Moderate();
    s.blur = uniform(0.3, 0.7);
    if (kind == 1) s.blur = 1.3;
    if (kind == 2) s.noise = 0.3;
    if (kind == 3) s.jpegQuality = 50;
    const Tally t = ReadScans(table, s, static_cast<std::uint32_t>(100 + kind));
    std::fprintf(stderr, "%s: %d of %d read, %d wrong\n", names[kind], t.read, t.total, t.wrong);
  }
}

// Wrong codes, run by hand: DOTSMITH_SWEEP=N random prints (any resolution
// from 300 to 1200 dpi, every key-dot and information-dot offset, both dot
// sizes, dot gain up to three quarters of a printer pixel, or for a third of
// them inkjet spread) scanned at 600 or 1200 dpi, with DOTSMITH_SEED for
// another draw. No reading may be wrong.
// DOTSMITH_SMALL=1: each print is seen through a view of 1.5 to 2.5 tiles.
// DOTSMITH_INKJET=1: every print is an inkjet print.
// DOTSMITH_BLURRED=1: each scan is blurred by sigma 1 to 1.6 pixels.
TEST(CodeReaderSweep, DISABLED_NeverAWrongCode) {
  SweepDraw draw(200);
  const bool small = std::getenv("DOTSMITH_SMALL") != nullptr;
  const bool allInkjet = std::getenv("DOTSMITH_INKJET") != nullptr;
  const bool blurred = std::getenv("DOTSMITH_BLURRED") != nullptr;
  const int cases = draw.cases;
  std::mt19937& random = draw.random;
  const auto uniform = [&draw](double lo, double hi) { return draw.Uniform(lo, hi); };
  Tally tally;
  int wrongChecksumOk = 0;
  const char* only = std::getenv("DOTSMITH_DUMP");  // the one case looked at, if any
  for (int n = 0; n < cases; ++n) {
    const auto r = static_cast<std::int32_t>(300 + random() % 901);
    const std::int32_t h = HalfPitch(r);
    const auto size = static_cast<std::int32_t>(1 + random() % 2);
    if (h - size < 1) continue;
    const auto k = static_cast<std::int32_t>(1 + random() % static_cast<unsigned>(h));
    const auto d = static_cast<std::int32_t>(1 + random() % static_cast<unsigned>(h - size));
    const double pageDpi = (random() % 2) ? 600 : 1200;
    Layout l{r, size, k, d, 0};
    l.count = std::max(3, static_cast<std::int32_t>(420 / (0.08 * pageDpi)));
    const CellValues cells = RandomCode(random);
    testing::ScanSettings s;
    s.pageDpi = pageDpi;
    s.angle = uniform(0, 360);
    s.scaleError = uniform(-0.03, 0.03);
    s.shiftX = uniform(0, 1);
    s.shiftY = uniform(0, 1);
    s.gain = uniform(0, 0.75);
    s.blur = blurred ? uniform(1.0, 1.6) : uniform(0.3, 1.0);
    s.noise = uniform(0, 0.05);
    s.lighting = uniform(0, 0.3);
    s.jpegQuality = random() % 2 ? static_cast<int>(uniform(75, 95)) : 0;
    if (small) {
      const double tiles = uniform(1.5, 2.5);
      l.count = 5;
      s.cropX = s.cropY = tiles / l.count;
      s.shiftX = uniform(0, 4 * h);
      s.shiftY = uniform(0, 4 * h);
    }
    s.seed = static_cast<std::uint32_t>(random());
    // A third of the prints are inkjet prints on plain paper in place of
    // dot gain: their dots grow and run together. They are drawn from a
    // stream of their own, so the other cases stay as they were drawn.
    std::mt19937 print(s.seed ^ 0x5bd1e995u);
    const bool inkjet = print() % 3 == 0 || allInkjet;
    if (inkjet) {
      const auto within = [&print](double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(print()) / 4294967296.0;
      };
      s.gain = 0;
      s.spread = within(0.5, 0.9);
      s.feather = within(0.2, 0.6);
      s.texture = within(0, 0.03);
    }
    const std::string name = LayoutName(r, size, k, d) + " at " + std::to_string(static_cast<int>(pageDpi)) + " dpi" +
                             (inkjet ? ", inkjet" : "");
    if (only != nullptr && name != only) continue;
    if (only != nullptr) PrintDraw(name, cells, l, s);
    const GrayImage page = testing::ScanOf(Draw(l, cells), r, s);
    KeepIfAsked(page, name);
    const ReadOutcome o = ReadCode(page);
    if (!o.codes.empty() && o.codes[0].cells != cells && o.codes[0].checksumOk) ++wrongChecksumOk;
    tally.Add(o, cells, name);
  }
  std::fprintf(stderr, "sweep: %d of %d read, %d wrong (%d with a holding checksum)\n", tally.read, tally.total,
               tally.wrong, wrongChecksumOk);
  EXPECT_EQ(tally.wrong, 0);
}

}  // namespace
}  // namespace dotsmith
