#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "print/LabelFont.h"
#include "print/PageDocument.h"

// Pages written as one PDF file: each page has the physical size of its pixels
// at the resolution R (pixels x 72 / R points), bilevel pictures become 1-bit
// images in gray 0 (DeviceGray) placed on whole printer pixels, text is set in
// gray 0 in an embedded subset of the label font, and the document asks
// viewers not to scale it when printing. Colour art alone is ink (DeviceCMYK
// with no black). A document records no time, and its identifier is a digest
// of what was drawn, so the same pages always give the same bytes. Its
// information dictionary names R as decimal text under `DotsmithResolution`.
namespace dotsmith {

// A document that Finish() writes to `path`, beside it first and renamed over
// it. Any failure on the way (no PDF module, no label font, a library error,
// no memory, a call before BeginPage) makes Finish() return kWriteFailed and
// write nothing; a file that cannot be created gives kOpenFailed. The whole
// document is held in memory until Finish(): pages of dot patterns compress
// to a small fraction of their pixels.
std::unique_ptr<PageDocument> CreatePdfDocument(const std::string& path, std::int32_t resolution);

// The bytes of the document that `draw` draws, exactly as Finish() would
// write them to a file: the same pages always give the same bytes. False,
// with `bytes` as it was, when the document fails.
bool PdfDocumentBytes(std::int32_t resolution, const std::function<void(PageDocument&)>& draw, std::string& bytes);

}  // namespace dotsmith
