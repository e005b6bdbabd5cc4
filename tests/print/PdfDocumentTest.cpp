#include "print/PdfDocument.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "tests/support/PrintTools.h"
#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using testing::Bilevel;
using testing::GhostscriptRaster;
using testing::InkedPlates;
using testing::Quoted;
using testing::RunTool;
using testing::TempDir;

// A noisy picture (no period to hide a misplaced row or bit) whose width is
// no multiple of eight, so each packed row ends in padding bits.
Bilevel NoisePicture(std::int32_t width, std::int32_t height) {
  std::mt19937 random(7);
  Bilevel picture{width, height, {}};
  for (std::int32_t i = 0; i < width * height; ++i) picture.black.push_back(random() % 3 == 0 ? 1 : 0);
  return picture;
}

// The picture as the page interface takes it: 0 for black ink.
struct PictureRows {
  explicit PictureRows(const Bilevel& picture) : picture_(picture) {
    for (std::uint8_t b : picture.black) bytes_.push_back(b ? 0 : 255);
  }
  BilevelPicture Picture() const {
    return {picture_.width, picture_.height, [this](std::int32_t y) {
              return bytes_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture_.width);
            }};
  }
  const Bilevel& picture_;
  std::vector<std::uint8_t> bytes_;
};

// `picture` on a white page of `width` x `height`, top-left at (x, y).
Bilevel OnPage(const Bilevel& picture, std::int32_t width, std::int32_t height, std::int32_t x, std::int32_t y) {
  Bilevel page{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, 0)};
  for (std::int32_t py = 0; py < picture.height; ++py) {
    for (std::int32_t px = 0; px < picture.width; ++px) {
      page.black[static_cast<std::size_t>(y + py) * width + x + px] = picture.IsBlack(px, py) ? 1 : 0;
    }
  }
  return page;
}

TEST(PdfDocumentTest, GhostscriptRastersThePictureAtItsPixelsOnWholePrinterPixels) {
  // Resolutions whose point size of a pixel is a short decimal and ones whose
  // is not (72 / 700, 72 / 1000 · 7).
  struct Case {
    std::int32_t resolution, pageWidth, pageHeight, x, y;
  };
  const Bilevel picture = NoisePicture(77, 50);
  const PictureRows rows(picture);
  for (const Case c : {Case{500, 100, 80, 0, 0}, Case{600, 131, 97, 13, 29}, Case{700, 140, 90, 63, 40},
                       Case{1200, 90, 60, 7, 3}, Case{300, 100, 100, 1, 50}}) {
    SCOPED_TRACE(c.resolution);
    TempDir dir;
    const std::string path = dir / "page.pdf";
    auto document = CreatePdfDocument(path, c.resolution);
    document->BeginPage(c.pageWidth, c.pageHeight);
    document->DrawBilevel(c.x, c.y, rows.Picture());
    ASSERT_EQ(document->Finish(), WriteOutcome::kOk);
    EXPECT_EQ(GhostscriptRaster(path, c.resolution), OnPage(picture, c.pageWidth, c.pageHeight, c.x, c.y));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"page.pdf"});
  }
}

