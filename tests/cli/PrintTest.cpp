#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "tests/cli/BitmapPixels.h"
#include "tests/cli/CliRun.h"
#include "tests/support/CupsRaster.h"
#include "tests/support/PrintTools.h"
#include "tests/support/PrivateCupsd.h"
#include "tests/support/TempDir.h"

// Printing through a real print server: a cupsd of the test's own, queues of
// real drivers (the generic IPP Everywhere PPD, which leaves PWG raster, and
// a 1-bit laser and a CMYK inkjet whose driver filter is taken out, so that
// each job leaves the CUPS raster that driver would receive), and every
// raster compared pixel for pixel with the bitmap of the same code.
namespace dotsmith {
namespace {

using testing::Cli;
using testing::CliRun;
using testing::PrivateCupsd;
using testing::RasterPage;

constexpr char kLaserDriver[] = "drv:///hpcups.drv/hp-laserjet_m1522nf_mfp-pcl3.ppd";
constexpr char kInkjetDriver[] = "gutenprint.5.3://escp2-r220/expert";
constexpr char kIppDriver[] = "drv:///cupsfilters.drv/pwgrast.ppd";
constexpr char kCodes[] = "4165-1616-0361-7252,2527-5034-4361-7052,6727-5034-4361-7050";

std::string Message(int id) { return std::string(LoadString(id)); }

// The "name: value" lines a run printed, by name (the last of a name).
std::map<std::string, std::string> Fields(const std::string& out) {
  std::map<std::string, std::string> fields;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t colon = line.find(": ");
    if (colon != std::string::npos) fields[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return fields;
}

class PrintTest : public testing::InFreshFolder {
 protected:
  void SetUp() override {
    if (!cupsd_.Running()) GTEST_SKIP() << "no print server of the test's own: " << cupsd_.Failure();
  }
  void AddQueues(const std::vector<std::pair<std::string, std::string>>& queues) {
    for (const auto& [name, driver] : queues) {
      const std::string ppd = testing::DriverPpd(driver);
      ASSERT_FALSE(ppd.empty()) << "no PPD for " << driver;
      const std::string problem = cupsd_.AddQueue(name, name == "ipp" ? ppd : testing::RasterOnlyPpd(ppd));
      ASSERT_EQ(problem, "") << name;
    }
  }
  // Prints `file`, expecting the job to complete; the raster it left.
  std::vector<RasterPage> Print(const std::string& file, const std::string& queue) {
    std::filesystem::remove(cupsd_.OutputOf(queue));
    const CliRun run = Cli({"print", file, "--printer", queue});
    EXPECT_EQ(run.status, 0) << file << " on " << queue << "\n" << run.out << run.err;
    EXPECT_TRUE(run.out.ends_with(Message(IDS_PRINT_DONE) + "\n")) << run.out;
    last_ = run.out;
    return testing::ReadRaster(cupsd_.OutputOf(queue));
  }
  PrivateCupsd cupsd_;
  std::string last_;  // the output of the last print run
};

struct Made {
  std::string pdf;
  testing::Bilevel expected;  // the same pages' pixels, one file per page
};

// A code image as PDF and, for comparison, as a bitmap.
Made Image(const std::string& name, const std::string& resolution, const std::string& count) {
  std::filesystem::create_directories(name);
  for (const char* format : {"pdf", "bmp"}) {
    EXPECT_EQ(Cli({"create", "--format", format, "--output-folder", name, "--resolution", resolution, "--count", count})
                  .status,
              0);
  }
  return {name + "/DS106.pdf", testing::BitmapPixels(name + "/DS106.bmp")};
}

// A sheet of three codes without labels as PDF and, for comparison, as PNG pages.
Made Sheet(const std::string& name, const std::string& paper, const std::string& margin = "10") {
  for (const char* ending : {".pdf", ".png"}) {
    EXPECT_EQ(Cli({"sheet", name + ending, "--codes", kCodes, "--resolution", "600", "--paper", paper, "--margin",
                   margin, "--label", "none", "--frame"})
                  .status,
              0);
  }
  return {name + ".pdf", testing::ReadPng(name + "-1.png").pixels};
}

TEST_F(PrintTest, EveryCodeReachesTheDriverDotForDotInBlackAlone) {
  AddQueues({{"ipp", kIppDriver}, {"laser", kLaserDriver}, {"inkjet", kInkjetDriver}});
  if (HasFatalFailure()) return;
  const Made image600 = Image("i600", "600", "3");
  const Made image1200 = Image("i1200", "1200", "2");
  const Made image720 = Image("i720", "720", "2");
  const Made a4 = Sheet("a4", "a4");
  const Made letter = Sheet("letter", "letter");
  const struct {
    const Made& made;
    std::string queue;
    std::int32_t resolution;
    std::string paper;  // the raster's page size name
  } cases[] = {
      {image600, "ipp", 600, "Letter"},    {image600, "laser", 600, "Letter"}, {image1200, "ipp", 1200, "Letter"},
      {image720, "inkjet", 720, "Letter"}, {a4, "laser", 600, "A4"},           {a4, "ipp", 600, "A4"},
      {letter, "ipp", 600, "Letter"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.made.pdf + " on " + c.queue);
    ASSERT_GT(c.made.expected.width, 0);
    const std::vector<RasterPage> pages = Print(c.made.pdf, c.queue);
    ASSERT_EQ(pages.size(), 1u);
    const RasterPage& page = pages[0];
    EXPECT_EQ(page.header.HWResolution[0], static_cast<unsigned>(c.resolution));
    EXPECT_EQ(page.header.HWResolution[1], static_cast<unsigned>(c.resolution));
    EXPECT_STREQ(page.header.cupsPageSizeName, c.paper.c_str());
    // Nothing between black and paper anywhere, and every dot where it was drawn.
    EXPECT_EQ(page.Count(2), 0);
    EXPECT_EQ(testing::DifferingPixels(page.pixels, c.made.expected), 0);
    const std::map<std::string, std::string> fields = Fields(last_);
    EXPECT_EQ(fields.at("printer"), c.queue);
    EXPECT_EQ(fields.at("scaling"), "none (print-scaling=none, fit-to-page=false)");
    EXPECT_TRUE(fields.at("resolution").starts_with(std::to_string(c.resolution) + " dpi")) << fields.at("resolution");
    EXPECT_TRUE(fields.at("color").starts_with("black only")) << fields.at("color");
  }
}

TEST_F(PrintTest, ACalibrationSheetKeepsEveryPatchExact) {
  AddQueues({{"ipp", kIppDriver}});
  if (HasFatalFailure()) return;
  const CliRun made = Cli({"calibrate", "cal.pdf", "--resolution", "600"});
  ASSERT_EQ(made.status, 0) << made.err;
  ASSERT_EQ(Cli({"calibrate", "cal.png", "--resolution", "600"}).status, 0);
  const testing::Bilevel expected = testing::ReadPng("cal-1.png").pixels;
  const std::vector<RasterPage> pages = Print("cal.pdf", "ipp");
  ASSERT_EQ(pages.size(), 1u);
  const RasterPage& page = pages[0];
  // The text is the printer's own rendering of the font; the patches must
  // be the drawn pixels exactly, each where the others are.
  EXPECT_EQ(page.Count(2), 0);
  std::optional<std::pair<std::int32_t, std::int32_t>> shift;
  int patches = 0;
  std::istringstream lines(made.out);
  for (std::string line; std::getline(lines, line);) {
    long x = 0, y = 0, side = 0, pageNumber = 0;
    char name[32];
    if (std::sscanf(line.c_str(), "variant: %31s page %ld at %ld,%ld size %ld", name, &pageNumber, &x, &y, &side) != 5)
      continue;
    ++patches;
    // The patch against the raster around its place, a few pixels either way.
    const auto px = static_cast<std::int32_t>(x), py = static_cast<std::int32_t>(y),
               s = static_cast<std::int32_t>(side);
    const testing::Bilevel patch = testing::Crop(expected, px, py, s);
    const testing::Bilevel around = testing::Crop(page.pixels, px - 4, py - 4, s + 8);
    std::pair<std::int32_t, std::int32_t> at;
    EXPECT_EQ(testing::DifferingPixels(around, patch, &at), 0) << name;
    if (!shift) shift = at;
    EXPECT_EQ(at, *shift) << name;
  }
  EXPECT_EQ(patches, 2 * 6 * 3);
}

TEST_F(PrintTest, AnArtPageKeepsTheCodeInBlackInkAndTheArtInColour) {
  AddQueues({{"inkjet", kInkjetDriver}});
  if (HasFatalFailure()) return;
  ASSERT_EQ(testing::RunTool("convert -size 100x60 'xc:rgb(200,100,50)' -units PixelsPerInch -density 150 "
                             "PNG24:art.png")
                .status,
            0);
  ASSERT_EQ(
      Cli({"create", "--format", "pdf", "--art", "art.png", "--resolution", "720", "--output-folder", "."}).status, 0);
  // The code as create draws it, tiled past the page (480 x 288 pixels).
  std::filesystem::create_directory("tiles");
  ASSERT_EQ(
      Cli({"create", "--output-folder", "tiles", "--resolution", "720", "--count", "9", "--no-frame", "--no-number"})
          .status,
      0);
  const testing::Bilevel code = testing::Crop(
      testing::BitmapPixels(std::filesystem::directory_iterator("tiles")->path().string()), 0, 0, 480, 288);
  const std::vector<RasterPage> pages = Print("DS106.pdf", "inkjet");
  ASSERT_EQ(pages.size(), 1u);
  const RasterPage& page = pages[0];
  ASSERT_EQ(page.header.cupsColorSpace, CUPS_CSPACE_CMYK);
  EXPECT_EQ(page.header.HWResolution[0], 720u);
  EXPECT_EQ(page.header.HWResolution[1], 720u);
  EXPECT_TRUE(Fields(last_).at("color").starts_with("color, the dots in black")) << last_;
  // The black plate alone is the code: full K on every dot, none elsewhere.
  testing::Bilevel black{page.pixels.width, page.pixels.height, {}};
  for (const std::uint8_t k : page.black) black.black.push_back(k == 255 ? 1 : k == 0 ? 0 : 2);
  std::pair<std::int32_t, std::int32_t> at;
  EXPECT_EQ(testing::DifferingPixels(black, code, &at), 0);
  // Cyan, magenta and yellow carry the art between the dots and nothing
  // under them or off the page.
  std::int64_t wrong = 0;
  for (std::int32_t y = 0; y < page.pixels.height; ++y) {
    for (std::int32_t x = 0; x < page.pixels.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * page.pixels.width + x;
      const std::int32_t qx = x - at.first, qy = y - at.second;
      const bool onPage = qx >= 0 && qy >= 0 && qx < code.width && qy < code.height;
      const bool dot = onPage && code.IsBlack(qx, qy);
      const auto near = [&](std::uint8_t ink, int want) { return std::abs(int{ink} - want) <= 3; };
      const bool art = onPage && !dot;
      if (!near(page.cyan[i], art ? 55 : 0) || !near(page.magenta[i], art ? 155 : 0) ||
          !near(page.yellow[i], art ? 205 : 0)) {
        ++wrong;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(PrintTest, WhatWouldNotPrintExactlyIsRefusedBeforeAnythingIsSent) {
  AddQueues({{"ipp", kIppDriver}, {"laser", kLaserDriver}, {"halted", kIppDriver}});
  if (HasFatalFailure()) return;
  ASSERT_EQ(cupsd_.Tool("cupsdisable halted").status, 0);
  const Made image500 = Image("i500", "500", "3");
  const Made image1200 = Image("i1200", "1200", "2");
  // A 3 mm margin puts the first patch into the laser's 5 mm top margin.
  const Made narrow = Sheet("narrow", "a4", "3");
  ASSERT_EQ(Cli({"create", "--format", "png", "--output-folder", "i500"}).status, 0);
  const struct {
    std::vector<std::string> args;
    int message;
    std::string detail;  // a part of the detail line
  } cases[] = {
      {{image500.pdf, "--printer", "ipp"}, IDS_ERR_PRINT_RESOLUTION, "500 dpi; ipp prints at 1200 dpi, 1200x600 dpi"},
      {{image1200.pdf, "--printer", "laser"}, IDS_ERR_PRINT_RESOLUTION, "300 dpi (draft), 600 dpi"},
      // The sheet records its codes: the first is named, where it lies.
      {{narrow.pdf, "--printer", "laser"}, IDS_ERR_PRINT_MARGIN, "4165-1616-0361-7252 on page 1 at "},
      {{narrow.pdf, "--printer", "laser"}, IDS_ERR_PRINT_MARGIN, ", 3.0 mm from the paper's top-left corner; A4"},
      {{"i500/DS106.png", "--printer", "ipp"}, IDS_ERR_PRINT_NOT_PDF, "i500/DS106.png: PNG"},
      {{"i500/DS106.bmp", "--printer", "ipp"}, IDS_ERR_PRINT_NOT_PDF, "BMP"},
      {{image1200.pdf, "--printer", "halted"}, IDS_ERR_PRINT_STOPPED, "halted"},
      {{image1200.pdf, "--printer", "nowhere"}, IDS_ERR_PRINT_UNKNOWN_PRINTER, "nowhere; printers: "},
      {{image1200.pdf, "--printer", "ipp", "--copies", "0"}, IDS_ERR_PRINT_COPIES, ""},
      {{"missing.pdf", "--printer", "ipp"}, IDS_ERR_PRINT_UNREADABLE, "missing.pdf"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"print"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = Cli(args);
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.starts_with(Message(c.message) + "\n")) << run.err;
    EXPECT_NE(run.err.find(c.detail), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // Nothing reached any queue.
  EXPECT_EQ(cupsd_.Tool("lpstat -W all -o").output, "");
}

// A queue whose device cannot be written stops; the job that waits on it is
// followed until the printer stops, then cancelled, and the run fails.
TEST_F(PrintTest, AJobOnAPrinterThatStopsFailsAndIsCancelled) {
  const std::string ppd = testing::DriverPpd(kIppDriver);
  testing::WriteFileBytes("broken.ppd", ppd);
  ASSERT_EQ(cupsd_.Tool("lpadmin -p broken -E -v file:///nonexistent/folder/out -P broken.ppd").status, 0);
  const Made image = Image("i600", "600", "3");
  const CliRun run = Cli({"print", image.pdf, "--printer", "broken"});
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_TRUE(run.err.starts_with(Message(IDS_ERR_PRINT_STOPPED) + "\n")) << run.err;
  EXPECT_NE(Fields(run.out).count("job"), 0u) << run.out;
  EXPECT_EQ(cupsd_.Tool("lpstat -o broken").output, "");
}

TEST_F(PrintTest, PrintersListsWhatEachDriverReallyOffers) {
  AddQueues({{"ipp", kIppDriver}, {"laser", kLaserDriver}});
  if (HasFatalFailure()) return;
  ASSERT_EQ(cupsd_.Tool("lpadmin -d laser").status, 0);
  const CliRun run = Cli({"printers"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The laser's resolution is stated only inside its output modes, one of
  // them a draft mode.
  const std::string laser = run.out.substr(run.out.find("printer: laser\n"));
  EXPECT_TRUE(
      laser.starts_with("printer: laser\ndescription: laser\ndefault: yes\nstate: idle\n"
                        "resolution: 600 dpi (OutputMode=Normal), 300 dpi (OutputMode=Draft) draft, "
                        "600 dpi (OutputMode=Best)\n"
                        "color: gray (ColorModel=Gray), gray (print-color-mode=monochrome), "
                        "color (print-color-mode=color)\n"))
      << laser;
  // A4 as the PPD gives it (595.44 x 841.68 points) with its printable area (18 14 577.44 827.68).
  EXPECT_NE(laser.find("paper: A4 (210.1 x 296.9 mm), margins left 6.3, top 4.9, right 6.3, bottom 4.9 mm\n"),
            std::string::npos)
      << laser;
  EXPECT_NE(run.out.find("printer: ipp\ndescription: ipp\ndefault: no\n"), std::string::npos) << run.out;
}

// Without a print server both commands say so and fail.
TEST(PrintWithoutServer, PrintAndPrintersSaySo) {
  testing::TempDir dir;
  const testing::RefusingLoopbackPort port;
  ASSERT_NE(port.Port(), 0);
  ::setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(port.Port())).c_str(), 1);
  ASSERT_EQ(Cli({"create", "--format", "pdf", "--output-folder", dir.Path().string(), "--resolution", "600"}).status,
            0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"printers"}, std::vector<std::string>{"print", dir / "DS106.pdf"}}) {
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, 1) << args[0];
    EXPECT_TRUE(run.err.starts_with(Message(IDS_ERR_PRINT_NO_SERVER) + "\nno print server answers at 127.0.0.1:"))
        << run.err;
    EXPECT_EQ(run.out, "");
  }
}

// The same filter chain without a server: which driver options keep a code
// exact, and which do not.
TEST(CupsFilterTable, WhichDriverOptionsKeepACodeExact) {
  testing::TempDir dir;
  std::map<std::string, testing::Bilevel> bitmaps;
  for (const char* resolution : {"600", "720"}) {
    const std::string folder = dir / resolution;
    std::filesystem::create_directories(folder);
    for (const char* format : {"pdf", "bmp"}) {
      ASSERT_EQ(
          Cli({"create", "--format", format, "--output-folder", folder, "--resolution", resolution, "--count", "3"})
              .status,
          0);
    }
    bitmaps[resolution] = testing::BitmapPixels(folder + "/DS106.bmp");
  }
  std::map<std::string, std::string> ppds;
  for (const auto& [name, driver] : std::vector<std::pair<std::string, std::string>>{
           {"ipp", kIppDriver}, {"laser", kLaserDriver}, {"inkjet", kInkjetDriver}}) {
    const std::string ppd = testing::DriverPpd(driver);
    ASSERT_FALSE(ppd.empty()) << driver;
    ppds[name] = dir / (name + ".ppd");
    testing::WriteFileBytes(ppds[name], name == "ipp" ? ppd : testing::RasterOnlyPpd(ppd));
  }
  const std::string unscaled = "-o print-scaling=none -o media=Letter ";
  const struct {
    std::string ppd;
    std::string resolution;  // of the code
    std::string options;
    bool exact;
  } rows[] = {
      {"ipp", "600", unscaled + "-o Resolution=600dpi -o print-color-mode=monochrome", true},
      {"ipp", "600", unscaled + "-o Resolution=600dpi -o print-color-mode=color", true},
      {"laser", "600", unscaled + "-o OutputMode=Normal -o ColorModel=Gray", true},
      {"laser", "600", unscaled + "-o OutputMode=Best -o ColorModel=Gray", true},
      {"inkjet", "720", unscaled + "-o Resolution=720dpi -o StpQuality=High -o ColorModel=Gray", true},
      {"inkjet", "720", unscaled + "-o Resolution=720dpi -o StpQuality=High -o ColorModel=CMYK", true},
      // The economy mode prints at 300 dpi.
      {"laser", "600", unscaled + "-o OutputMode=Draft -o ColorModel=Gray", false},
      // The print quality decides the resolution as much as the resolution option.
      {"inkjet", "720", unscaled + "-o Resolution=720dpi -o ColorModel=Gray", false},
      // Fitting to the page scales the code.
      {"ipp", "600", "-o fit-to-page=true -o media=Letter -o Resolution=600dpi", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.ppd + " " + row.options);
    const std::string raster = dir / "out.ras";
    const testing::ToolRun run = testing::RunTool(
        "(cupsfilter -p " + testing::Quoted(ppds[row.ppd]) + " -m application/vnd.cups-raster " + row.options + " " +
        testing::Quoted(dir / (row.resolution + "/DS106.pdf")) + " > " + testing::Quoted(raster) + " 2>/dev/null)");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<RasterPage> pages = testing::ReadRaster(raster);
    ASSERT_EQ(pages.size(), 1u);
    const RasterPage& page = pages[0];
    const unsigned r = static_cast<unsigned>(std::stoi(row.resolution));
    const bool atR = page.header.HWResolution[0] == r && page.header.HWResolution[1] == r;
    const bool same = atR && page.Count(2) == 0 && testing::DifferingPixels(page.pixels, bitmaps[row.resolution]) == 0;
    EXPECT_EQ(same, row.exact) << page.header.HWResolution[0] << "x" << page.header.HWResolution[1] << ", "
                               << page.Count(2) << " gray pixels";
  }
}

}  // namespace
}  // namespace dotsmith
