/*
 * Runs the create command in a temporary folder and reads the files back with other tools. The
 * bitmap is the reference: a layout is made as BMP first, and the PDF or PNG made with the same
 * options must give the same pixels. Runs in one folder share the name DS106 unless an option
 * changes it, so a later run of the same format replaces the earlier file. The remaining tests
 * cover naming, refusals, failed writes and the settings file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "tests/cli/CliRun.h"
#include "tests/support/PrintTools.h"
#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using testing::Bilevel;
using testing::Cli;
using testing::CliRun;
using testing::TempDir;

// The same image made in one format per run, side by side in one folder.
class CreateFormatTest : public ::testing::Test {
 protected:
  // Runs create into the test's folder unless the options name another.
  CliRun Create(const std::string& format, std::vector<std::string> options) {
    // The option is found as a separate word, and its value must follow as the next one. Both
    // insertions go to the front, so a plain run becomes create, --format, the format,
    // --output-folder, the folder, and then the test's options.
    if (std::find(options.begin(), options.end(), "--output-folder") == options.end()) {
      options.insert(options.begin(), {"--output-folder", dir.Path().string()});
    }
    options.insert(options.begin(), {"create", "--format", format});
    return Cli(options);
  }
  TempDir dir;
};

struct Layout {
  const char* name;
  // The resolution is in dots per inch and the side in pixels. A product gives the code count
  // times the pixels of one tile, so 3 * 48 expects an image 144 pixels wide.
  std::int32_t resolution, side;
  std::vector<std::string> options;
};

// The default image (frame and code number), a 1 x 1 dot layout at 600 dpi, a
// 1200 dpi image, and a side whose pixel size in points has no short decimal.
const std::vector<Layout>& Layouts() {
  // The list is static because the case tables below keep references to its elements, which would
  // dangle if each call built a new vector. Those tables also pick layouts by index, so the order
  // matters.
  static const std::vector<Layout> layouts = {
      {"default", 500, 640, {}},
      {"dots1x1", 600, 3 * 48, {"--resolution", "600", "--count", "3", "--dot-size", "1", "--no-frame"}},
      {"r1200", 1200, 2 * 96, {"--resolution", "1200", "--count", "2", "--keydot-offset", "5"}},
      {"r513", 513, 41, {"--resolution", "513", "--count", "1", "--no-number"}},
  };
  return layouts;
}

TEST_F(CreateFormatTest, PdfRastersAtItsResolutionToTheBitmapsPixelsInGrayZeroAndBlackInkAlone) {
  for (const Layout& layout : Layouts()) {
    SCOPED_TRACE(layout.name);
    ASSERT_EQ(Create("bmp", layout.options).status, 0);
    const CliRun run = Create("pdf", layout.options);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string pdf = dir / "DS106.pdf";
    EXPECT_NE(run.out.find("output: " + pdf + "\n"), std::string::npos) << run.out;

    const Bilevel bitmap = testing::BitmapPixels(dir / "DS106.bmp");
    // The known width is checked first, so two pictures that both came out empty or wrongly sized
    // cannot pass as equal.
    ASSERT_EQ(bitmap.width, layout.side);
    EXPECT_TRUE(testing::GhostscriptRaster(pdf, layout.resolution) == bitmap);
    // On an ink device the black plate is the bitmap in full ink, and no
    // other plate carries any.
    const testing::Separation plates = testing::Separations(pdf, layout.resolution);
    EXPECT_TRUE(testing::FullInk(plates.black) == bitmap);
    for (const testing::Plate* plate : {&plates.cyan, &plates.magenta, &plates.yellow}) {
      EXPECT_EQ(testing::InkOf(*plate), testing::Ink::kNone);
    }
    // The exact listing also shows that no temporary file stays behind.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"DS106.bmp", "DS106.pdf"}));
    // The next layout writes to the same name, so removing this PDF ensures that the next raster
    // comes from the next run.
    std::filesystem::remove(pdf);
  }
}

TEST_F(CreateFormatTest, PdfPageIsTheImagesPhysicalSizeAndAsksNotToBeScaled) {
  // F / R inches: 640 / 500 * 72 = 92.16 points; 41 / 513 * 72 = 5.754386 points.
  const struct {
    const Layout& layout;
    // The tool prints six significant digits, so 5.754386 is looked for as 5.75439.
    const char* size;
  } cases[] = {{Layouts()[0], "Page size: 92.16 x 92.16 pts"}, {Layouts()[3], "Page size: 5.75439 x 5.75439 pts"}};
  for (const auto& c : cases) {
    ASSERT_EQ(Create("pdf", c.layout.options).status, 0);
    const std::string pdf = dir / "DS106.pdf";
    const testing::ToolRun info = testing::RunTool("pdfinfo " + testing::Quoted(pdf));
    EXPECT_NE(testing::Squeezed(info.output).find(c.size), std::string::npos) << info.output;
    // This searches the raw file, so it needs the entry to be stored uncompressed with no blank
    // between the two names.
    EXPECT_NE(testing::ReadFileBytes(pdf).find("/PrintScaling/None"), std::string::npos);
  }
}

TEST_F(CreateFormatTest, PngHoldsTheBitmapsPixelsAsOneBitGrayWithItsResolution) {
  const struct {
    const Layout& layout;
    // 513 / 0.0254 is 20196.85 and must give 20197. The other three have fractions below 0.1, so
    // this is the one case that tells rounding from cutting off.
    png_uint_32 pixelsPerMetre;  // R / 0.0254, rounded
  } cases[] = {{Layouts()[0], 19685}, {Layouts()[1], 23622}, {Layouts()[2], 47244}, {Layouts()[3], 20197}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout.name);
    ASSERT_EQ(Create("bmp", c.layout.options).status, 0);
    const CliRun run = Create("png", c.layout.options);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("output: " + (dir / "DS106.png") + "\n"), std::string::npos) << run.out;
    const testing::PngContent png = testing::ReadPng(dir / "DS106.png");
    EXPECT_EQ(png.bitDepth, 1);
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_GRAY);
    EXPECT_EQ(png.unit, PNG_RESOLUTION_METER);
    EXPECT_EQ(png.pixelsPerMetreX, c.pixelsPerMetre);
    EXPECT_EQ(png.pixelsPerMetreY, c.pixelsPerMetre);
    EXPECT_TRUE(png.pixels == testing::BitmapPixels(dir / "DS106.bmp"));
  }
  // Another reader sees the same: ImageMagick finds a 640 x 640 bilevel image.
  ASSERT_EQ(Create("png", {}).status, 0);
  // The run just above replaced the 513 dpi image that the loop left under this name, hence the
  // default side of 640 here.
  const testing::ToolRun identify =
      testing::RunTool("identify -format '%w %h %[type]' " + testing::Quoted(dir / "DS106.png"));
  EXPECT_EQ(identify.output, "640 640 Bilevel");
}

TEST_F(CreateFormatTest, TheCodeNamesTheFileWithTheFormatsExtension) {
  const CliRun run = Create("png", {"--name-by-code", "--no-number"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("output: " + (dir / "4165-1616-0361-7252.png") + "\n"), std::string::npos) << run.out;
  // The code takes the place of DS106, and no second file appears under the usual name.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"4165-1616-0361-7252.png"});
}

// Refusals and failures: a clear message, exit 1 (2 for a usage error),
// nothing written and an old file kept.
TEST_F(CreateFormatTest, BadInputAndFailedWritesLeaveNothing) {
  const std::string old = dir / "DS106.pdf";
  // The old file has the default PDF name, so the PDF runs aimed at this folder would hit it,
  // while the PNG runs aim at a free name.
  testing::WriteFileBytes(old, "old bytes");
  // The two size cases lie one tile past their limits: 25001 * 40 is 1000040 pixels, and 2501 * 8
  // is 20008 pixels, which at 100 dpi is 200.08 inches.
  const struct {
    const char* format;
    std::vector<std::string> options;
    int status;
    std::string message;
  } cases[] = {
      {"png", {"--count", "0"}, 1, "PNG形式とPDF形式では出力コード数を1以上で指定してください\n"},
      {"pdf", {"--count", "0"}, 1, "PNG形式とPDF形式では出力コード数を1以上で指定してください\n"},
      // 25001 tiles of 40 pixels pass the PNG side limit of 1000000.
      {"png", {"--count", "25001"}, 1, "画像が大きすぎます。解像度または出力コード数を小さくしてください\n"},
      // A page beyond 200 inches: 2501 tiles of 8 pixels at 100 dpi.
      {"pdf",
       {"--resolution", "100", "--keydot-offset", "1", "--infodot-offset", "1", "--count", "2501"},
       1,
       "画像が大きすぎます。解像度または出力コード数を小さくしてください\n"},
      {"png",
       {"--output-folder", (dir / "missing")},
       1,
       "出力ファイルのオープンに失敗しました\n" + (dir / "missing/DS106.png") + "\nNo such file or directory\n"},
      {"pdf",
       {"--output-folder", (dir / "missing")},
       1,
       "出力ファイルのオープンに失敗しました\n" + (dir / "missing/DS106.pdf") + "\nNo such file or directory\n"},
  };
  for (const auto& c : cases) {
    // The trace shows the value of the first option, so each case needs at least two entries in
    // its options.
    SCOPED_TRACE(std::string(c.format) + " " + c.options[1]);
    const CliRun run = Create(c.format, c.options);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out.find("ファイルの出力に成功しました"), std::string::npos);
  }
  // A disk that fills up while the file is written.
  for (const char* format : {"png", "pdf"}) {
    AtomicFile::FailAfterBytesForTesting(100);
    // With --overwrite the PDF run has leave to replace the old file, so its bytes survive because
    // the write failed, not because the name was taken.
    const CliRun run = Create(format, {"--overwrite"});
    // The limit is lifted before the checks, since it is set through a static function and would
    // otherwise reach later writes too.
    AtomicFile::FailAfterBytesForTesting(-1);
    EXPECT_EQ(run.status, 1) << format;
    EXPECT_EQ(run.err, "出力ファイルのオープンに失敗しました\n" + (dir / ("DS106." + std::string(format))) +
                           "\nNo space left on device\n");
  }
  const CliRun unknown = Create("tiff", {});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("--format"), std::string::npos) << unknown.err;
  // Checked once after all the runs, so a single one that touched the old file or left another
  // behind fails the test.
  EXPECT_EQ(testing::ReadFileBytes(old), "old bytes");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"DS106.pdf"});
}

TEST_F(CreateFormatTest, SettingsFileNamesTheFormatAndTheOptionReplacesIt) {
  const std::string settings = dir / "settings.ini";
  // A subfolder keeps settings.ini out of the listing compared at the end.
  const std::string folder = (dir / "out");
  std::filesystem::create_directory(folder);
  // The fixture's Create is not used here because it passes --format on each run, which would hide
  // the format from the settings file.
  const std::vector<std::string> create = {"create", "--settings", settings, "--output-folder", folder};
  const auto output = [&](std::vector<std::string> options) {
    options.insert(options.begin(), create.begin(), create.end());
    const CliRun run = Cli(options);
    const std::size_t at = run.out.find("output: ");
    // Skips the 8 characters of "output: " and takes the rest of that line. A run without such a
    // line gives its error text instead, so a failed comparison shows the reason.
    return at == std::string::npos ? run.err : run.out.substr(at + 8, run.out.find('\n', at) - at - 8);
  };
  testing::WriteFileBytes(settings, "[IMAGE]\nFORMAT=pdf\n");
  EXPECT_EQ(output({}), folder + "/DS106.pdf");
  EXPECT_EQ(output({"--format", "png"}), folder + "/DS106.png");
  // An unknown name reads as the default; letter case does not matter.
  testing::WriteFileBytes(settings, "[IMAGE]\nFORMAT=gif\n");
  EXPECT_EQ(output({}), folder + "/DS106.bmp");
  testing::WriteFileBytes(settings, "[image]\nformat=PNG\n");
  EXPECT_EQ(output({}), folder + "/DS106.png");
  // Four runs leave three files, because the two PNG runs share a name.
  const std::vector<std::string> written = {"DS106.bmp", "DS106.pdf", "DS106.png"};
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // A directory is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, written);
}

}  // namespace
}  // namespace dotsmith
