#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Where the patches of a sheet go: square patches of whole tiles, each with a
// label area below it, laid row by row from the top-left margin corner and
// page after page. Lengths are given in micrometres and laid out in whole
// printer pixels at the resolution R, so every patch starts on a pixel.
namespace dotsmith {

inline constexpr std::int64_t kMicrometresPerInch = 25400;
// The largest paper side a PDF page can describe: 200 inches.
inline constexpr std::int64_t kMaxPaperMicrometres = 200 * kMicrometresPerInch;
// The most pixels a page may have, so that a page raster of one bit per pixel
// stays within 512 MiB.
inline constexpr std::int64_t kMaxPagePixels = std::int64_t{1} << 32;

struct PaperSize {
  std::int64_t width = 0;  // micrometres
  std::int64_t height = 0;
  bool operator==(const PaperSize&) const = default;
};

// A length in millimetres as typed: digits with an optional decimal point and
// up to three decimals ("10", "12.5", ".5"), surrounding spaces ignored. Gives
// micrometres, or nothing for any other text, a negative number or a length
// beyond kMaxPaperMicrometres.
std::optional<std::int64_t> ParseMillimetres(std::string_view text);

// A paper size known by its name.
struct NamedPaper {
  std::string_view name;  // "a4", as typed in any letter case
  PaperSize size;
};

// The papers known by name: a3, a4, a5, b4 and b5 (JIS), letter, legal and
// postcard (100 x 148 mm), portrait.
std::span<const NamedPaper> NamedPapers();
// Their names, one space between them: "a3 a4 a5 ...".
std::string NamedPaperList();

// A paper by its name (see NamedPapers), in any letter case, or "WxH" in
// millimetres ("100x148", "x" or "X", each side above zero).
std::optional<PaperSize> ParsePaper(std::string_view text);

// Micrometres as pixels at `resolution`, to the nearest pixel.
std::int64_t PixelsOfLength(std::int64_t micrometres, std::int32_t resolution);

// The patch side for `side` micrometres: the pixels of that length rounded
// down to whole tiles of `tileSide` pixels; 0 when not even one tile fits.
std::int64_t PatchSideOf(std::int64_t side, std::int32_t resolution, std::int64_t tileSide);

struct SheetRequest {
  PaperSize paper;
  std::int64_t margin = 0;  // micrometres, on every edge
  std::int64_t side = 0;    // micrometres, before rounding to tiles
  std::int64_t gap = 0;     // micrometres between patch columns and between label and the next patch row
  std::int32_t resolution = 0;
  std::int64_t tileSide = 0;     // pixels
  std::int64_t labelHeight = 0;  // pixels below each patch
};

struct PatchPlace {
  std::int64_t page = 0;  // 1 for the first page
  std::int64_t x = 0;     // top-left corner, pixels from the page's top-left
  std::int64_t y = 0;
};

enum class SheetLayoutError {
  kNone,
  kSideBelowTile,  // the patch side holds no whole tile
  kNoRoom,         // not one patch and its label fit inside the margins
  kPageTooLarge,   // the page has more than kMaxPagePixels pixels
};

struct SheetLayout {
  std::int64_t pageWidth = 0;  // pixels
  std::int64_t pageHeight = 0;
  std::int64_t margin = 0;
  std::int64_t gap = 0;
  std::int64_t patchSide = 0;
  std::int64_t labelHeight = 0;
  std::int64_t columns = 0;
  std::int64_t rows = 0;

  std::int64_t PatchesPerPage() const { return columns * rows; }
  std::int64_t PageCount(std::int64_t patches) const { return (patches + PatchesPerPage() - 1) / PatchesPerPage(); }
  // The place of patch `index` (0 first): row by row, then page by page.
  PatchPlace Place(std::int64_t index) const;
};

struct SheetLayoutResult {
  SheetLayout layout;
  SheetLayoutError error = SheetLayoutError::kNone;
};

SheetLayoutResult LayOutSheet(const SheetRequest& request);

}  // namespace dotsmith
