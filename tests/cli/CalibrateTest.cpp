/*
 * Runs the calibrate command in-process and checks the sheets it makes, down to single pixels.
 * PatchesOf turns the "variant:" lines of a run into Patch records, and these tell the tests where
 * on which page to look. The page is read back as pixels and each patch compared with the image
 * create draws from the same values, so the two commands are held to one pattern. The other tests
 * cover paging, narrow paper and refused input. All of them use relative names in the fixture's
 * fresh folder.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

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
using testing::GhostscriptRaster;
using testing::ReadBitmap;
using testing::ReadFileBytes;
using testing::RunTool;
using testing::TempDir;
using testing::WriteFileBytes;

// One patch as the run lists it. The three variant values stay text because they go straight back
// to create as option arguments; position and side are pixels at the sheet's resolution.
struct Patch {
  std::string name;
  std::string dotSize, keyDot, infoDot;
  std::int32_t page, x, y, side;
};

// The "variant:" lines of a run, "variant: S2-K3-D1 page 1 at 120,240 size 336".
std::vector<Patch> PatchesOf(const std::string& out) {
  std::vector<Patch> patches;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    int size = 0, key = 0, info = 0;
    Patch patch;
    // 31 characters and the closing zero, which is the most that %31s stores.
    char name[32];
    // Both scans must match in full: five fields of the line, then three numbers in the name. The
    // second scan runs only after the first has filled `name`. "S2-K3-D1" gives dot size 2,
    // key-dot offset 3 and information-dot offset 1; lines such as "output: ..." are passed over.
    if (std::sscanf(line.c_str(), "variant: %31s page %d at %d,%d size %d", name, &patch.page, &patch.x, &patch.y,
                    &patch.side) != 5 ||
        std::sscanf(name, "S%d-K%d-D%d", &size, &key, &info) != 3) {
      continue;
    }
    patch.name = name;
    patch.dotSize = std::to_string(size);
    patch.keyDot = std::to_string(key);
    patch.infoDot = std::to_string(info);
    patches.push_back(patch);
  }
  return patches;
}

using CalibrateTest = testing::InFreshFolder;

TEST_F(CalibrateTest, EveryPatchHoldsThePatternCreateDrawsWithItsVariant) {
  struct Case {
    std::int32_t resolution;
    std::vector<std::string> code;  // the code options, for calibrate and create alike
    // H is the resolution / 100, so 500 dpi has 2 x 5 x 3 = 30 variants.
    std::size_t variants;           // 2 dot sizes x H key-dot offsets x ceil(H / 2) information-dot offsets
    std::string output;
  };
  const Case cases[] = {
      {300, {}, 2 * 3 * 2, "sheet.pdf"},
      {500, {"--cells", "0123-3210-1111-2222", "--no-checksum"}, 2 * 5 * 3, "sheet.pdf"},
      {600, {"--cells", "3333-0000-3333-0000"}, 2 * 6 * 3, "sheet.pdf"},
      // The same pages as PNG files, one a page.
      {500, {"--cells", "0123-3210-1111-2222", "--no-checksum"}, 2 * 5 * 3, "sheet.png"},
  };
  for (const Case& c : cases) {
    const std::string r = std::to_string(c.resolution);
    const bool png = c.output.ends_with(".png");
    std::vector<std::string> args = {"calibrate", c.output, "--resolution", r};
    args.insert(args.end(), c.code.begin(), c.code.end());
    const CliRun run = Cli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    // A PNG sheet gets its page number in the file name even when there is one page; a PDF keeps
    // the name it was given.
    const std::string file = png ? "sheet-1.png" : "sheet.pdf";
    EXPECT_TRUE(run.out.ends_with("output: " + file + "\n" + std::string(LoadString(IDS_OUTPUT_DONE)) + "\n"));
    const std::vector<Patch> patches = PatchesOf(run.out);
    ASSERT_EQ(patches.size(), c.variants) << run.out;
    EXPECT_EQ(patches.front().name, "S1-K1-D1");
    // The list runs from the smallest values to the largest, at 500 dpi from S1-K1-D1 to S2-K5-D3.
    // The division rounds up: (5 + 1) / 2 = 3.
    EXPECT_EQ(patches.back().name,
              "S2-K" + std::to_string(c.resolution / 100) + "-D" + std::to_string((c.resolution / 100 + 1) / 2));
    // The PDF is rasterised at the sheet's own resolution, so the pixel positions the run printed
    // hold for either format.
    const Bilevel page = png ? testing::ReadPng(file).pixels : GhostscriptRaster(file, c.resolution);
    ASSERT_GT(page.width, 0);
    // The side of one tile in pixels: 24 at 300 dpi, 40 at 500, 48 at 600.
    const std::int32_t tile = c.resolution * 40 / 500;
    for (const Patch& patch : patches) {
      ASSERT_EQ(patch.page, 1);
      // Whole tiles within the 15 mm side.
      EXPECT_EQ(patch.side % tile, 0);
      EXPECT_LE(patch.side, 15 * c.resolution * 10 / 254);
      // One more tile would pass 15 mm. At 500 dpi 15 mm is 295 pixels, so the side is 7 x 40 =
      // 280, and 320 would be too much.
      EXPECT_GT(patch.side + tile, 15 * c.resolution * 10 / 254);
      std::filesystem::create_directories(patch.name);
      // As many tiles as the patch has, without frame and number, make an image of the patch's
      // size that holds the pattern alone.
      std::vector<std::string> create = {"create",
                                         "--output-folder",
                                         patch.name,
                                         "--resolution",
                                         r,
                                         "--count",
                                         std::to_string(patch.side / tile),
                                         "--no-frame",
                                         "--no-number",
                                         "--dot-size",
                                         patch.dotSize,
                                         "--keydot-offset",
                                         patch.keyDot,
                                         "--infodot-offset",
                                         patch.infoDot};
      create.insert(create.end(), c.code.begin(), c.code.end());
      ASSERT_EQ(Cli(create).status, 0) << patch.name;
      // The folder was made for this variant and holds just the one image, so its name need not be
      // known here.
      const std::filesystem::path image = std::filesystem::directory_iterator(patch.name)->path();
      EXPECT_TRUE(Crop(page, patch.x, patch.y, patch.side) == ReadBitmap(image.string())) << patch.name << " at " << r;
      // The next resolution uses the same variant names again and must find no image of this one.
      std::filesystem::remove_all(patch.name);
    }
    // PNG pages carry the same labels as pixels; pdftotext reads a PDF's.
    if (png) continue;
    // Every label: the variant's name over its measures in micrometres (one
    // pixel is 25400 / R of them).
    const std::string text = RunTool("pdftotext " + file + " -").output;
    // Rounded to the nearest micrometre in whole numbers: 25400 / 300 = 84.67 gives 85, 25400 /
    // 600 = 42.33 gives 42.
    const std::string pixel = std::to_string((2 * 25400 + c.resolution) / (2 * c.resolution));
    // Rounded from the exact length, not doubled from `pixel`: at 300 dpi two pixels are 169
    // micrometres, while 2 x 85 would be 170.
    const std::string twoPixels = std::to_string((2 * 50800 + c.resolution) / (2 * c.resolution));
    for (const Patch& patch : patches) EXPECT_NE(text.find(patch.name + "\n"), std::string::npos) << patch.name;
    EXPECT_NE(text.find(pixel + "/" + pixel + "/" + pixel + "μm"), std::string::npos) << text;
    // One pixel between two measures of two pixels, at 500 dpi "102/51/102μm".
    EXPECT_NE(text.find(twoPixels + "/" + pixel + "/" + twoPixels + "μm"), std::string::npos) << text;
    // The first 30 bytes are enough to find the line, wherever the text may be broken after them.
    EXPECT_NE(text.find(std::string(LoadString(IDS_CALIBRATION_HOW_TO)).substr(0, 30)), std::string::npos);
  }
}

TEST_F(CalibrateTest, PatchesThatDoNotFitOnePageGoOnTheNext) {
  // 1200 dpi: 144 variants of 96-pixel tiles. 10 mm patches round down to
  // four tiles (8.1 mm); with 5 mm gaps, four fit across the 60 mm inside the
  // margins of 80 mm paper, and four rows (patch and its two-line label) in
  // the 76 mm below the line on how to use the sheet.
  const CliRun run = Cli({"calibrate", "sheet.PDF", "--resolution", "1200", "--paper", "80x100", "--side", "10"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<Patch> patches = PatchesOf(run.out);
  ASSERT_EQ(patches.size(), 2u * 12 * 6);
  // Counts the patches ahead of the first one on page 2.
  std::int32_t perPage = 0;
  while (patches[perPage].page == 1) ++perPage;
  EXPECT_EQ(perPage, 4 * 4);
  for (std::size_t i = 0; i < patches.size(); ++i) {
    // Every page before the last must be full: with 16 a page, patch 15 is still on page 1, patch
    // 16 opens page 2 and patch 143 is on page 9.
    EXPECT_EQ(patches[i].page, static_cast<std::int32_t>(i) / perPage + 1);
    // 10 mm at 1200 dpi is 472 pixels, which holds four whole tiles of 96 but not five (480).
    EXPECT_EQ(patches[i].side, 4 * 96);
  }
  const std::string info = RunTool("pdfinfo sheet.PDF").output;
  // 144 patches, 16 a page. The output name also shows that the ending is taken in capitals.
  EXPECT_NE(info.find("Pages:           9\n"), std::string::npos) << info;
}

TEST_F(CalibrateTest, TextsShrinkToStayInsideTheMarginsOfNarrowPaper) {
  // 300 dpi: 10 mm margins are 118 pixels; 60 mm paper leaves 472 between
  // them, far less than the line on how to use the sheet takes at 2 mm.
  const CliRun run = Cli({"calibrate", "narrow.png", "--resolution", "300", "--paper", "60x100", "--side", "8"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Bilevel page = testing::ReadPng("narrow-1.png").pixels;
  // 60 mm at 300 dpi is 708.7 pixels, rounded up.
  ASSERT_EQ(page.width, 709);
  const std::vector<Patch> patches = PatchesOf(run.out);
  ASSERT_FALSE(patches.empty());
  std::int32_t inked = 0;
  // Looks only at the rows above the first patch, where the line on how to use the sheet stands.
  for (std::int32_t y = 0; y < patches.front().y; ++y) {
    for (std::int32_t x = 0; x < page.width; ++x) {
      if (!page.IsBlack(x, y)) continue;
      ++inked;
      EXPECT_TRUE(x >= 118 && x < page.width - 118 && y >= 118) << x << "," << y;
    }
  }
  // With no ink at all the loop above would have nothing to check and would pass.
  EXPECT_GT(inked, 0) << "the line is drawn";
}

TEST_F(CalibrateTest, BadFieldsAndOptionsWriteNothing) {
  std::filesystem::create_directories("folder");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // Status 1 goes with a field whose value is refused with a text of the string table, status 2
  // with an option that cannot be used as written. So a side of 1.9 gives 1, but -3 gives 2.
  const Case cases[] = {
      {{"--resolution", "99"}, 1, std::string(LoadString(IDS_ERR_CALIBRATION_RESOLUTION))},
      {{"--resolution", "2401"}, 1, std::string(LoadString(IDS_ERR_CALIBRATION_RESOLUTION))},
      {{"--resolution", "abc"}, 1, std::string(LoadString(IDS_ERR_CALIBRATION_RESOLUTION))},
      {{"--cells", "0000-0000-0000-0400"}, 1, std::string(LoadString(IDS_ERR_DIGIT_RANGE))},
      {{"--cells", "0000-0000-0000-0004", "--no-checksum"}, 1, std::string(LoadString(IDS_ERR_DIGIT_RANGE))},
      {{"--side", "1.9"}, 1, std::string(LoadString(IDS_ERR_SHEET_SIDE))},
      {{"--paper", "30x30"}, 1, std::string(LoadString(IDS_ERR_SHEET_NO_ROOM))},
      {{"--audio", "D23130042/DS128.MP3"}, 1, std::string(LoadString(IDS_ERR_FILE_NUMBER_RANGE))},
      {{"--paper", "a6"}, 2, "--paper takes"},
      {{"--side", "-3"}, 2, "--side takes"},
      {{"--audio", "D1/DS001.MP3", "--cells", "0000000000000000"}, 2, "exclude each other"},
      {{"--profile", "x"}, 2, "--profile takes"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"calibrate", "sheet.pdf"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, c.status) << c.message;
    // These are refused before the first patch is listed.
    EXPECT_EQ(run.out, "") << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"folder"}) << c.message;
  }
  // A name of another kind, and a sheet that cannot be written: the patches
  // were listed, nothing is left behind.
  const std::pair<std::string, std::string> outputs[] = {
      {"sheet.tif", std::string(LoadString(IDS_ERR_SHEET_FORMAT))},
      {"missing/sheet.png",
       std::string(LoadString(IDS_ERR_OPEN_OUTPUT)) + "\nmissing/sheet-1.png\nNo such file or directory"},
      {"sheet", std::string(LoadString(IDS_ERR_SHEET_FORMAT))},
      {"missing/sheet.pdf",
       std::string(LoadString(IDS_ERR_OPEN_OUTPUT)) + "\nmissing/sheet.pdf\nNo such file or directory"},
      {"folder", std::string(LoadString(IDS_ERR_SHEET_FORMAT))},
  };
  // Standard error must hold this message and nothing more. A PNG sheet is reported under its
  // page's name, missing/sheet-1.png.
  for (const auto& [output, message] : outputs) {
    const CliRun run = Cli({"calibrate", output});
    EXPECT_EQ(run.status, 1) << output;
    EXPECT_EQ(run.err, message + "\n") << output;
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"folder"}) << output;
    EXPECT_TRUE(std::filesystem::is_empty("folder"));
  }
  // A folder in the sheet's place: the message, which speaks of opening,
  // gives the path and the system's reason below it.
  std::filesystem::create_directories("taken.pdf");
  const CliRun taken = Cli({"calibrate", "taken.pdf"});
  EXPECT_EQ(taken.status, 1);
  EXPECT_EQ(taken.err, std::string(LoadString(IDS_ERR_OPEN_OUTPUT)) + "\ntaken.pdf\n" + std::strerror(EISDIR) + "\n");
  // The folder that stood in the way is still there and nothing was put into it.
  EXPECT_TRUE(std::filesystem::is_empty("taken.pdf"));
}

}  // namespace
}  // namespace dotsmith
