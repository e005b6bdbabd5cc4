#include "render/BitmapWriter.h"

#include <gtest/gtest.h>

#include <cstring>

#include "render/PatternRenderer.h"
#include "tests/support/PatternFixtures.h"
#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

std::uint32_t U32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint32_t U16(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}

PatternSettings Plain(std::int32_t resolution, std::int32_t count) { return testing::PlainSettings(resolution, count); }

TEST(BitmapWriter, HeaderFieldsForTheDefaultImage) {
  TempDir dir;
  const std::string path = dir / "DS106.bmp";
  ASSERT_EQ(WriteBitmapFile(path, RenderPattern(Plain(500, 16), nullptr), 500), WriteOutcome::kOk);
  const std::string b = ReadFileBytes(path);
  ASSERT_EQ(b.size(), 1228854u);
  EXPECT_EQ(b.substr(0, 2), "BM");
  const struct {
    std::size_t at;
    bool wide;
    std::uint32_t value;
  } fields[] = {{2, true, 1228854},  {6, false, 0},     {8, false, 0},     {10, true, 54},       {14, true, 40},
                {18, true, 640},     {22, true, 640},   {26, false, 1},    {28, false, 24},      {30, true, 0},
                {34, true, 1228800}, {38, true, 19685}, {42, true, 19685}, {46, true, 16777216}, {50, true, 16777216}};
  for (const auto& f : fields) EXPECT_EQ(f.wide ? U32(b, f.at) : U16(b, f.at), f.value) << "offset " << f.at;
}

TEST(BitmapWriter, RowsAreStoredBottomUpAsBlueGreenRed) {
  TempDir dir;
  const std::string path = dir / "x.bmp";
  const PatternImage image = RenderPattern(Plain(500, 16), nullptr);
  ASSERT_EQ(WriteBitmapFile(path, image, 500), WriteOutcome::kOk);
  const std::string b = ReadFileBytes(path);
  // First stored row is image row 639, tile row 39: the key dot's lower row at x = 40i, 40i + 1.
  const std::string first = b.substr(54, 1920);
  EXPECT_EQ(first.substr(0, 6), std::string(6, '\0'));
  EXPECT_EQ(first.substr(6, 114), std::string(114, '\xff'));
  for (int x = 0; x < 640; ++x) {
    const bool black = (x % 40) < 2;
    EXPECT_EQ(first[static_cast<std::size_t>(3 * x)], black ? '\0' : '\xff') << x;
  }
  // Every stored pixel is its raster value three times over.
  for (int y = 0; y < 640; y += 37) {
    for (int x = 0; x < 640; ++x) {
      const std::string pixel(3, static_cast<char>(image.Row(y)[x]));
      ASSERT_EQ(b.substr(54 + static_cast<std::size_t>(639 - y) * 1920 + 3 * static_cast<std::size_t>(x), 3), pixel)
          << x << "," << y;
    }
  }
}

