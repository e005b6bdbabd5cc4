#include "scan/ImageFile.h"

#include <glib-object.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "render/BitmapWriter.h"
#include "render/PatternImage.h"
#include "scan/ImageDecoders.h"
#include "tests/support/GrayPdf.h"
#include "tests/support/PngSize.h"
#include "tests/support/TempDir.h"

namespace dotsmith {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WithPngSize;
using testing::WriteFileBytes;

// A 40 x 24 picture of 4 x 4 blocks that no flip or transposition maps onto
// itself: three gray levels, or black and white for the bilevel formats.
constexpr int kWidth = 40;
constexpr int kHeight = 24;
std::uint8_t Expected(int x, int y, bool bilevel) {
  const int block = x / 4 + y / 4;
  return bilevel ? static_cast<std::uint8_t>(block % 2 * 255)
                 : static_cast<std::uint8_t>(block % 3 * 255 / 2 + block % 3 % 2);
}

std::string Pgm(bool bilevel) {
  std::string bytes = "P5\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) bytes += static_cast<char>(Expected(x, y, bilevel));
  return bytes;
}

// Converts the reference picture with ImageMagick into `output` ("png:a.png":
// a coder and a file name in `dir`); returns the file's path.
std::string Convert(const TempDir& dir, bool bilevel, const std::string& arguments, const std::string& output) {
  const std::string source = dir / "source.pgm";
  WriteFileBytes(source, Pgm(bilevel));
  const std::size_t colon = output.find(':');
  const std::string path = dir / output.substr(colon + 1);
  const std::string command =
      "convert '" + source + "' " + arguments + " '" + output.substr(0, colon + 1) + path + "' 2>/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return path;
}

int MaxDifference(const GrayImage& page, bool bilevel) {
  int worst = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) worst = std::max(worst, std::abs(page.At(x, y) - Expected(x, y, bilevel)));
  return worst;
}

// A PDF of `pages` pages, each holding the reference picture as one gray image
// drawn at 72 / `resolution` points a pixel, with a margin of `margin` points.
std::string PdfOfPicture(int pages, double resolution, int margin = 10) {
  GrayImage picture{kWidth, kHeight, {}, 0};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) picture.pixels.push_back(Expected(x, y, false));
  return testing::GrayPdf(std::vector<GrayImage>(static_cast<std::size_t>(pages), picture), resolution, margin);
}

// Our own bitmap of the bilevel picture, through the image writer.
std::string OwnBitmap(const TempDir& dir, std::int32_t resolution) {
  PatternImage image(kWidth);
  for (int y = 0; y < kWidth; ++y) {
    std::uint8_t* row = image.UnshareRow(y);
    for (int x = 0; x < kWidth; ++x)
      if (Expected(x, y, true) == 0) PatternImage::SetBlack(row, x);
  }
  const std::string path = dir / "own.bmp";
  EXPECT_EQ(WriteBitmapFile(path, image, resolution), WriteOutcome::kOk);
  return path;
}

