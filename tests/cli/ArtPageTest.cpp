#include <gtest/gtest.h>

#include <filesystem>

#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "tests/cli/BitmapPixels.h"
#include "tests/cli/CliRun.h"
#include "tests/support/PrintTools.h"
#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using testing::Bilevel;
using testing::Cli;
using testing::CliRun;
using testing::Crop;
using testing::Plate;
using testing::Quoted;
using testing::ReadBitmap;
using testing::RunTool;
using testing::WriteFileBytes;
using ArtPageTest = testing::InFreshFolder;

TEST_F(ArtPageTest, TheBlackPlateIsExactlyTheCodeAndTheArtLiesOnTheColourPlatesOnly) {
  struct Case {
    const char* name;
    std::string make;  // ImageMagick arguments that write the art
    std::string art;   // the file they write
    std::vector<std::string> options;
    std::int32_t resolution;
    std::int32_t pageWidth, pageHeight;  // pixels at the resolution
    std::uint8_t cyan, magenta, yellow;  // the art's inks: 255 less red, green, blue
  };
  const Case cases[] = {
      // 2 x 4/3 inches: cut at both edges (1000 and 667 pixels against 40-pixel tiles).
      {"png at 150 dpi",
       "-size 300x200 'xc:rgb(200,100,50)' -units PixelsPerInch -density 150 PNG24:art.png",
       "art.png",
       {},
       500,
       1000,
       667,
       55,
       155,
       205},
      // Black art carries no black ink: full cyan, magenta and yellow.
      {"dark jpeg at 300 dpi",
       "-size 150x90 xc:black -units PixelsPerInch -density 300 dark.jpg",
       "dark.jpg",
       {"--dot-size", "1", "--keydot-offset", "3", "--cells", "1111-2222-3333-0000"},
       600,
       300,
       180,
       255,
       255,
       255},
      // Gray art is printed in the same three inks.
      {"gray png",
       "-size 40x30 xc:gray25 -colorspace Gray -units PixelsPerInch -density 200 gray.png",
       "gray.png",
       {},
       400,
       80,
       60,
       191,
       191,
       191},
      // A file that states no resolution is read at the printer's.
      {"tiff without resolution",
       "-size 70x50 'xc:rgb(0,255,128)' -strip art.tif",
       "art.tif",
       {"--no-checksum"},
       600,
       70,
       50,
       255,
       0,
       127},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(RunTool("convert " + c.make).status, 0);
    const std::string r = std::to_string(c.resolution);
    std::vector<std::string> args = {"create", "--format", "pdf", "--art", c.art, "--resolution", r};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliRun run = Cli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.ends_with(".pdf\n" + std::string(LoadString(IDS_OUTPUT_DONE)) + "\n")) << run.out;
    std::string page;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      if (entry.path().extension() == ".pdf") page = entry.path().string();
    }
    ASSERT_NE(run.out.find("output: " + page + "\n"), std::string::npos) << run.out;

    // The code as create draws it, tiled far enough to cover the page.
    const std::int32_t tile = c.resolution * 40 / 500;
    const std::int32_t count = (std::max(c.pageWidth, c.pageHeight) + tile - 1) / tile;
    std::filesystem::create_directory("expected");
    std::vector<std::string> create = {"create",  "--output-folder",     "expected",   "--resolution", r,
                                       "--count", std::to_string(count), "--no-frame", "--no-number"};
    create.insert(create.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(Cli(create).status, 0);
    const Bilevel drawn = ReadBitmap(std::filesystem::directory_iterator("expected")->path().string());
    const Bilevel expected = Crop(drawn, 0, 0, c.pageWidth, c.pageHeight);

    const testing::Separation plates = testing::Separations(page, c.resolution);
    ASSERT_EQ(plates.black.width, c.pageWidth);
    ASSERT_EQ(plates.black.height, c.pageHeight);
    // Full black ink on every dot and none elsewhere.
    EXPECT_TRUE(testing::FullInk(plates.black) == expected);
    // Between the dots the colour plates carry the art (within the colour
    // conversion's rounding); under a dot they carry no ink at all.
    int wrong = 0;
    for (std::int32_t y = 0; y < c.pageHeight; ++y) {
      for (std::int32_t x = 0; x < c.pageWidth; ++x) {
        const bool dot = expected.IsBlack(x, y);
        const auto right = [&](const Plate& plate, std::uint8_t ink) {
          return dot ? plate.At(x, y) == 0 : std::abs(int{plate.At(x, y)} - int{ink}) <= 3;
        };
        if (!right(plates.cyan, c.cyan) || !right(plates.magenta, c.magenta) || !right(plates.yellow, c.yellow)) {
          ++wrong;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
    std::filesystem::remove_all("expected");
    std::filesystem::remove(page);
    std::filesystem::remove(c.art);
  }
}

// On a paper the art is centred; --fit scales it to the paper, its aspect
// kept; a page beyond A3 is made with a notice.
TEST_F(ArtPageTest, PaperAndFitPlaceTheArtAndALargePageIsNoticed) {
  ASSERT_EQ(
      RunTool("convert -size 300x200 'xc:rgb(200,100,50)' -units PixelsPerInch -density 150 PNG24:art.png").status, 0);
  // 100 x 100 mm at 100 dpi: 394 pixels a side; the art scaled to 394 x 263, 65 rows from the top.
  CliRun run = Cli({"create", "--format", "pdf", "--art", "art.png", "--resolution", "100", "--keydot-offset", "1",
                    "--infodot-offset", "1", "--paper", "100x100", "--fit"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string notice(LoadString(IDS_WARN_ART_PAGE_LARGE));
  EXPECT_EQ(run.err.find(notice), std::string::npos);
  std::string page;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    if (entry.path().extension() == ".pdf") page = entry.path().string();
  }
  const testing::Separation plates = testing::Separations(page, 100);
  ASSERT_EQ(plates.black.width, 394);
  ASSERT_EQ(plates.black.height, 394);
  // Away from the dots: no ink above and below the art, the art's inks inside it.
  const auto inkedOutsideDots = [&](std::int32_t y, std::uint8_t cyan) {
    int wrong = 0;
    for (std::int32_t x = 2; x < 392; ++x) {
      if (plates.black.At(x, y) != 0) continue;
      wrong += std::abs(int{plates.cyan.At(x, y)} - int{cyan}) > 3;
    }
    return wrong;
  };
  EXPECT_EQ(inkedOutsideDots(30, 0), 0);
  EXPECT_EQ(inkedOutsideDots(197, 55), 0);
  EXPECT_EQ(inkedOutsideDots(365, 0), 0);
  std::filesystem::remove(page);

  // 400 x 600 pixels at 10 dpi: 40 x 60 inches, beyond A3; made, with the notice.
  ASSERT_EQ(RunTool("convert -size 400x600 xc:white -units PixelsPerInch -density 10 PNG24:big.png").status, 0);
  run = Cli({"create", "--format", "pdf", "--art", "big.png", "--resolution", "100", "--keydot-offset", "1",
             "--infodot-offset", "1"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.err.ends_with(notice + "\n1016 x 1524 mm\n")) << run.err;
  // Fitted to A4 (the paper when none is named), it is not.
  run = Cli({"create", "--format", "pdf", "--art", "big.png", "--resolution", "100", "--keydot-offset", "1",
             "--infodot-offset", "1", "--fit"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find(notice), std::string::npos);
  EXPECT_EQ(Cli({"create", "--paper", "a4"}).status, 2);
  EXPECT_EQ(Cli({"create", "--format", "pdf", "--art", "big.png", "--paper", "a9"}).status, 2);
}

// One PNG chunk: length, type, data and CRC.
std::string PngChunk(const std::string& type, const std::string& data) {
  std::string chunk;
  for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>((data.size() >> shift) & 0xFF);
  std::uint32_t crc = 0xFFFFFFFF;
  for (const char byte : type + data) {
    crc ^= static_cast<std::uint8_t>(byte);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  crc ^= 0xFFFFFFFF;
  chunk += type + data;
  for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>((crc >> shift) & 0xFF);
  return chunk;
}

// The start of a PNG file claiming `width` x `height` pixels of 8-bit RGB,
// up to its first (empty) image data chunk.
std::string PngClaiming(std::uint32_t width, std::uint32_t height) {
  std::string header;
  for (std::uint32_t value : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>((value >> shift) & 0xFF);
  }
  header += std::string("\x08\x02\x00\x00\x00", 5);
  return "\x89PNG\r\n\x1a\n" + PngChunk("IHDR", header) + PngChunk("IDAT", "");
}

TEST_F(ArtPageTest, BadArtAndBadFieldsWriteNothing) {
  ASSERT_EQ(RunTool("convert -size 30x20 xc:white -units PixelsPerInch -density 150 PNG24:fine.png").status, 0);
  ASSERT_EQ(RunTool("convert -size 300x200 xc:white -units PixelsPerInch -density 1 PNG24:wide.png").status, 0);
  WriteFileBytes("empty.png", "");
  WriteFileBytes("notes.png", "not a picture\n");
  // 400 million pixels, refused before any is decoded.
  WriteFileBytes("huge.png", PngClaiming(20000, 20000));
  std::filesystem::create_directory("folder");
  const std::vector<std::string> before = dir.Entries();
  struct Case {
    std::vector<std::string> args;
    int status;
    int message;  // 0 for a usage error
  };
  const Case cases[] = {
      {{"--art", "missing.png"}, 1, IDS_ERR_ART_UNREADABLE},
      {{"--art", "folder"}, 1, IDS_ERR_ART_UNREADABLE},
      {{"--art", "notes.png"}, 1, IDS_ERR_ART_UNREADABLE},
      {{"--art", "empty.png"}, 1, IDS_ERR_ART_EMPTY},
      {{"--art", "huge.png"}, 1, IDS_ERR_ART_TOO_LARGE},
      // 300 inches wide: more than a page can be.
      {{"--art", "wide.png"}, 1, IDS_ERR_ART_TOO_LARGE},
      // The fields are checked first, as image creation checks them.
      {{"--art", "missing.png", "--keydot-offset", "9"}, 1, IDS_ERR_KEYDOT_RANGE},
      {{"--art", "fine.png", "--output-folder", "missing"}, 1, IDS_ERR_OPEN_OUTPUT},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"create", "--format", "pdf"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, c.status) << c.args[1];
    EXPECT_TRUE(run.err.starts_with(std::string(LoadString(c.message)) + "\n")) << c.args[1] << ": " << run.err;
    // Only a page that could not be written has shown its fields.
    if (c.message != IDS_ERR_OPEN_OUTPUT) {
      EXPECT_EQ(run.out, "") << c.args[1];
    }
    EXPECT_EQ(dir.Entries(), before) << c.args[1];
  }
  const CliRun bitmap = Cli({"create", "--art", "fine.png"});
  EXPECT_EQ(bitmap.status, 2);
  EXPECT_NE(bitmap.err.find("--format pdf"), std::string::npos);
  EXPECT_EQ(dir.Entries(), before);
}

}  // namespace
}  // namespace dotsmith
