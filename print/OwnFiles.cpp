/*
 * Recognises the program's own BMP, PNG and PDF files from their first bytes. WrittenByDotsmith
 * reads the start of the file once and passes it to one test per format; each checks the format's
 * signature first, then a mark that the program's writer leaves.
 */
#include "print/OwnFiles.h"

#include <cstdint>
#include <string_view>

#include "platform/FileCompare.h"
#include "print/PdfModule.h"
#include "render/BitmapWriter.h"
#include "render/PngWriter.h"

namespace dotsmith {
namespace {

// Enough of a file to hold our BMP header, our PNG's chunks before its
// pixels, and our PDF's information dictionary, which comes first.
constexpr std::size_t kStartBytes = 4096;

// Reads four bytes as one number: 01 02 03 04 is 0x04030201 by default, as BMP stores it, and
// 0x01020304 with bigEndian, as PNG does. The caller must make sure that at + 4 bytes are there.
std::uint32_t Get32(std::string_view bytes, std::size_t at, bool bigEndian = false) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const auto byte = static_cast<std::uint8_t>(bytes[at + (bigEndian ? i : 3 - i)]);
    value = value << 8 | byte;
  }
  return value;
}

bool OwnBitmap(std::string_view bytes, long long size) {
  if (bytes.size() < kBitmapHeaderSize || bytes.substr(0, 2) != "BM") return false;
  const std::uint32_t side = Get32(bytes, 18);
  // The upper bound keeps the side within int32_t for the cast below.
  if (side == 0 || side > 0x7FFFFFFF || Get32(bytes, 22) != side) return false;
  // Our header for this side, with the resolution the file states.
  const std::uint32_t ppm = Get32(bytes, 38);
  // Turning pixels per metre back into dpi truncates, so the next number up is tried too: 11811
  // gives 299, though it stands for 300 dpi.
  for (const std::int32_t resolution :
       {static_cast<std::int32_t>(ppm * 254LL / 10000), static_cast<std::int32_t>(ppm * 254LL / 10000 + 1)}) {
    const auto header = BitmapHeader(static_cast<std::int32_t>(side), resolution);
    if (std::string_view(reinterpret_cast<const char*>(header.data()), header.size()) ==
            bytes.substr(0, kBitmapHeaderSize) &&
        static_cast<long long>(Get32(bytes, 2)) == size) {
      return true;
    }
  }
  return false;
}

bool OwnPng(std::string_view bytes) {
  constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  if (bytes.substr(0, kSignature.size()) != kSignature) return false;
  const std::string software = std::string(kPngSoftwareKey) + '\0' + kPngSoftware;
  // The chunks before the pixels: length, type, data, CRC.
  std::size_t at = kSignature.size();
  while (at + 8 <= bytes.size()) {
    const std::uint32_t length = Get32(bytes, at, true);
    const std::string_view type = bytes.substr(at + 4, 4);
    // Once the pixels begin, the search ends. A length beyond the bytes read also ends it, since
    // the next chunk would lie outside them.
    if (type == "IDAT" || length > bytes.size()) return false;
    if (type == "tEXt" && at + 8 + length <= bytes.size() && bytes.substr(at + 8, length) == software) return true;
    // Length, type and CRC take 12 bytes besides the data: a 13-byte IHDR at 8 leads to the next
    // chunk at 33.
    at += 12 + static_cast<std::size_t>(length);
  }
  return false;
}

bool OwnPdf(std::string_view bytes) {
  if (bytes.substr(0, 5) != "%PDF-") return false;
  const std::string producer = std::string("/Producer(") + kOwnPdfProducer + ")";
  return bytes.find(producer) != std::string_view::npos && bytes.find("/DotsmithResolution(") != std::string_view::npos;
}

}  // namespace

bool WrittenByDotsmith(const std::string& path) {
  long long size = -1;
  const std::string start = ReadFileStart(path, kStartBytes, size);
  return OwnBitmap(start, size) || OwnPng(start) || OwnPdf(start);
}

}  // namespace dotsmith