std::span<const std::uint8_t> AsBytes(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

struct ConvertCase {
  const char* name;
  bool bilevel;
  const char* arguments;
  const char* output;  // ImageMagick's coder prefix and the file name
  ImageFileType type;
  double dpi;
  int tolerance;
};

TEST(ImageFileTest, ReadsEveryFormatAndVariantWithItsResolution) {
  const ConvertCase cases[] = {
      {"png gray", false, "-density 600 -units PixelsPerInch -define png:color-type=0 -depth 8", "png:a.png",
       ImageFileType::kPng, 600, 0},
      {"png 16-bit", false, "-density 600 -units PixelsPerInch -define png:color-type=0 -depth 16", "png:a.png",
       ImageFileType::kPng, 600, 0},
      {"png rgb", false, "-define png:color-type=2 -depth 8", "png:a.png", ImageFileType::kPng, 0, 0},
      {"png palette", false, "-density 1200 -units PixelsPerInch", "png8:a.png", ImageFileType::kPng, 1200, 0},
      {"png 1-bit", true, "-define png:color-type=0 -define png:bit-depth=1", "png:a.png", ImageFileType::kPng, 0, 0},
      {"png interlaced", false, "-interlace PNG", "png:a.png", ImageFileType::kPng, 0, 0},
      {"png transparent paper", true, "-transparent white -define png:color-type=6", "png:a.png", ImageFileType::kPng,
       0, 0},
      {"jpeg gray", false, "-density 300 -units PixelsPerInch -quality 95", "jpg:a.jpg", ImageFileType::kJpeg, 300, 40},
      {"jpeg progressive", false, "-interlace JPEG -quality 95", "jpg:a.jpg", ImageFileType::kJpeg, 0, 40},
      {"jpeg colour", false, "-type TrueColor -quality 95 -density 118 -units PixelsPerCentimeter", "jpg:a.jpg",
       ImageFileType::kJpeg, 118 * 2.54, 40},
      {"tiff bilevel", true, "-density 1200 -units PixelsPerInch -type Bilevel -compress Group4", "tiff:a.tif",
       ImageFileType::kTiff, 1200, 0},
      {"tiff gray", false, "-density 600 -units PixelsPerInch -compress LZW -depth 8", "tiff:a.tif",
       ImageFileType::kTiff, 600, 0},
      {"tiff gray tiled", false, "-depth 8 -define tiff:tile-geometry=32x32", "tiff:a.tif", ImageFileType::kTiff, 0, 0},
      {"tiff in one deflate strip", false, "-compress Zip -define tiff:rows-per-strip=24 -depth 8", "tiff:a.tif",
       ImageFileType::kTiff, 0, 0},
      {"tiff 4-bit", false, "-depth 4", "tiff:a.tif", ImageFileType::kTiff, 0, 255 / 15 / 2 + 1},
      {"tiff white is zero", false, "-define tiff:photometric=min-is-white -depth 8", "tiff:a.tif",
       ImageFileType::kTiff, 0, 0},
      {"tiff palette", false, "-type Palette -depth 8", "tiff:a.tif", ImageFileType::kTiff, 0, 0},
      {"tiff rgb 16-bit", false, "-type TrueColor -depth 16 -compress LZW", "tiff:a.tif", ImageFileType::kTiff, 0, 0},
      {"tiff cmyk", false, "-colorspace CMYK -depth 8", "tiff:a.tif", ImageFileType::kTiff, 0, 1},
      {"tiff jpeg", false, "-type TrueColor -compress JPEG -quality 95", "tiff:a.tif", ImageFileType::kTiff, 0, 40},
      {"tiff transparent paper", true, "-transparent white -depth 8", "tiff:a.tif", ImageFileType::kTiff, 0, 0},
      {"tiff per centimetre", false, "-density 100 -units PixelsPerCentimeter", "tiff:a.tif", ImageFileType::kTiff, 254,
       0},
      {"bmp palette", false, "-density 600 -units PixelsPerInch -type Palette", "bmp3:a.bmp", ImageFileType::kBmp, 600,
       0},
      {"bmp 1-bit", true, "-type Bilevel", "bmp3:a.bmp", ImageFileType::kBmp, 0, 0},
      {"bmp 24-bit", false, "-type TrueColor", "bmp3:a.bmp", ImageFileType::kBmp, 0, 0},
      {"bmp 32-bit", false, "-type TrueColorAlpha", "bmp:a.bmp", ImageFileType::kBmp, 0, 0},
  };
  for (const ConvertCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // A misleading name: the format comes from the file's signature.
    const std::string converted = Convert(dir, c.bilevel, c.arguments, c.output);
    const std::string path = dir / "picture.dat";
    std::filesystem::rename(converted, path);
    const LoadedPages loaded = LoadGrayPages(path);
    ASSERT_EQ(loaded.error, LoadError::kNone) << loaded.detail;
    EXPECT_EQ(loaded.type, c.type);
    ASSERT_EQ(loaded.pages.size(), 1u);
    const GrayImage& page = loaded.pages[0];
    ASSERT_EQ(page.width, kWidth);
    ASSERT_EQ(page.height, kHeight);
    EXPECT_NEAR(page.dpi, c.dpi, 0.01);
    EXPECT_LE(MaxDifference(page, c.bilevel), c.tolerance);
  }
}

// An interlaced PNG comes as seven reduced images; sizes that leave some of
// them empty, or give them a ragged last row or column, show a pixel put in
// the wrong place.
TEST(ImageFileTest, ReadsInterlacedPngsOfEverySizeAsPlainOnes) {
  for (const char* size : {"1x1", "2x3", "5x1", "37x23", "40x24"}) {
    SCOPED_TRACE(size);
    TempDir dir;
    const std::string crop = std::string("-crop ") + size + "+1+1 +repage -define png:color-type=6 ";
    const LoadedPages plain = LoadGrayPages(Convert(dir, false, crop, "png:plain.png"));
    const LoadedPages interlaced = LoadGrayPages(Convert(dir, false, crop + "-interlace PNG", "png:adam7.png"));
    ASSERT_EQ(plain.error, LoadError::kNone) << plain.detail;
    ASSERT_EQ(interlaced.error, LoadError::kNone) << interlaced.detail;
    EXPECT_NE(ReadFileBytes(dir / "plain.png"), ReadFileBytes(dir / "adam7.png"));
    EXPECT_EQ(interlaced.pages[0].pixels, plain.pages[0].pixels);
    EXPECT_EQ(plain.pages[0].pixels[0], Expected(1, 1, false));
  }
}

// A TIFF may store its picture turned or mirrored and say so in its
// orientation tag; the page comes out as the picture is meant to be seen.
// Taller than one band of rows, so a band put in the wrong place shows.
TEST(ImageFileTest, ReadsATiffInEveryOrientationAsItIsSeen) {
  const struct {
    const char* orientation;
    const char* stored;  // how the stored picture is made from the seen one
  } cases[] = {
      {"TopLeft", ""},
      {"TopRight", "-flop"},
      {"BottomRight", "-rotate 180"},
      {"BottomLeft", "-flip"},
      {"LeftTop", "-transpose"},
      {"RightTop", "-rotate -90"},
      {"RightBottom", "-transverse"},
      {"LeftBottom", "-rotate 90"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.orientation);
    TempDir dir;
    // The picture scaled to 160 x 96, with rows of 16 strips, so that libtiff
    // returns many strips and the page more than one band.
    const std::string path = Convert(dir, false,
                                     std::string("-scale 400% ") + c.stored + " -orient " + c.orientation +
                                         " -depth 8 -define tiff:rows-per-strip=16",
                                     "tiff:a.tif");
    const LoadedPages loaded = LoadGrayPages(path);
    ASSERT_EQ(loaded.error, LoadError::kNone) << loaded.detail;
    ASSERT_EQ(loaded.pages.size(), 1u);
    const GrayImage& page = loaded.pages[0];
    ASSERT_EQ(page.width, 4 * kWidth);
    ASSERT_EQ(page.height, 4 * kHeight);
    int worst = 0;
    for (int y = 0; y < page.height; ++y)
      for (int x = 0; x < page.width; ++x)
        worst = std::max(worst, std::abs(page.At(x, y) - Expected(x / 4, y / 4, false)));
    EXPECT_EQ(worst, 0);
  }
}

TEST(ImageFileTest, ReadsOurOwnBitmapBottomUpAndTopDown) {
  TempDir dir;
  std::string bytes = ReadFileBytes(OwnBitmap(dir, 600));
  LoadedPages loaded = LoadGrayPages(AsBytes(bytes));
  ASSERT_EQ(loaded.error, LoadError::kNone) << loaded.detail;
  ASSERT_EQ(loaded.pages.size(), 1u);
  EXPECT_EQ(loaded.pages[0].dpi, 600);
  // Our square image holds the bilevel picture in its top 24 rows.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) ASSERT_EQ(loaded.pages[0].At(x, y), Expected(x, y, true)) << x << "," << y;

  // The same rows stored top row first, which a negative height says.
  const std::size_t stride = RowStride(kWidth), data = kBitmapHeaderSize;
  std::string topDown = bytes;
  for (int y = 0; y < kWidth; ++y)
    topDown.replace(data + y * stride, stride, bytes, data + (kWidth - 1 - y) * stride, stride);
  const std::int32_t negative = -kWidth;
  std::memcpy(&topDown[22], &negative, 4);
  loaded = LoadGrayPages(AsBytes(topDown));
  ASSERT_EQ(loaded.error, LoadError::kNone) << loaded.detail;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) ASSERT_EQ(loaded.pages[0].At(x, y), Expected(x, y, true)) << x << "," << y;
}

