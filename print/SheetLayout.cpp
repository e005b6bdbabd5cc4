/*
 * Turns typed paper sizes and lengths into micrometres, and a sheet request into a grid of patches
 * in whole pixels. ParsePaper tries the named papers first and reads other text as two lengths
 * through ParseMillimetres. LayOutSheet converts each length to pixels on its own, rounds the
 * patch down to whole tiles and counts the columns and rows that fit. Place needs a layout whose
 * error is kNone, since it divides by the patches per page.
 */
#include "print/SheetLayout.h"

#include <cctype>

namespace dotsmith {
namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

std::optional<std::int64_t> ParseMillimetres(std::string_view text) {
  text = Trimmed(text);
  std::int64_t whole = 0;
  std::size_t i = 0;
  bool anyDigit = false;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    whole = whole * 10 + (text[i] - '0');
    anyDigit = true;
    // Stop before the sum can overflow; anything this long is refused below.
    if (whole > kMaxPaperMicrometres) return std::nullopt;
  }
  std::int64_t fraction = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    // Each decimal is worth a tenth of the one before, starting at 100 micrometres: "12.5" gives
    // 12 * 1000 + 5 * 100 = 12500. A fourth decimal finds the scale at 0 and is refused, even when
    // it is a zero.
    std::int64_t scale = 100;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
      if (scale == 0) return std::nullopt;  // finer than a micrometre
      fraction += (text[i] - '0') * scale;
      scale /= 10;
      anyDigit = true;
    }
  }
  // Refuses an empty text, a lone point and leftovers such as a sign or a unit; "12." passes.
  if (!anyDigit || i != text.size()) return std::nullopt;
  const std::int64_t micrometres = whole * 1000 + fraction;
  if (micrometres > kMaxPaperMicrometres) return std::nullopt;
  return micrometres;
}

std::span<const NamedPaper> NamedPapers() {
  static constexpr NamedPaper kPapers[] = {
      {"a3", {297000, 420000}},    {"a4", {210000, 297000}},       {"a5", {148000, 210000}},
      {"b4", {257000, 364000}},    {"b5", {182000, 257000}},       {"letter", {215900, 279400}},
      {"legal", {215900, 355600}}, {"postcard", {100000, 148000}},
  };
  return kPapers;
}

std::string NamedPaperList() {
  std::string names;
  for (const NamedPaper& paper : NamedPapers()) names.append(names.empty() ? "" : " ").append(paper.name);
  return names;
}

std::optional<PaperSize> ParsePaper(std::string_view text) {
  text = Trimmed(text);
  for (const NamedPaper& paper : NamedPapers()) {
    if (EqualsIgnoringCase(text, paper.name)) return paper.size;
  }
  const std::size_t cross = text.find_first_of("xX");
  if (cross == std::string_view::npos) return std::nullopt;
  // Spaces around the cross are trimmed by ParseMillimetres; a second cross stays in the height
  // text and fails there.
  const std::optional<std::int64_t> width = ParseMillimetres(text.substr(0, cross));
  const std::optional<std::int64_t> height = ParseMillimetres(text.substr(cross + 1));
  if (!width || !height || *width == 0 || *height == 0) return std::nullopt;
  return PaperSize{*width, *height};
}

// Adds half the divisor before truncating, so lengths of zero or more round to nearest: 210000
// micrometres at 600 are 4960.6 pixels, giving 4961.
std::int64_t PixelsOfLength(std::int64_t micrometres, std::int32_t resolution) {
  return (2 * micrometres * resolution + kMicrometresPerInch) / (2 * kMicrometresPerInch);
}

// Both divisions truncate, so the patch comes out no longer than asked: 10000 micrometres at 600
// are 236 pixels, and tiles of 50 leave 4 * 50 = 200.
std::int64_t PatchSideOf(std::int64_t side, std::int32_t resolution, std::int64_t tileSide) {
  if (tileSide <= 0 || resolution <= 0) return 0;
  const std::int64_t pixels = side * resolution / kMicrometresPerInch;
  return pixels / tileSide * tileSide;
}

// With 3 columns and 2 rows, index 7 gives 7 % 6 = 1: row 0, column 1 of page 2.
PatchPlace SheetLayout::Place(std::int64_t index) const {
  const std::int64_t onPage = index % PatchesPerPage();
  const std::int64_t row = onPage / columns;
  const std::int64_t column = onPage % columns;
  return {index / PatchesPerPage() + 1, margin + column * (patchSide + gap),
          margin + row * (patchSide + labelHeight + gap)};
}

SheetLayoutResult LayOutSheet(const SheetRequest& request) {
  SheetLayoutResult result;
  SheetLayout& layout = result.layout;
  layout.patchSide = PatchSideOf(request.side, request.resolution, request.tileSide);
  if (layout.patchSide == 0) {
    result.error = SheetLayoutError::kSideBelowTile;
    return result;
  }
  layout.pageWidth = PixelsOfLength(request.paper.width, request.resolution);
  layout.pageHeight = PixelsOfLength(request.paper.height, request.resolution);
  // Both sides are below 2^32 pixels at any 32-bit resolution, so the
  // product is checked by division.
  if (layout.pageWidth > 0 && layout.pageHeight > kMaxPagePixels / layout.pageWidth) {
    result.error = SheetLayoutError::kPageTooLarge;
    return result;
  }
  layout.margin = PixelsOfLength(request.margin, request.resolution);
  layout.gap = PixelsOfLength(request.gap, request.resolution);
  layout.labelHeight = request.labelHeight;
  // Margins wider than the page make these negative; the tests below then leave columns or rows at
  // 0, which ends as kNoRoom.
  const std::int64_t width = layout.pageWidth - 2 * layout.margin;
  const std::int64_t height = layout.pageHeight - 2 * layout.margin;
  // n patches need n sides and n - 1 gaps.
  if (width >= layout.patchSide) layout.columns = (width + layout.gap) / (layout.patchSide + layout.gap);
  const std::int64_t rowPitch = layout.patchSide + layout.labelHeight + layout.gap;
  if (height >= layout.patchSide + layout.labelHeight) layout.rows = (height + layout.gap) / rowPitch;
  if (layout.columns < 1 || layout.rows < 1) result.error = SheetLayoutError::kNoRoom;
  return result;
}

}  // namespace dotsmith
