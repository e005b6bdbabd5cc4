#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "print/LabelFont.h"
#include "print/PageDocument.h"

// The file formats printable pages are written in, one entry each: sheets,
// calibration sheets, art pages and PDF images all name and open their files
// through this table, and the file dialogs take their filters from it.
namespace dotsmith {

struct PageFormat {
  std::string_view name;       // "pdf"
  std::string_view extension;  // ".pdf": the end of the file name, any letter case
  std::string_view filter;     // "*.pdf": the file dialogs' pattern
  bool filePerPage;            // one file a page, named after the target
  // A document of pages at `resolution` written to the files for `path`;
  // text is drawn with `font` where the format draws it itself (nullptr: a
  // text spoils the document).
  std::unique_ptr<PageDocument> (*create)(const std::string& path, std::int32_t resolution, const LabelFont* font);

  // The files that `pages` pages (at least one) written for `path` become:
  // `path` itself, or "-1", "-2", ... before the extension for a file a page.
  std::vector<std::string> Files(const std::string& path, std::int64_t pages) const;
};

// Every format, PDF first.
std::span<const PageFormat> PageFormats();
const PageFormat& PdfPageFormat();

// The format whose extension ends the file name of `path`, which must hold a
// name before it ("sheet.pdf", not ".pdf"); nullptr when there is none.
const PageFormat* PageFormatOfPath(std::string_view path);

// Every format's filter, as one file-dialog pattern: "*.pdf *.png".
std::string PageFormatsFilter();

}  // namespace dotsmith
