/*
 * Holds the table of printable page formats, PDF and PNG, and answers from it which format a path
 * asks for, which files a document will become and what pattern the file dialogs show. A caller
 * finds an entry by path, then makes its document through the entry's create function.
 */
#include "print/PageFormats.h"

#include <array>

#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "print/PdfDocument.h"
#include "print/PngPages.h"

namespace dotsmith {
namespace {

std::unique_ptr<PageDocument> CreatePdf(const std::string& path, std::int32_t resolution, const LabelFont*) {
  return CreatePdfDocument(path, resolution);
}

constexpr std::array kFormats = {
    PageFormat{"pdf", ".pdf", "*.pdf", false, CreatePdf},
    PageFormat{"png", ".png", "*.png", true, CreatePngPages},
};

}  // namespace

std::vector<std::string> PageFormat::Files(const std::string& path, std::int64_t pages) const {
  if (!filePerPage) return {path};
  std::vector<std::string> files;
  // Zero pages still name one file, the "-1" one.
  for (std::int64_t page = 1; page <= std::max<std::int64_t>(pages, 1); ++page) {
    files.push_back(PagePngPath(path, page));
  }
  return files;
}

std::span<const PageFormat> PageFormats() { return kFormats; }

const PageFormat& PdfPageFormat() { return kFormats.front(); }

const PageFormat* PageFormatOfPath(std::string_view path) {
  const std::string name = SplitAtLastSeparator(path).name;
  for (const PageFormat& format : kFormats) {
    // Strictly longer, so a bare ".pdf" is refused; the test also keeps the subtraction in substr
    // from wrapping below zero.
    if (name.size() > format.extension.size() &&
        SameIniName(std::string_view(name).substr(name.size() - format.extension.size()), format.extension)) {
      return &format;
    }
  }
  return nullptr;
}

std::string PageFormatsFilter() {
  std::string filter;
  for (const PageFormat& format : kFormats) {
    if (!filter.empty()) filter += ' ';
    filter += format.filter;
  }
  return filter;
}

}  // namespace dotsmith