TEST(PdfDocumentTest, PagesHaveThePhysicalSizeOfTheirPixelsAndAskNotToBeScaled) {
  TempDir dir;
  const std::string path = dir / "pages.pdf";
  auto document = CreatePdfDocument(path, 500);
  document->BeginPage(640, 640);
  document->BeginPage(4000, 250);
  ASSERT_EQ(document->Finish(), WriteOutcome::kOk);
  const testing::ToolRun run = RunTool("pdfinfo -f 1 -l 2 " + Quoted(path));
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string info = testing::Squeezed(run.output);
  EXPECT_NE(info.find("Pages: 2\n"), std::string::npos) << info;
  // 640 px at 500 dpi: 640 * 72 / 500 points.
  EXPECT_NE(info.find("Page 1 size: 92.16 x 92.16 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Page 2 size: 576 x 36 pts"), std::string::npos) << info;
  // The document's own dictionary asks viewers not to scale; white space
  // between the names is the writer's choice.
  std::string bytes = testing::ReadFileBytes(path);
  std::erase_if(bytes, [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
  EXPECT_NE(bytes.find("/ViewerPreferences<</PrintScaling/None"), std::string::npos);
  // The document information names the resolution, for printing at it.
  const std::string custom = testing::Squeezed(RunTool("pdfinfo -custom " + Quoted(path)).output);
  EXPECT_NE(custom.find("\nDotsmithResolution:500\n"), std::string::npos) << custom;
}

TEST(PdfDocumentTest, DotsAndTextAreInBlackInkAloneAndTheFontIsAnEmbeddedSubset) {
  TempDir dir;
  const std::string path = dir / "label.pdf";
  const Bilevel picture = NoisePicture(40, 40);
  const PictureRows rows(picture);
  auto document = CreatePdfDocument(path, 600);
  document->BeginPage(1500, 200);
  document->DrawBilevel(10, 10, rows.Picture());
  document->DrawText(60, 60, 40, "DS007.MP3 音声ファイル 4165-1616-0361-7252");
  ASSERT_EQ(document->Finish(), WriteOutcome::kOk);

  EXPECT_EQ(InkedPlates(path, 600), testing::kBlackInkAlone);

  const testing::ToolRun fonts = RunTool("pdffonts " + Quoted(path));
  ASSERT_EQ(fonts.status, 0) << fonts.output;
  // One font line below the two heading lines; its "emb" and "sub" columns say yes.
  EXPECT_NE(fonts.output.find("IPAPGothic"), std::string::npos) << fonts.output;
  EXPECT_NE(fonts.output.find("yes yes"), std::string::npos) << fonts.output;
  EXPECT_LT(std::filesystem::file_size(path), 100u * 1024) << "the whole font was embedded";
  const testing::ToolRun text = RunTool("pdftotext " + Quoted(path) + " -");
  EXPECT_NE(text.output.find("DS007.MP3 音声ファイル 4165-1616-0361-7252"), std::string::npos) << text.output;
}

TEST(PdfDocumentTest, ColourArtLiesOnTheColourPlatesOnly) {
  TempDir dir;
  const std::string path = dir / "art.pdf";
  // Two by two pixels: black-looking full CMY, cyan, magenta, yellow.
  const std::uint8_t art[] = {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  auto document = CreatePdfDocument(path, 300);
  document->BeginPage(100, 100);
  document->DrawCmy(0, 0, 100, 100, CmyPicture{2, 2, art});
  ASSERT_EQ(document->Finish(), WriteOutcome::kOk);
  using testing::Ink;
  EXPECT_EQ(InkedPlates(path, 300), (testing::Plates{Ink::kFull, Ink::kFull, Ink::kFull, Ink::kNone}));
}

// The same pages always give the same bytes, in a file or in memory, so an
// old file can be compared with what would be written over it: the document
// records no time, and its identifier is not taken from the clock either.
TEST(PdfDocumentTest, TheSamePagesAlwaysGiveTheSameBytes) {
  const Bilevel picture = NoisePicture(40, 40);
  const PictureRows rows(picture);
  const std::uint8_t art[] = {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  const auto draw = [&](PageDocument& document, std::int64_t x) {
    document.BeginPage(600, 300);
    document.DrawCmy(0, 0, 100, 100, CmyPicture{2, 2, art});
    document.DrawBilevel(x, 10, rows.Picture());
    document.DrawText(60, 250, 40, "DS007.MP3 4165-1616-0361-7252");
    document.BeginPage(200, 200);
  };
  TempDir dir;
  const std::string path = dir / "pages.pdf";
  auto document = CreatePdfDocument(path, 600);
  draw(*document, 10);
  ASSERT_EQ(document->Finish(), WriteOutcome::kOk);
  const std::string written = testing::ReadFileBytes(path);
  EXPECT_EQ(written.find("Date"), std::string::npos);

  std::string again;
  ASSERT_TRUE(PdfDocumentBytes(
      600, [&](PageDocument& d) { draw(d, 10); }, again));
  EXPECT_EQ(again, written);
  std::string moved;
  ASSERT_TRUE(PdfDocumentBytes(
      600, [&](PageDocument& d) { draw(d, 11); }, moved));
  EXPECT_NE(moved, written);
  // The identifier follows what was drawn, so other pages have another one.
  const auto identifier = [](const std::string& bytes) {
    const std::size_t at = bytes.rfind("/ID");
    return at == std::string::npos ? std::string() : bytes.substr(at, bytes.find(']', at) - at);
  };
  EXPECT_NE(identifier(written), "");
  EXPECT_NE(identifier(moved), identifier(written));

  // A failed document hands over nothing.
  std::string kept = "kept";
  EXPECT_FALSE(PdfDocumentBytes(
      600, [&](PageDocument& d) { d.DrawBilevel(0, 0, rows.Picture()); }, kept));
  EXPECT_EQ(kept, "kept");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"pages.pdf"});
}

TEST(PdfDocumentTest, AFailedDocumentWritesNothingAndKeepsAnOldFile) {
  TempDir dir;
  const std::string path = dir / "old.pdf";
  testing::WriteFileBytes(path, "old bytes");
  {
    auto document = CreatePdfDocument(path, 500);  // drawing before any page
    document->DrawText(0, 0, 10, "x");
    document->BeginPage(10, 10);
    EXPECT_EQ(document->Finish(), WriteOutcome::kWriteFailed);
    // The step that failed says why, for the message's detail line.
    EXPECT_EQ(document->FailureReason(), "no page");
  }
  {
    auto document = CreatePdfDocument(path, 500);
    document->BeginPage(0, 10);
    EXPECT_EQ(document->Finish(), WriteOutcome::kWriteFailed);
    EXPECT_EQ(document->FailureReason(), "empty page");
  }
  {
    auto document = CreatePdfDocument(dir / "missing/new.pdf", 500);
    document->BeginPage(10, 10);
    EXPECT_EQ(document->Finish(), WriteOutcome::kOpenFailed);
  }
  EXPECT_EQ(testing::ReadFileBytes(path), "old bytes");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"old.pdf"});
}

