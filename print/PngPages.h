#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "print/LabelFont.h"
#include "print/PageDocument.h"

// Pages written as one PNG file each: 1-bit gray, one pixel per printer
// pixel, with the resolution in the pHYs chunk.
namespace dotsmith {

// The file of page `page` (1 first) for the target `path`: "-<page>" before
// its extension, so that "sheet.png" gives "sheet-1.png", "sheet-2.png", ...
std::string PagePngPath(std::string_view path, std::int64_t page);

// A document whose pages Finish() writes to PagePngPath(path, 1), (path, 2),
// ..., each beside its target first; the targets are replaced only once every
// page has been written, and a failure leaves none of them new. Text is drawn
// with `font`, which must outlive the document (nullptr: a text makes Finish
// fail). Colour art draws nothing: the pages carry black ink alone.
std::unique_ptr<PageDocument> CreatePngPages(const std::string& path, std::int32_t resolution, const LabelFont* font);

}  // namespace dotsmith