// Rows of ink and paper alone take a faster path than rows with other
// values, and gray colours a path of their own for every value; each must
// store each value as its colour, with the padding clear.
TEST(BitmapWriter, EveryValueIsStoredAsItsColourOnBothPaths) {
  BitmapColours odd{};
  for (std::size_t v = 0; v < odd.size(); ++v) {
    odd[v] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(v / 2)};
  }
  // Two runs of sixteen (four of eight) and a tail of five; one padding byte a row.
  const std::int32_t side = 37;
  const std::size_t stride = 112;  // 3 * 37 rounded up to a multiple of four
  // Even rows hold ink and paper only (rows 2, 6, 10, ... paper alone, which
  // is stored eight pixels at a time from the paper's colour); other values
  // fill the first eight pixels of rows 1, 5, 9, ... (the next eight stay ink
  // and paper) and all of rows 3, 7, 11, ...
  const PatternImage image = ImageOfPixels(side, [](std::int32_t x, std::int32_t y) {
    const bool ink = y % 4 != 2 && (x * 7 + y * 3) % 5 < 2;
    const bool other = y % 4 == 3 || (y % 4 == 1 && x < 8);
    return other ? static_cast<std::uint8_t>((x * 37 + y * 11) % 256) : ink ? kBlack : kWhite;
  });
  for (const BitmapColours* colours : {static_cast<const BitmapColours*>(&odd), &GrayBitmapColours()}) {
    SCOPED_TRACE(colours == &odd ? "odd colours" : "gray");
    TempDir dir;
    const std::string path = dir / "x.bmp";
    ASSERT_EQ(WriteBitmapFile(path, image, 500, *colours), WriteOutcome::kOk);
    const std::string b = ReadFileBytes(path);
    ASSERT_EQ(b.size(), 54 + stride * side);
    for (std::int32_t y = 0; y < side; ++y) {
      const std::size_t row = 54 + stride * static_cast<std::size_t>(side - 1 - y);
      for (std::int32_t x = 0; x < side; ++x) {
        const auto& c = (*colours)[image.Row(y)[x]];
        const std::string expected{static_cast<char>(c[0]), static_cast<char>(c[1]), static_cast<char>(c[2])};
        ASSERT_EQ(b.substr(row + 3 * static_cast<std::size_t>(x), 3), expected) << x << "," << y;
      }
      EXPECT_EQ(b[row + stride - 1], '\0') << y;
    }
  }
}

TEST(BitmapWriter, SizesPaddingAndResolutionTable) {
  struct Case {
    std::int32_t resolution, count;
    std::size_t length;
    std::uint32_t ppm;
  };
  // R = 513: T = 41 with one padding byte per row of 124.
  const Case cases[] = {{513, 1, 54 + 124 * 41, 20196},
                        {500, 0, 54, 19685},
                        {600, 1, 54 + 144 * 48, 23622},
                        {300, 1, 54 + 72 * 24, 11811},
                        {1200, 1, 54 + 288 * 96, 47244}};
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir / "x.bmp";
    ASSERT_EQ(WriteBitmapFile(path, RenderPattern(Plain(c.resolution, c.count), nullptr), c.resolution),
              WriteOutcome::kOk);
    const std::string b = ReadFileBytes(path);
    EXPECT_EQ(b.size(), c.length) << c.resolution;
    EXPECT_EQ(U32(b, 2), c.length);
    EXPECT_EQ(U32(b, 34), c.length - 54);
    EXPECT_EQ(U32(b, 38), c.ppm);
    if (c.resolution == 513) {
      for (int row = 0; row < 41; ++row) EXPECT_EQ(b[54 + static_cast<std::size_t>(row) * 124 + 123], '\0');
    }
  }
}

TEST(BitmapWriter, ReplacesAnExistingFileWhole) {
  TempDir dir;
  const std::string path = dir / "x.bmp";
  WriteFileBytes(path, std::string(5000000, 'z'));
  ASSERT_EQ(WriteBitmapFile(path, RenderPattern(Plain(500, 1), nullptr), 500), WriteOutcome::kOk);
  EXPECT_EQ(ReadFileBytes(path).size(), 54u + 120 * 40);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"x.bmp"});
}

TEST(BitmapWriter, FailuresLeaveNoFileAndKeepTheOldOne) {
  TempDir dir;
  const PatternImage image = RenderPattern(Plain(500, 4), nullptr);
  EXPECT_EQ(WriteBitmapFile(dir / "missing/x.bmp", image, 500), WriteOutcome::kOpenFailed);
  EXPECT_TRUE(dir.Entries().empty());

  const std::string path = dir / "x.bmp";
  WriteFileBytes(path, "old bytes");
  AtomicFile::FailAfterBytesForTesting(1000);
  EXPECT_EQ(WriteBitmapFile(path, image, 500), WriteOutcome::kWriteFailed);
  AtomicFile::FailAfterBytesForTesting(-1);
  EXPECT_EQ(ReadFileBytes(path), "old bytes");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"x.bmp"});
}

}  // namespace
}  // namespace dotsmith