// A bitmap file of `bits` a pixel holding the picture of `indices` (`width`
// a row, top row first): palette entries of `colours` up to 8 bits, the
// colours themselves above; rows stored top row first when `topDown`.
std::string HandMadeBitmap(int bits, bool topDown, int width, const std::vector<int>& indices,
                           const std::vector<std::array<std::uint8_t, 3>>& colours) {
  const int height = static_cast<int>(indices.size()) / width;
  const std::size_t entries = bits <= 8 ? colours.size() : 0;
  const std::size_t stride = (static_cast<std::size_t>(bits) * width + 31) / 32 * 4;
  const std::size_t dataOffset = 14 + 40 + 4 * entries;
  std::string file(dataOffset + stride * height, '\0');
  const auto put = [&](std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) file[at + i] = static_cast<char>(value >> (8 * i));
  };
  file[0] = 'B', file[1] = 'M';
  put(2, static_cast<std::uint32_t>(file.size()), 4);
  put(10, static_cast<std::uint32_t>(dataOffset), 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(width), 4);
  put(22, static_cast<std::uint32_t>(topDown ? -height : height), 4);
  put(26, 1, 2);
  put(28, static_cast<std::uint32_t>(bits), 2);
  put(46, static_cast<std::uint32_t>(entries), 4);
  for (std::size_t i = 0; i < entries; ++i) {
    for (int c = 0; c < 3; ++c) file[54 + 4 * i + c] = static_cast<char>(colours[i][2 - c]);
  }
  for (int y = 0; y < height; ++y) {
    const std::size_t row = dataOffset + stride * static_cast<std::size_t>(topDown ? y : height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const int index = indices[static_cast<std::size_t>(y * width + x)];
      if (bits <= 8) {
        const int bit = x * bits;
        file[row + bit / 8] = static_cast<char>(file[row + bit / 8] | index << (8 - bits - bit % 8));
      } else {
        for (int c = 0; c < 3; ++c) file[row + x * (bits / 8) + c] = static_cast<char>(colours[index][2 - c]);
      }
    }
  }
  return file;
}

// Every depth, stored either way up, in gray and in colour: five pixels a
// row, so that rows end inside a byte and are padded, and coloured palette
// entries, so that a palette read as gray shows.
TEST(ImageFileTest, ReadsBitmapsOfEveryDepthAsTheirPixelsExactly) {
  const std::vector<std::array<std::uint8_t, 3>> colours = {
      {200, 10, 30}, {0, 128, 255}, {255, 255, 255}, {90, 90, 90}};
  // Gray of each colour: 0.299 R + 0.587 G + 0.114 B in 16-bit fixed point,
  // rounded; a gray colour stays as it is.
  const std::uint8_t grays[] = {69, 104, 255, 90};
  // Two rows of 5 pixels; and two of 37, whose pixels are taken sixteen at a
  // time: the first sixteen of each row gray, the next sixteen mixed, then 5.
  std::vector<int> wide;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 37; ++x) wide.push_back(x < 16 ? 2 + (x + y) % 2 : (x * 5 + y) % 4);
  for (const auto& [width, picture] :
       {std::pair{5, std::vector<int>{0, 1, 2, 3, 0, 3, 2, 1, 0, 1}}, std::pair{37, wide}}) {
    for (const int bits : {1, 4, 8, 24, 32}) {
      for (const bool topDown : {false, true}) {
        SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(width) + " wide" +
                     (topDown ? ", top-down" : ""));
        std::vector<int> indices = picture;
        if (bits == 1) {
          for (int& index : indices) index %= 2;
        }
        const std::string file = HandMadeBitmap(
            bits, topDown, width, indices, bits == 1 ? std::vector(colours.begin(), colours.begin() + 2) : colours);
        std::vector<std::uint8_t> gray, rgb;
        for (const int index : indices) {
          gray.push_back(grays[index]);
          rgb.insert(rgb.end(), colours[index].begin(), colours[index].end());
        }
        const LoadedPages pages = LoadGrayPages(AsBytes(file));
        ASSERT_EQ(pages.error, LoadError::kNone) << pages.detail;
        ASSERT_EQ(pages.pages.size(), 1u);
        EXPECT_EQ(pages.pages[0].width, width);
        EXPECT_EQ(pages.pages[0].pixels, gray);
        const LoadedColorImage colour = LoadColorImage(AsBytes(file));
        ASSERT_EQ(colour.error, LoadError::kNone) << colour.detail;
        EXPECT_EQ(colour.image.width, width);
        EXPECT_EQ(colour.image.rgb, rgb);
      }
    }
  }
}

