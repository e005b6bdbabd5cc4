#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scan/GrayImage.h"

// Loading the pages of an image file for the code reader: BMP, PNG, JPEG, TIFF
// and PDF, told apart by the file's first bytes, never by its name. Sizes are
// checked against fixed limits before any pixel is decoded, so a file that
// claims a huge image is refused without taking its memory. Every failure is a
// value with a short English detail; nothing is thrown.
namespace dotsmith {

// The most pixels loaded from one file, all pages together, and the longest side.
inline constexpr std::int64_t kMaxLoadPixels = std::int64_t{1} << 28;
inline constexpr std::int64_t kMaxLoadSide = 65535;
// The largest file read at all.
inline constexpr std::int64_t kMaxLoadFileBytes = std::int64_t{1} << 31;
// The resolution at which a PDF page is rendered when its images do not tell.
inline constexpr double kDefaultPdfResolution = 600;

enum class ImageFileType { kUnknown, kBmp, kPng, kJpeg, kTiff, kPdf };

enum class LoadError {
  kNone,
  kOpen,         // the file cannot be opened or read
  kEmpty,        // the file holds no byte
  kNotImage,     // its first bytes are those of no format read here
  kTooLarge,     // the image claims more pixels than are loaded
  kDamaged,      // the decoder found the data damaged or cut short
  kUnsupported,  // a variant of the format that is not read (a BMP compression, ...)
  kNoMemory,
  kTooSlow,  // rendering the page would take longer than a page is given
};

// A colour page: three bytes a pixel (red, green, blue), row by row from the top.
struct ColorImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3 samples
  double dpi = 0;                 // the resolution the file states; 0 when it states none
};

struct LoadOptions {
  bool allPages = true;                     // false: the first page only
  std::int64_t maxPixels = kMaxLoadPixels;  // all pages together
  std::int32_t onlyPage = -1;               // >= 0: that page alone, counted from 0 (a PDF)
  // With onlyPage: a page beyond maxPixels comes in a band of rows from this
  // one on, as many as maxPixels allows, rather than refused; < 0: refused.
  std::int32_t bandTop = -1;
};

struct LoadedPages {
  ImageFileType type = ImageFileType::kUnknown;
  std::vector<GrayImage> pages;  // empty on failure
  LoadError error = LoadError::kNone;
  std::string detail;  // what went wrong, in English, for a message's detail line
  // For a PDF, how the resolution of each page's rendering was found.
  std::vector<std::string> resolutionNotes;
  // What the file holds that was left out (pages beyond those read), in English.
  std::vector<std::string> notices;
  // For a PDF: its number of pages, and the codes it records holding when
  // Dotsmith made it (code/CodePlaces.h), empty otherwise.
  std::int32_t pageCount = 0;
  std::string codeList;
  // When the page came in a band: the band's first row and the page's rows.
  std::int32_t bandTop = 0;
  std::int32_t pageRows = 0;
};

struct LoadedColorImage {
  ImageFileType type = ImageFileType::kUnknown;
  ColorImage image;  // the first page; empty on failure
  LoadError error = LoadError::kNone;
  std::string detail;
};

// The file type whose signature `bytes` begins with.
ImageFileType SniffImageFileType(std::span<const std::uint8_t> bytes);
std::string_view ImageFileTypeName(ImageFileType type);
// The type of the file at `path` by its first bytes; kUnknown also when it
// cannot be read.
ImageFileType SniffImageFile(const std::string& path);

// The pages of the image file at `path` (an image file has one page; a TIFF
// or PDF may have many) in gray, 0 black to 255 white; colour is mixed to
// luminance and transparency laid over white paper.
LoadedPages LoadGrayPages(const std::string& path, const LoadOptions& options = {});
LoadedPages LoadGrayPages(std::span<const std::uint8_t> bytes, const LoadOptions& options = {});

// The first page of the image file at `path` in colour, as artwork is drawn.
LoadedColorImage LoadColorImage(const std::string& path, std::int64_t maxPixels = kMaxLoadPixels);
LoadedColorImage LoadColorImage(std::span<const std::uint8_t> bytes, std::int64_t maxPixels = kMaxLoadPixels);

// A picture placed on a PDF page, for printing the page: its rectangle in
// points from the page's top-left corner, its own pixels, and whether it holds
// only black and paper (a code) or other colours too (art).
struct PdfPicture {
  double left = 0, top = 0, right = 0, bottom = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool bilevel = true;
};

struct PdfPageLayout {
  double width = 0;  // points
  double height = 0;
  std::vector<PdfPicture> pictures;
  double resolution = 0;  // what its pictures' placement tells, as reading finds it; 0 when they do not tell
};

// What a printable file holds: for a PDF its pages and pictures, and the
// resolution its writer recorded in the document information (0 when none).
struct PdfLayout {
  ImageFileType type = ImageFileType::kUnknown;
  LoadError error = LoadError::kNone;
  std::string detail;
  std::int32_t recordedResolution = 0;
  std::string codeList;  // the codes its writer recorded and where ("DotsmithCodes"); empty when none
  std::vector<PdfPageLayout> pages;
};

// The layout of the PDF file at `path`; another kind of file gives its type
// and no page, a PDF that cannot be read its error.
PdfLayout LoadPdfLayout(const std::string& path);

// A resolution in pixels per metre as dots per inch; a stored whole number of
// dots per inch, truncated to pixels per metre, comes back whole.
inline double DpiOfPixelsPerMetre(double pixelsPerMetre) {
  const double dpi = pixelsPerMetre * 0.0254;
  // Truncating whole dots per inch to pixels per metre loses less than 0.0254 dpi.
  const double whole = std::round(dpi);
  return std::abs(dpi - whole) < 0.03 ? whole : dpi;
}

}  // namespace dotsmith
