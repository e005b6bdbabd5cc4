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
// page has been written, and a failure until then leaves none of them new.
// The pages are replaced as one set: every new page is first given a staged
// name beside its target, then a commit record beside them names the set,
// then the pages take their names and the leftover pages chosen go. A
// process ended on the way leaves either the old set with staged pages, which
// the next document for `path` removes, or a commit record, which it carries
// out (see RepairPngPages); never some old pages and some new ones for good.
// Text is drawn with `font`, which must outlive the document (nullptr: a text
// makes Finish fail). Colour art draws nothing: the pages carry black ink
// alone.
std::unique_ptr<PageDocument> CreatePngPages(const std::string& path, std::int32_t resolution, const LabelFont* font);

// Completes or undoes the page set for `path` that a process left half
// replaced: with a commit record, its pages take their names and its
// leftover pages go; without one, staged pages are removed. Nothing happens
// when there is neither. CreatePngPages does this first.
void RepairPngPages(const std::string& path);

// Test seam: with a hook, it is called with 0, 1, 2, ... before each step of
// a commit of pages (each staged page, the record, each page's name, each
// leftover page, the record's removal).
void SetPageCommitHookForTesting(void (*hook)(int step));

}  // namespace dotsmith