// A bitmap too tall for one read of its rows, read from a file and from
// memory, stored either way up: every row lands where it belongs, the last
// short read of rows included.
TEST(ImageFileTest, ReadsATallBitmapInSeveralReadsRowForRow) {
  const std::vector<std::array<std::uint8_t, 3>> colours = {{0, 0, 0}, {255, 255, 255}, {90, 90, 90}};
  const std::uint8_t grays[] = {0, 255, 90};
  constexpr int kTallWidth = 300, kTallHeight = 150;  // 900 bytes a row
  std::vector<int> indices;
  for (int y = 0; y < kTallHeight; ++y)
    for (int x = 0; x < kTallWidth; ++x) indices.push_back((y * 7 + x / 50) % 3);
  std::vector<std::uint8_t> gray;
  for (const int index : indices) gray.push_back(grays[index]);
  TempDir dir;
  for (const bool topDown : {false, true}) {
    SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
    const std::string file = HandMadeBitmap(24, topDown, kTallWidth, indices, colours);
    const std::string path = dir / "tall.bmp";
    WriteFileBytes(path, file);
    for (const LoadedPages& pages : {LoadGrayPages(path), LoadGrayPages(AsBytes(file))}) {
      ASSERT_EQ(pages.error, LoadError::kNone) << pages.detail;
      ASSERT_EQ(pages.pages.size(), 1u);
      EXPECT_EQ(pages.pages[0].pixels, gray);
    }
  }
}

TEST(ImageFileTest, RendersPdfPagesAtTheResolutionOfTheirImages) {
  // A foreign file records no resolution: it is guessed, and the note says so.
  struct PdfCase {
    double resolution;
    int margin;  // in points
  };
  const PdfCase cases[] = {{300, 0}, {508, 0}, {1200, 0}, {300, 10}, {600, 10}};
  for (const PdfCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.resolution) + " dpi, margin " + std::to_string(c.margin));
    const std::string pdf = PdfOfPicture(2, c.resolution, c.margin);
    const LoadedPages loaded = LoadGrayPages(AsBytes(pdf));
    ASSERT_EQ(loaded.error, LoadError::kNone) << loaded.detail;
    EXPECT_EQ(loaded.type, ImageFileType::kPdf);
    ASSERT_EQ(loaded.pages.size(), 2u);
    ASSERT_EQ(loaded.resolutionNotes.size(), 2u);
    EXPECT_EQ(loaded.resolutionNotes[1], "page 2: " + std::to_string(static_cast<int>(c.resolution)) +
                                             " dpi, guessed from the placement of its 1 image");
    for (const GrayImage& page : loaded.pages) {
      EXPECT_EQ(page.dpi, c.resolution);
      const int margin = static_cast<int>(std::lround(c.margin * c.resolution / 72));
      ASSERT_NEAR(page.width, kWidth + 2 * margin, 1);
      ASSERT_NEAR(page.height, kHeight + 2 * margin, 1);
      // One rendered pixel on each image pixel.
      int worst = 0;
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          worst = std::max(worst, std::abs(page.At(margin + x, margin + y) - Expected(x, y, false)));
      EXPECT_LE(worst, 1);
    }
    EXPECT_EQ(LoadGrayPages(AsBytes(pdf), {.allPages = false}).pages.size(), 1u);
  }
}

TEST(ImageFileTest, RendersAPdfPageWithoutImagesAtTheDefaultResolution) {
  std::string pdf = PdfOfPicture(1, 600);
  pdf.replace(pdf.find("/Im Do"), 6, "      ");
  const LoadedPages loaded = LoadGrayPages(AsBytes(pdf));
  ASSERT_EQ(loaded.error, LoadError::kNone) << loaded.detail;
  EXPECT_EQ(loaded.pages[0].dpi, kDefaultPdfResolution);
  EXPECT_NE(loaded.resolutionNotes[0].find("the default (no image on the page)"), std::string::npos);
}

