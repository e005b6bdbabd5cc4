/*
 * Checks how millimetre and paper texts become micrometres, and how a request in micrometres
 * becomes a pixel grid of patches over numbered pages. The parsers are tested alone, as is the
 * rounding of a patch side to whole tiles. The layout tests then send a SheetRequest through
 * LayOutSheet, which gives either an error or a layout whose Place and PageCount answer for a
 * running patch index. Paper, margin, side and gap are micrometres in the request, while tile and
 * label height are already pixels.
 */
#include "print/SheetLayout.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace dotsmith {
namespace {

// Three decimals are the finest step, one micrometre, so a fourth digit is refused rather than
// rounded. 5080 mm is the largest value accepted, and one micrometre more already fails. The
// twenty-digit case must be refused, not wrapped into range.
TEST(SheetLayout, ReadsMillimetres) {
  const struct {
    std::string_view text;
    std::optional<std::int64_t> micrometres;
  } cases[] = {
      {"10", 10000},
      {"12.5", 12500},
      {".5", 500},
      {" 7 ", 7000},
      {"0", 0},
      {"0.001", 1},
      {"5080", 5080000},
      {"1.2345", std::nullopt},
      {"5080.001", std::nullopt},
      {"-1", std::nullopt},
      {"", std::nullopt},
      {".", std::nullopt},
      {"1e3", std::nullopt},
      {"10mm", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseMillimetres(c.text), c.micrometres) << c.text;
}

TEST(SheetLayout, ReadsPaperNamesAndSizes) {
  const struct {
    std::string_view text;
    std::optional<PaperSize> paper;
  } cases[] = {
      {"a4", PaperSize{210000, 297000}},
      {"A4", PaperSize{210000, 297000}},
      {"Letter", PaperSize{215900, 279400}},
      {"100x148", PaperSize{100000, 148000}},
      {"100.5X50", PaperSize{100500, 50000}},
      // Every paper known by name, in portrait.
      {"a3", PaperSize{297000, 420000}},
      {"A5", PaperSize{148000, 210000}},
      {"b4", PaperSize{257000, 364000}},
      {"B5", PaperSize{182000, 257000}},
      {"legal", PaperSize{215900, 355600}},
      {"Postcard", PaperSize{100000, 148000}},
      {"a6", std::nullopt},
      {"b5jis", std::nullopt},
      {"100", std::nullopt},
      {"0x100", std::nullopt},
      {"100x", std::nullopt},
      {"x100", std::nullopt},
      {"100x100x100", std::nullopt},
      {"-100x100", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParsePaper(c.text), c.paper) << c.text;
}

TEST(SheetLayout, PatchSideIsRoundedDownToWholeTiles) {
  // 600 dpi: a tile is 48 pixels; 15 mm are 354.3 pixels, 7 whole tiles.
  EXPECT_EQ(PatchSideOf(15000, 600, 48), 7 * 48);
  // Exactly two tiles at 500 dpi (tile 40 pixels = 2.032 mm), and a hair less.
  EXPECT_EQ(PatchSideOf(2 * 2032, 500, 40), 2 * 40);
  // 4063 micrometres are 79.98 pixels. Rounding to whole pixels before dividing by the tile would
  // give 80 and wrongly yield two tiles.
  EXPECT_EQ(PatchSideOf(2 * 2032 - 1, 500, 40), 1 * 40);
  EXPECT_EQ(PatchSideOf(2031, 500, 40), 0);
  // A tile of zero pixels must give a side of 0 instead of a division by zero.
  EXPECT_EQ(PatchSideOf(15000, 0, 0), 0);
}

// Only the label height varies. It is in pixels and is added below the patch, so it changes the
// row pitch but not the column pitch.
SheetRequest A4At600(std::int64_t labelHeight) {
  return {PaperSize{210000, 297000}, 10000, 15000, 5000, 600, 48, labelHeight};
}

TEST(SheetLayout, FillsTheAreaInsideTheMarginsRowByRowThenPageByPage) {
  const std::int64_t label = 60;
  // With these numbers the pitches are 454 and 514 pixels, which gives 10 columns and 12 rows, 120
  // patches a page.
  const SheetLayoutResult result = LayOutSheet(A4At600(label));
  ASSERT_EQ(result.error, SheetLayoutError::kNone);
  const SheetLayout& l = result.layout;
  // 210 x 297 mm at 600 dpi, to the nearest pixel; 10 mm and 5 mm likewise.
  EXPECT_EQ(l.pageWidth, 4961);
  EXPECT_EQ(l.pageHeight, 7016);
  EXPECT_EQ(l.margin, 236);
  EXPECT_EQ(l.gap, 118);
  EXPECT_EQ(l.patchSide, 7 * 48);

  // As many columns and rows as fit inside the margins, and not one more.
  const std::int64_t columnPitch = l.patchSide + l.gap;
  const std::int64_t rowPitch = l.patchSide + label + l.gap;
  // A gap stands only between neighbours, so the one after the last column is taken off: 10 * 454
  // - 118 = 4422 fits into the 4489 pixels between the margins.
  EXPECT_LE(l.margin + l.columns * columnPitch - l.gap, l.pageWidth - l.margin);
  EXPECT_GT(l.margin + (l.columns + 1) * columnPitch - l.gap, l.pageWidth - l.margin);
  EXPECT_LE(l.margin + l.rows * rowPitch - l.gap, l.pageHeight - l.margin);
  EXPECT_GT(l.margin + (l.rows + 1) * rowPitch - l.gap, l.pageHeight - l.margin);

  // Patch indices start at 0 but pages at 1. Index 10 opens the second row, 120 opens page 2, and
  // 241 is the second patch of page 3.
  const auto place = [&](std::int64_t i) {
    const PatchPlace p = l.Place(i);
    return std::tuple(p.page, p.x, p.y);
  };
  EXPECT_EQ(place(0), std::tuple(1, l.margin, l.margin));
  EXPECT_EQ(place(1), std::tuple(1, l.margin + columnPitch, l.margin));
  EXPECT_EQ(place(l.columns - 1), std::tuple(1, l.margin + (l.columns - 1) * columnPitch, l.margin));
  EXPECT_EQ(place(l.columns), std::tuple(1, l.margin, l.margin + rowPitch));
  EXPECT_EQ(place(l.PatchesPerPage()), std::tuple(2, l.margin, l.margin));
  EXPECT_EQ(place(2 * l.PatchesPerPage() + 1), std::tuple(3, l.margin + columnPitch, l.margin));
  EXPECT_EQ(l.PageCount(1), 1);
  EXPECT_EQ(l.PageCount(l.PatchesPerPage()), 1);
  EXPECT_EQ(l.PageCount(l.PatchesPerPage() + 1), 2);
}

TEST(SheetLayout, PlacesNeverOverlapAndStayInsideTheMargins) {
  const SheetLayout l = LayOutSheet(A4At600(47)).layout;
  // The page belongs to the key because the same corners recur on the second page.
  std::set<std::tuple<std::int64_t, std::int64_t, std::int64_t>> seen;
  for (std::int64_t i = 0; i < 2 * l.PatchesPerPage(); ++i) {
    const PatchPlace p = l.Place(i);
    EXPECT_TRUE(seen.emplace(p.page, p.x, p.y).second) << i;
    EXPECT_GE(p.x, l.margin);
    EXPECT_GE(p.y, l.margin);
    EXPECT_LE(p.x + l.patchSide, l.pageWidth - l.margin);
    // The label counts as part of the patch's height, so it too must end above the bottom margin.
    EXPECT_LE(p.y + l.patchSide + l.labelHeight, l.pageHeight - l.margin);
  }
}

TEST(SheetLayout, ExactFitOfOnePatch) {
  // A page of exactly one patch and its label inside zero margins: 5 tiles
  // of 40 pixels at 500 dpi are 10.16 mm.
  SheetRequest request{PaperSize{10160, 10160 + 2540}, 0, 10160, 5000, 500, 40, 50};
  // The page is 200 x 250 pixels and the patch with its label fills it exactly. The gap of 98
  // pixels must not be charged to a single patch, or nothing would fit.
  const SheetLayoutResult fits = LayOutSheet(request);
  ASSERT_EQ(fits.error, SheetLayoutError::kNone);
  EXPECT_EQ(fits.layout.columns, 1);
  EXPECT_EQ(fits.layout.rows, 1);
  // One more label pixel needs 251 of the 250 available.
  request.labelHeight = 51;
  EXPECT_EQ(LayOutSheet(request).error, SheetLayoutError::kNoRoom);
}

TEST(SheetLayout, Refusals) {
  const struct {
    const char* what;
    SheetRequest request;
    SheetLayoutError error;
  } cases[] = {
      {"side below one tile",
       {PaperSize{210000, 297000}, 10000, 1000, 5000, 600, 48, 0},
       SheetLayoutError::kSideBelowTile},
      {"no tile at this resolution",
       {PaperSize{210000, 297000}, 10000, 15000, 5000, 12, 0, 0},
       SheetLayoutError::kSideBelowTile},
      {"margins eat the width",
       {PaperSize{210000, 297000}, 100000, 15000, 5000, 600, 48, 0},
       SheetLayoutError::kNoRoom},
      {"patch wider than the paper", {PaperSize{10000, 297000}, 0, 15000, 5000, 600, 48, 0}, SheetLayoutError::kNoRoom},
      {"label taller than the room",
       {PaperSize{210000, 20000}, 0, 15000, 5000, 600, 48, 200},
       SheetLayoutError::kNoRoom},
      {"page of too many pixels",
       {PaperSize{kMaxPaperMicrometres, kMaxPaperMicrometres}, 0, 15000, 5000, 600, 48, 0},
       SheetLayoutError::kPageTooLarge},
  };
  // Each case breaks one limit. For example, 1 mm at 600 dpi is 23.6 pixels, less than a 48-pixel
  // tile, and a 20 mm page has 472 pixels where patch and label need 536.
  for (const auto& c : cases) EXPECT_EQ(LayOutSheet(c.request).error, c.error) << c.what;
}

}  // namespace
}  // namespace dotsmith
