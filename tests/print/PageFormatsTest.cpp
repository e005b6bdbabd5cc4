/*
 * Checks how a path's extension picks the page format and which files that format makes: a PDF
 * holds all pages in the named file, while PNG takes one numbered file per page.
 */
#include "print/PageFormats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dotsmith {
namespace {

TEST(PageFormatsTest, TheFileNameChoosesTheFormatAndItsFiles) {
  const struct {
    std::string path;
    const char* format;              // nullptr: no page format
    std::vector<std::string> files;  // for three pages
  } cases[] = {
      {"sheet.pdf", "pdf", {"sheet.pdf"}},
      {"out/Sheet.PDF", "pdf", {"out/Sheet.PDF"}},
      {"cards.png", "png", {"cards-1.png", "cards-2.png", "cards-3.png"}},
      {"a.b/CARDS.Png", "png", {"a.b/CARDS-1.Png", "a.b/CARDS-2.Png", "a.b/CARDS-3.Png"}},
      // A name is needed before the extension, in the file's own name.
      {".pdf", nullptr, {}},
      {"out/.png", nullptr, {}},
      {"sheet", nullptr, {}},
      {"sheet.pdf.bak", nullptr, {}},
      {"sheet.bmp", nullptr, {}},
      {"pdf", nullptr, {}},
  };
  for (const auto& c : cases) {
    const PageFormat* format = PageFormatOfPath(c.path);
    if (c.format == nullptr) {
      EXPECT_EQ(format, nullptr) << c.path;
      continue;
    }
    // Stops the test on null, since the next lines read through the pointer.
    ASSERT_NE(format, nullptr) << c.path;
    EXPECT_EQ(format->name, c.format) << c.path;
    // The page number goes before the last extension, whose letter case is kept: page 3 of
    // "a.b/CARDS.Png" is "a.b/CARDS-3.Png".
    EXPECT_EQ(format->Files(c.path, 3), c.files) << c.path;
  }
  EXPECT_EQ(PdfPageFormat().name, "pdf");
  EXPECT_EQ(PageFormatsFilter(), "*.pdf *.png");
}

}  // namespace
}  // namespace dotsmith