TEST(ImageFileTest, RendersAPageWiderThanTheRendererDrawsInTilesBothWays) {
  // 40000 x 1500 pixels at 600 dpi: wider than one rendering may be, and more
  // rows than one tile holds at that width. One 1-bit image of 8000 x 1500
  // is placed five times side by side (the renderer smooths an image of more
  // than 8192 pixels a side, whatever the page).
  constexpr int kImage = 8000, kCopies = 5, kHigh = 1500, kRowBytes = kImage / 8;
  const auto byteAt = [](int column, int y) { return static_cast<std::uint8_t>(column * 37 + y * 11); };
  std::string bits(std::size_t{kRowBytes} * kHigh, '\0');
  for (int y = 0; y < kHigh; ++y)
    for (int b = 0; b < kRowBytes; ++b) bits[std::size_t(y) * kRowBytes + b] = static_cast<char>(byteAt(b, y));
  std::string content;
  for (int i = 0; i < kCopies; ++i) content += "q 960 0 0 180 " + std::to_string(960 * i) + " 0 cm /A Do Q ";
  const std::string pdf = testing::OnePagePdf(
      960 * kCopies, 180, "<< /XObject << /A 5 0 R >> >>", content,
      {testing::StreamObject("/Type /XObject /Subtype /Image /Width 8000 /Height 1500 /ColorSpace /DeviceGray "
                             "/BitsPerComponent 1",
                             bits)});
  const LoadedPages loaded = LoadGrayPages(AsBytes(pdf));
  ASSERT_EQ(loaded.error, LoadError::kNone) << loaded.detail;
  ASSERT_EQ(loaded.pages.size(), 1u);
  const GrayImage& page = loaded.pages[0];
  ASSERT_EQ(page.width, kImage * kCopies);
  ASSERT_EQ(page.height, kHigh);
  int wrong = 0;
  for (int y = 0; y < kHigh; ++y)
    for (int x = 0; x < kImage * kCopies; ++x) {
      const int bit = byteAt((x % kImage) / 8, y) >> (7 - x % 8) & 1;
      wrong += page.At(x, y) != (bit ? 255 : 0);
    }
  EXPECT_EQ(wrong, 0);
}

// A GObject class whose initialisation waits until it is let go: while it
// waits, its thread holds GLib's lock of class initialisation, which the PDF
// renderer's toolkit takes when it makes its first document.
struct ClassGate {
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false;
  bool released = false;
};
ClassGate& Gate() {
  static ClassGate gate;
  return gate;
}
void WaitingClassInit(gpointer, gpointer) {
  ClassGate& gate = Gate();
  std::unique_lock lock(gate.mutex);
  gate.entered = true;
  gate.changed.notify_all();
  gate.changed.wait(lock, [&] { return gate.released; });
}

TEST(ImageFileTest, ReadsAPdfWhileAnotherThreadHoldsAToolkitLock) {
  // A process with other threads is never copied to render: a lock held by
  // one of them at the copy would stay held in the copy for ever.
  GTypeInfo info{};
  info.class_size = sizeof(GObjectClass);
  info.class_init = WaitingClassInit;
  info.instance_size = sizeof(GObject);
  const GType waiting = g_type_register_static(G_TYPE_OBJECT, "DotsmithWaitingClass", &info, GTypeFlags{});
  std::thread holder([waiting] { g_type_class_unref(g_type_class_ref(waiting)); });
  {
    std::unique_lock lock(Gate().mutex);
    Gate().changed.wait(lock, [] { return Gate().entered; });
  }
  const std::string pdf = PdfOfPicture(1, 600);
  const LoadedPages loaded = LoadGrayPages(AsBytes(pdf));
  const PdfLayout layout = decode::DescribePdf(AsBytes(pdf));
  {
    const std::lock_guard lock(Gate().mutex);
    Gate().released = true;
  }
  Gate().changed.notify_all();
  holder.join();
  ASSERT_EQ(loaded.error, LoadError::kNone) << loaded.detail;
  EXPECT_EQ(loaded.pages.size(), 1u);
  ASSERT_EQ(layout.error, LoadError::kNone) << layout.detail;
  EXPECT_EQ(layout.pages.size(), 1u);
}