// A program copied away from its module folder makes no PDF and says why:
// the module cannot be had, which is no failure to open the file. The test
// runs a copy of itself from a folder without the module.
TEST(PdfDocumentTest, WithoutItsModuleADocumentFailsSayingWhy) {
  constexpr char kChildTarget[] = "DOTSMITH_TEST_PDF_TARGET";
  if (const char* target = std::getenv(kChildTarget)) {
    auto document = CreatePdfDocument(target, 500);
    document->BeginPage(10, 10);
    EXPECT_EQ(document->Finish(), WriteOutcome::kWriteFailed);
    EXPECT_EQ(document->ErrorNumber(), ELIBACC);
    // The loader's own words name the module that did not load.
    EXPECT_NE(document->FailureReason().find("dotsmith-pdf.so"), std::string::npos) << document->FailureReason();
    testing::WriteFileBytes(std::string(target) + ".ran", "");
    return;
  }
  TempDir dir;
  std::filesystem::create_directory(dir / "bin");
  std::filesystem::copy_file("/proc/self/exe", dir / "bin/copy");
  std::filesystem::permissions(dir / "bin/copy", std::filesystem::perms::owner_all);
  const std::string target = dir / "new.pdf";
  const std::string command = std::string(kChildTarget) + "=" + Quoted(target) + " " + Quoted(dir / "bin/copy") +
                              " --gtest_filter=PdfDocumentTest.WithoutItsModuleADocumentFailsSayingWhy >/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(target + ".ran"));
  EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace dotsmith
