#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "scan/ImageFile.h"

// The decoders behind the image loader, one per format. Each fills whole
// pages of one (gray) or three (red, green, blue) samples a pixel, checks every
// size against the request's limits before it allocates, and reports a failure
// as a value.
namespace dotsmith::decode {

struct Request {
  int channels = 1;  // 1 or 3
  bool allPages = true;
  std::int64_t maxPixels = kMaxLoadPixels;
  std::int32_t onlyPage = -1;  // >= 0: that page alone, counted from 0 (PDF files)
  // With onlyPage: a page of more than maxPixels is decoded in a band of rows
  // from this one on, as many as maxPixels allows, rather than refused; < 0: refused.
  std::int32_t bandTop = -1;
};

struct Page {
  std::int32_t width = 0;
  std::int32_t height = 0;
  double dpi = 0;
  std::vector<std::uint8_t> samples;  // width * height * channels
};

struct Result {
  std::vector<Page> pages;
  LoadError error = LoadError::kNone;
  std::string detail;
  std::vector<std::string> resolutionNotes;
  std::vector<std::string> notices;
  std::int32_t pageCount = 0;  // of a PDF file, whichever pages were decoded
  std::string codeList;        // of a PDF file of ours: the codes it records (code/CodePlaces.h)
  // When a band of a page was decoded: its first row, and the whole page's rows.
  std::int32_t bandTop = 0;
  std::int32_t pageRows = 0;
};

using Bytes = std::span<const std::uint8_t>;

// Where a decoder that reads a file piece by piece finds its bytes.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Size() const = 0;
  // Fills `out` from `offset` on; false when the bytes are not all there or
  // cannot be read.
  virtual bool Read(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(Bytes bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  bool Read(std::uint64_t offset, std::span<std::uint8_t> out) override;

 private:
  Bytes bytes_;
};

Result DecodeBmp(Bytes bytes, const Request& request);
// A bitmap read a row at a time: only the page is held, not the file.
Result DecodeBmp(ByteSource& source, const Request& request);
Result DecodePng(Bytes bytes, const Request& request);
Result DecodeJpeg(Bytes bytes, const Request& request);
Result DecodeTiff(Bytes bytes, const Request& request);
// Each page in a child process under limits of time and memory (see
// scan/PdfModuleLoader.cpp).
Result DecodePdf(Bytes bytes, const Request& request);
// As DecodePdf, but in this process and without those limits: for the
// fuzzer, whose own limits stand in for them and which must see the code run.
Result DecodePdfHere(Bytes bytes, const Request& request);
// The pages and pictures of a PDF, for printing it, read in a child process
// under the same limits.
PdfLayout DescribePdf(Bytes bytes);

Result Failure(LoadError error, std::string detail);

// Empty when a page of `width` x `height` may be loaded after `pixelsSoFar`
// pixels of earlier pages; otherwise why not.
std::string SizeProblem(std::int64_t width, std::int64_t height, std::int64_t pixelsSoFar, const Request& request);
std::int64_t PixelsSoFar(const Result& result);

// Gray of red, green and blue by the luminance weights 0.299, 0.587, 0.114.
inline std::uint8_t Luminance(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return static_cast<std::uint8_t>((r * 19595 + g * 38470 + b * 7471 + 32768) >> 16);
}

// Stores pixel `i` of a row of one or three samples a pixel: gray mixed from
// red, green and blue, or the three themselves.
inline void StorePixel(std::uint8_t* row, std::size_t i, int channels, std::uint32_t r, std::uint32_t g,
                       std::uint32_t b) {
  if (channels == 1) {
    row[i] = r == g && g == b ? static_cast<std::uint8_t>(r) : Luminance(r, g, b);
  } else {
    row[3 * i] = static_cast<std::uint8_t>(r);
    row[3 * i + 1] = static_cast<std::uint8_t>(g);
    row[3 * i + 2] = static_cast<std::uint8_t>(b);
  }
}

}  // namespace dotsmith::decode
