/*
 * Writes a pattern image as BMP, PNG or PDF, and tells whether an existing file already holds it.
 * Callers take an entry of one constant table, by name or as the default, and go through its
 * function pointers, so they need no branch per format. The BMP and PNG entries adapt the bitmap
 * and PNG writers, turning error numbers into text, while PDF draws a one-page document. No state
 * is kept between calls.
 */
#include "print/ImageFormats.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "platform/AsciiText.h"
#include "platform/FileCompare.h"
#include "print/PageFormats.h"
#include "print/PdfDocument.h"
#include "render/BitmapWriter.h"
#include "render/PngWriter.h"

namespace dotsmith {
namespace {

std::int64_t BitmapMaxSide(std::int32_t) { return kMaxBitmapSide; }
std::int64_t PngMaxSide(std::int32_t) { return kMaxPngSide; }
// Readers need not show a page side beyond 14400 points, 200 inches.
std::int64_t PdfMaxSide(std::int32_t resolution) { return std::int64_t{200} * std::max(resolution, 0); }

// The system's reason for error number `error`, when asked for and known.
void GiveReason(int error, std::string* reason) {
  // strerror(0) would still return a text, so 0 is mapped to the empty string that stands for an
  // unknown reason.
  if (reason != nullptr) *reason = error != 0 ? std::strerror(error) : "";
}

WriteOutcome WriteBitmap(const std::string& path, const PatternImage& image, std::int32_t resolution,
                         std::string* reason) {
  int error = 0;
  const WriteOutcome outcome = WriteBitmapFile(path, image, resolution, GrayBitmapColours(), &error);
  GiveReason(error, reason);
  return outcome;
}
WriteOutcome WritePng(const std::string& path, const PatternImage& image, std::int32_t resolution,
                      std::string* reason) {
  int error = 0;
  const WriteOutcome outcome = WritePngFile(path, image, resolution, &error);
  GiveReason(error, reason);
  // Without the PNG writing module nothing was written: that is the reason.
  if (outcome != WriteOutcome::kOk && reason != nullptr) {
    if (std::string failure = PngWritingFailure(); !failure.empty()) *reason = std::move(failure);
  }
  return outcome;
}
bool BitmapHolds(const std::string& path, const PatternImage& image, std::int32_t resolution) {
  return BitmapFileHolds(path, image, resolution);
}

// The image as the one page of a PDF document.
void DrawImagePage(PageDocument& document, const PatternImage& image) {
  document.BeginPage(image.Side(), image.Side());
  document.DrawBilevel(0, 0, BilevelPicture{image.Side(), image.Side(), [&](std::int32_t y) { return image.Row(y); }});
  if (!image.Code().empty()) document.NoteCode(0, 0, image.Side(), image.Side(), image.Code());
}

// Draws the page again in memory and compares bytes. This works only while it shares DrawImagePage
// with WritePdfImageFile: anything drawn in one and not the other would make every written file
// look different.
bool PdfHolds(const std::string& path, const PatternImage& image, std::int32_t resolution) {
  std::string bytes;
  if (!PdfDocumentBytes(
          resolution, [&](PageDocument& document) { DrawImagePage(document, image); }, bytes)) {
    return false;
  }
  return FileHolds(path, bytes);
}

// The order matters: DefaultImageFormat takes the first entry.
constexpr std::array kFormats = {
    ImageFormat{"bmp", ".bmp", 0, BitmapMaxSide, WriteBitmap, BitmapHolds},
    ImageFormat{"png", ".png", 1, PngMaxSide, WritePng, PngFileHolds},
    ImageFormat{"pdf", ".pdf", 1, PdfMaxSide, WritePdfImageFile, PdfHolds},
};

}  // namespace

std::span<const ImageFormat> ImageFormats() { return kFormats; }

const ImageFormat& DefaultImageFormat() { return kFormats.front(); }

const ImageFormat* FindImageFormat(std::string_view name) {
  // The pointer returned leads into the constant table, so it stays valid for the whole run and is
  // not to be freed.
  for (const ImageFormat& format : kFormats) {
    if (SameIgnoringCase(format.name, name)) return &format;
  }
  return nullptr;
}

WriteOutcome WritePdfImageFile(const std::string& path, const PatternImage& image, std::int32_t resolution,
                               std::string* reason) {
  // No font is needed, as DrawImagePage sets no text.
  const std::unique_ptr<PageDocument> document = PdfPageFormat().create(path, resolution, nullptr);
  DrawImagePage(*document, image);
  const WriteOutcome outcome = document->Finish();
  if (reason != nullptr) *reason = outcome == WriteOutcome::kOk ? "" : document->FailureReason();
  return outcome;
}

}  // namespace dotsmith