TEST(ImageFileTest, RefusesHostilePdfsBeforeRenderingThem) {
  constexpr const char* kUnlisted = "PDF page 1: an object it draws cannot be listed to check what it holds";
  // The page's resources an object of their own (5), then 28 nested forms.
  std::vector<std::string> resourcesAndForms = testing::NestedForms(28, 6);
  resourcesAndForms.insert(resourcesAndForms.begin(), "<< /XObject << /F 6 0 R >> >>");
  // 28 nested forms, the first with a length that ends its data in its
  // first "/F Do": a reader that repairs the length finds the second too.
  std::string cutShort = testing::NestedFormsPdf(28);
  cutShort.replace(cutShort.find("/Length 11"), 10, "/Length  4");
  // 28 nested forms, the last of them (32) under the number of the fifth,
  // where the table lists 32: a reader that repairs the table takes it for 9.
  std::string renumbered = testing::NestedFormsPdf(28);
  renumbered.replace(renumbered.find("\n32 0 obj"), 9, "\n 9 0 obj");
  struct HostileCase {
    const char* name;
    std::string pdf;
    LoadError error;
    const char* detail;
  };
  const HostileCase cases[] = {
      {"an image of 20000 x 20000 pixels", testing::ClaimedImagePdf(20000), LoadError::kTooLarge,
       "PDF page 1: an image claims 20000 x 20000 pixels; at most 134217728 pixels an image are decoded"},
      {"an inline image of 20000 x 20000 pixels", testing::ClaimedInlineImagePdf(20000), LoadError::kTooLarge,
       "PDF page 1: an image claims 20000 x 20000 pixels; at most 134217728 pixels an image are decoded"},
      {"28 forms each drawn twice by the one before", testing::NestedFormsPdf(28), LoadError::kTooSlow,
       "PDF page 1: its forms are nested more than 24 deep"},
      {"20 forms each drawn twice by the one before", testing::NestedFormsPdf(20), LoadError::kTooSlow,
       "PDF page 1: its forms draw more than 1000000 operations"},
      {"28 forms each drawing the next twice by a name of the page's resources", testing::FormsNamedByThePagePdf(28),
       LoadError::kTooSlow, "PDF page 1: its forms are nested more than 24 deep"},
      // A reader that repairs a damaged cross-reference table finds what
      // these draw; the table as it stands does not list it.
      {"28 nested forms drawn by a content whose cross-reference entry is damaged",
       testing::WithDamagedEntry(testing::NestedFormsPdf(28), 4), LoadError::kDamaged, kUnlisted},
      {"28 nested forms named by resources whose cross-reference entry is damaged",
       testing::WithDamagedEntry(testing::OnePagePdf(72, 72, "5 0 R", "/F Do", resourcesAndForms), 5),
       LoadError::kDamaged, kUnlisted},
      {"28 nested forms drawn by a content whose cross-reference entry is a byte off",
       testing::WithEntryOneByteOff(testing::NestedFormsPdf(28), 4), LoadError::kDamaged, kUnlisted},
      {"28 nested forms, one under the number of another", renumbered, LoadError::kDamaged,
       "the PDF file is damaged: its pages cannot be listed to check their images"},
      {"28 nested forms drawn by a form whose length is cut short", cutShort, LoadError::kDamaged,
       "PDF page 1: its content cannot be read to check what it draws"},
  };
  // Forms nested too deep, drawn by what the page draws besides its content.
  for (const char* by : {"annotation", "pattern", "soft mask", "glyph"}) {
    SCOPED_TRACE(by);
    const LoadedPages loaded = LoadGrayPages(AsBytes(testing::FormsDrawnBesidesPdf(by, 28)));
    EXPECT_EQ(loaded.error, LoadError::kTooSlow);
    EXPECT_EQ(loaded.detail, "PDF page 1: its forms are nested more than 24 deep");
  }
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const LoadedPages loaded = LoadGrayPages(AsBytes(c.pdf));
    EXPECT_EQ(loaded.error, c.error);
    EXPECT_EQ(loaded.detail.rfind(c.detail, 0), 0u) << loaded.detail;
    EXPECT_TRUE(loaded.pages.empty());
  }
  // Forms nested and drawn twice, in a file broken so that its pages cannot
  // be listed, though the renderer would repair it and draw them: nothing
  // counted them, so it is not drawn.
  const LoadedPages unlisted = LoadGrayPages(DOTSMITH_FIXTURES "/nested-forms-unlistable.pdf");
  EXPECT_EQ(unlisted.error, LoadError::kDamaged);
  EXPECT_EQ(unlisted.detail, "the PDF file is damaged: its pages cannot be listed to check their images");
  // The same in a file with a form that cannot be read and, after its
  // table's objects, objects of the same numbers that a repair would take.
  const LoadedPages unread = LoadGrayPages(DOTSMITH_FIXTURES "/nested-forms-unreadable-form.pdf");
  EXPECT_EQ(unread.error, LoadError::kDamaged);
  EXPECT_EQ(unread.detail, "the PDF file is damaged: its pages cannot be listed to check their images");
  // One image placed 3000 times is decoded as often, which is cheap for a
  // small image: the page is read, at the resolution of its placements.
  const LoadedPages repeated = LoadGrayPages(AsBytes(testing::RepeatedImagePdf(3000)));
  ASSERT_EQ(repeated.error, LoadError::kNone) << repeated.detail;
  EXPECT_EQ(repeated.pages[0].dpi, 600);
  EXPECT_EQ(repeated.resolutionNotes[0], "page 1: 600 dpi, guessed from the placement of its 3000 images");
  const std::vector<std::uint8_t>& pixels = repeated.pages[0].pixels;
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), 3000 * 8 * 8);
}

TEST(ImageFileTest, ReadsEveryPageOfATiffOrOnlyTheFirst) {
  TempDir dir;
  const std::string source = dir / "source.pgm";
  WriteFileBytes(source, Pgm(false));
  const std::string path = dir / "pages.tif";
  const std::string command =
      "convert '" + source + "' \\( '" + source + "' -negate \\) '" + source + "' -depth 8 '" + path + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const LoadedPages all = LoadGrayPages(path);
  ASSERT_EQ(all.error, LoadError::kNone) << all.detail;
  ASSERT_EQ(all.pages.size(), 3u);
  EXPECT_EQ(all.pages[0].At(4, 0), Expected(4, 0, false));
  EXPECT_EQ(all.pages[1].At(4, 0), 255 - Expected(4, 0, false));
  EXPECT_EQ(LoadGrayPages(path, {.allPages = false}).pages.size(), 1u);
  // The pixel limit counts every page: room for two pages refuses the third.
  const LoadedPages limited = LoadGrayPages(path, {.maxPixels = 2 * kWidth * kHeight});
  EXPECT_EQ(limited.error, LoadError::kTooLarge);
  EXPECT_TRUE(limited.pages.empty());
}

// A little-endian TIFF of `pages` pages of one gray pixel each, all sharing
// the one stored sample: the value 7.
std::string TinyPagesTiff(int pages) {
  std::string bytes("II*\0\x0c\0\0\0\x07\0\0\0", 12);
  const auto put16 = [&bytes](std::uint32_t v) { bytes += {static_cast<char>(v & 255), static_cast<char>(v >> 8)}; };
  const auto put32 = [&](std::uint32_t v) { put16(v & 0xffff), put16(v >> 16); };
  const std::uint32_t tags[][2] = {{256, 1}, {257, 1}, {258, 8}, {259, 1}, {262, 1},
                                   {273, 8}, {277, 1}, {278, 1}, {279, 1}};
  for (int page = 0; page < pages; ++page) {
    put16(std::size(tags));
    for (const auto& [tag, value] : tags) put16(tag), put16(4), put32(1), put32(value);
    put32(page + 1 == pages ? 0 : static_cast<std::uint32_t>(bytes.size() + 4));
  }
  return bytes;
}

TEST(ImageFileTest, ReadsAtMost4096PagesAndSaysSo) {
  const LoadedPages most = LoadGrayPages(AsBytes(TinyPagesTiff(4096)));
  ASSERT_EQ(most.error, LoadError::kNone) << most.detail;
  EXPECT_EQ(most.pages.size(), 4096u);
  EXPECT_TRUE(most.notices.empty());
  const LoadedPages more = LoadGrayPages(AsBytes(TinyPagesTiff(4097)));
  ASSERT_EQ(more.error, LoadError::kNone) << more.detail;
  ASSERT_EQ(more.pages.size(), 4096u);
  EXPECT_EQ(more.pages.back().At(0, 0), 7);
  ASSERT_EQ(more.notices.size(), 1u);
  EXPECT_EQ(more.notices[0], "the TIFF file has more than 4096 pages; only the first 4096 are read");
}

TEST(ImageFileTest, LoadsColourArtAsRedGreenBlue) {
  TempDir dir;
  const std::string path = dir / "art.png";
  ASSERT_EQ(
      std::system(("convert -size 3x2 xc:'rgb(200,10,30)' -density 300 -units PixelsPerInch '" + path + "'").c_str()),
      0);
  const LoadedColorImage art = LoadColorImage(path);
  ASSERT_EQ(art.error, LoadError::kNone) << art.detail;
  EXPECT_EQ(art.image.width, 3);
  EXPECT_EQ(art.image.height, 2);
  EXPECT_EQ(art.image.dpi, 300);
  ASSERT_EQ(art.image.rgb.size(), 18u);
  EXPECT_EQ((std::vector<int>{art.image.rgb[15], art.image.rgb[16], art.image.rgb[17]}),
            (std::vector<int>{200, 10, 30}));
  // Artwork kept in ink: red comes back near red.
  const std::string ink = dir / "art.jpg";
  ASSERT_EQ(std::system(("convert -size 3x2 xc:'rgb(200,10,30)' -colorspace CMYK -quality 100 '" + ink + "'").c_str()),
            0);
  const LoadedColorImage inkArt = LoadColorImage(ink);
  ASSERT_EQ(inkArt.error, LoadError::kNone) << inkArt.detail;
  EXPECT_NEAR(inkArt.image.rgb[0], 200, 8);
  EXPECT_NEAR(inkArt.image.rgb[1], 10, 8);
  EXPECT_NEAR(inkArt.image.rgb[2], 30, 8);
  // The same file in gray is its luminance, as for every other format.
  EXPECT_NEAR(LoadGrayPages(path).pages[0].At(2, 1), 0.299 * 200 + 0.587 * 10 + 0.114 * 30, 1);
}

TEST(ImageFileTest, RefusesBadInputWithAClearReason) {
  TempDir dir;
  const std::string png = ReadFileBytes(Convert(dir, false, "", "png:a.png"));
  const std::string jpeg = ReadFileBytes(Convert(dir, false, "", "jpg:a.jpg"));
  const std::string tiff = ReadFileBytes(Convert(dir, false, "-compress LZW", "tiff:a.tif"));
  const std::string bmp = ReadFileBytes(OwnBitmap(dir, 600));
  const std::string pdf = PdfOfPicture(1, 600);
  std::string hugeBmp = bmp;
  const std::int32_t side = 100000;
  std::memcpy(&hugeBmp[18], &side, 4);
  std::memcpy(&hugeBmp[22], &side, 4);
  std::string hugeJpeg = jpeg;
  const std::size_t frame = hugeJpeg.find("\xff\xc0");
  ASSERT_NE(frame, std::string::npos);
  hugeJpeg.replace(frame + 5, 4, "\xff\xdc\xff\xdc");
  // A progressive file keeps every coefficient while its scans come in: one
  // claiming 16000 x 16000 needs far more memory than its page leaves.
  const std::string progressive = ReadFileBytes(Convert(dir, false, "-interlace JPEG", "jpg:p.jpg"));
  std::string hugeProgressive = progressive;
  const std::size_t progressiveFrame = hugeProgressive.find("\xff\xc2");
  ASSERT_NE(progressiveFrame, std::string::npos);
  hugeProgressive.replace(progressiveFrame + 5, 4, "\x3e\x80\x3e\x80");
  // The last scan of the progressive file over and over: refused for its
  // count of scans before any is decoded.
  const std::size_t lastScan = progressive.rfind("\xff\xda");
  std::string manyScans = progressive.substr(0, lastScan);
  for (int i = 0; i < 100; ++i) manyScans += progressive.substr(lastScan, progressive.size() - 2 - lastScan);
  manyScans += "\xff\xd9";
  // A text chunk after the header that claims 1.6 GB and holds a few bytes:
  // skipped without taking its memory, and then the file ends.
  const std::string hugeText =
      png.substr(0, 33) + std::string("\x5f\x5e\x10\x00tEXtComment", 15) + std::string(40, 'x');
  struct BadCase {
    const char* name;
    std::string bytes;
    LoadError error;
    const char* detail;  // a part of the detail line
  };
  const BadCase cases[] = {
      {"empty", "", LoadError::kEmpty, "empty"},
      {"text", "Dot codes are printed, not typed.\n", LoadError::kNotImage, "no BMP, PNG, JPEG, TIFF or PDF"},
      {"png claiming 100000 x 100000", WithPngSize(png, 100000, 100000), LoadError::kTooLarge,
       "100000 x 100000 pixels; at most 268435456"},
      {"png of 65536 x 1", WithPngSize(png, 65536, 1), LoadError::kTooLarge, "65535 a side"},
      {"png claiming 4000 x 4000 in a few bytes", WithPngSize(png, 4000, 4000), LoadError::kDamaged, "far too short"},
      {"png claiming 0 x 10", WithPngSize(png, 0, 10), LoadError::kDamaged, "PNG"},
      {"bmp claiming 100000 x 100000", hugeBmp, LoadError::kTooLarge, "100000 x 100000"},
      {"jpeg claiming 65500 x 65500", hugeJpeg, LoadError::kTooLarge, "65500 x 65500"},
      {"png with a text chunk of 1.6 GB", hugeText, LoadError::kDamaged, "cut short"},
      {"progressive jpeg beyond the decoder's memory", hugeProgressive, LoadError::kTooLarge, "MB to decode"},
      {"jpeg of 100 scans and more", manyScans, LoadError::kDamaged, "more than 100 scans"},
      {"png cut short", png.substr(0, png.size() / 2), LoadError::kDamaged, "cut short"},
      {"png damaged", png.substr(0, 40) + std::string(png.size() - 40, 'x'), LoadError::kDamaged, "PNG"},
      {"jpeg cut short", jpeg.substr(0, jpeg.size() / 2), LoadError::kDamaged, "cut short"},
      {"tiff cut short", tiff.substr(0, tiff.size() / 2), LoadError::kDamaged, "TIFF"},
      {"bmp cut short", bmp.substr(0, bmp.size() / 2), LoadError::kDamaged, "cut short"},
      {"bmp header only", bmp.substr(0, 20), LoadError::kDamaged, "cut short"},
      {"pdf cut short", pdf.substr(0, 30), LoadError::kDamaged, "PDF"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const LoadedPages loaded = LoadGrayPages(AsBytes(c.bytes));
    EXPECT_EQ(loaded.error, c.error);
    EXPECT_NE(loaded.detail.find(c.detail), std::string::npos) << loaded.detail;
    EXPECT_TRUE(loaded.pages.empty());
  }
  EXPECT_EQ(LoadGrayPages(dir / "missing.png").error, LoadError::kOpen);
  EXPECT_EQ(LoadGrayPages(dir.Path().string()).error, LoadError::kOpen);
  // A pipe without a writer would block the open for ever.
  const std::string fifo = dir / "pipe.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(LoadGrayPages(fifo).error, LoadError::kOpen);
  EXPECT_EQ(LoadGrayPages("/dev/zero").error, LoadError::kOpen);
}

// A file cut at each boundary of its headers is damaged, never read in part:
// the signature, the end of each header, inside the palette that the
// header promises, the data offset.
TEST(ImageFileTest, AFileCutAtAnyHeaderBoundaryIsDamaged) {
  TempDir dir;
  const std::string bmp = ReadFileBytes(OwnBitmap(dir, 600));
  const std::string palette = ReadFileBytes(Convert(dir, false, "-type Palette -colors 4", "bmp3:p.bmp"));
  const std::string png = ReadFileBytes(Convert(dir, false, "", "png:a.png"));
  const std::string jpeg = ReadFileBytes(Convert(dir, false, "", "jpg:a.jpg"));
  const std::string tiff = ReadFileBytes(Convert(dir, false, "", "tiff:a.tif"));
  std::uint32_t offset = 0;  // where the pixels start, after the palette
  ASSERT_GT(palette.size(), 14u);
  std::memcpy(&offset, palette.data() + 10, 4);
  const std::size_t dataOffset = offset;
  ASSERT_GT(dataOffset, 58u);
  struct Cut {
    const char* name;
    const std::string& bytes;
    std::vector<std::size_t> at;
  };
  const Cut cuts[] = {
      {"bmp", bmp, {2, 14, 54, bmp.size() - 1}},
      {"bmp with a palette", palette, {14, 54, 58, dataOffset - 1, dataOffset, palette.size() - 1}},
      {"png", png, {8, 16, 33, png.size() - 12}},
      {"jpeg", jpeg, {3, 4, 20}},
      {"tiff", tiff, {4, 8, 16}},
  };
  for (const Cut& cut : cuts) {
    for (const std::size_t at : cut.at) {
      SCOPED_TRACE(std::string(cut.name) + " cut at " + std::to_string(at));
      const std::string bytes = cut.bytes.substr(0, at);
      const LoadedPages loaded = LoadGrayPages(AsBytes(bytes));
      EXPECT_EQ(loaded.error, LoadError::kDamaged) << loaded.detail;
      EXPECT_TRUE(loaded.pages.empty());
    }
  }
}

}  // namespace
}  // namespace dotsmith
