/*
 * Plans and draws a test print whose patches carry the same code with different dot sizes and dot
 * offsets, each labelled with its name and measures. PlanCalibrationSheet works out the variants
 * and their places without drawing; DrawCalibrationSheet then paints that plan. In the plan,
 * variants and places belong together by index, so neither may be reordered alone. The printed
 * names are in the form that ParseCalibrationVariant reads back.
 */
#include "print/CalibrationSheet.h"

#include <charconv>

#include "print/TiledPattern.h"
#include "render/PatternRenderer.h"

namespace dotsmith {
namespace {

// Labels are set 2 mm high: two lines fit under the smallest patch's gap.
constexpr std::int64_t kTextMicrometres = 2000;

char AsciiUpper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

// Reads `letter` followed by a decimal number of one to four digits from the
// front of `text`.
bool TakeField(std::string_view& text, char letter, std::int32_t& value) {
  if (text.empty() || AsciiUpper(text.front()) != letter) return false;
  text.remove_prefix(1);
  std::size_t digits = 0;
  while (digits < text.size() && digits < 5 && text[digits] >= '0' && text[digits] <= '9') ++digits;
  // The count runs to five so that a fifth digit is noticed and refused; stopping at four would
  // leave it in the text.
  if (digits == 0 || digits > 4) return false;
  std::from_chars(text.data(), text.data() + digits, value);
  text.remove_prefix(digits);
  return true;
}

// The largest size up to `size` at which `text` is at most `room` pixels wide.
std::int32_t FittedSize(const LabelFont& font, std::string_view text, std::int32_t size, std::int64_t room) {
  while (size > 1 && font.Width(text, size) > room) --size;
  // The size never drops below 1, so a very long text may still be wider than the room.
  return size;
}

// Rounds to the nearest micrometre by adding half the divisor first. At 600 dpi, 2 pixels are
// 84.67 μm: (2 * 2 * 25400 + 600) / 1200 gives 85.
std::int64_t Micrometres(std::int64_t pixels, std::int32_t resolution) {
  return (2 * pixels * kMicrometresPerInch + resolution) / (2 * std::int64_t{resolution});
}

}  // namespace

std::string CalibrationVariant::Name() const {
  std::string name = "S";
  name.append(std::to_string(dotSize)).append("-K").append(std::to_string(keyDotOffset));
  return name.append("-D").append(std::to_string(infoDotOffset));
}

// Half of `halfPitch`, rounded up, and at least 1: 6 gives 3, 7 gives 4, and 0 or 1 gives 1.
std::int32_t LargestCalibrationInfoDotOffset(std::int64_t halfPitch) {
  return static_cast<std::int32_t>(halfPitch < 2 ? 1 : (halfPitch + 1) / 2);
}

// The info offset changes fastest and the dot size slowest, and this order decides where each
// patch lands. A `halfPitch` of 6 gives 2 * 6 * 3 = 36 variants; one below 1 gives none.
std::vector<CalibrationVariant> CalibrationVariants(std::int64_t halfPitch) {
  std::vector<CalibrationVariant> variants;
  const std::int32_t largestInfo = LargestCalibrationInfoDotOffset(halfPitch);
  for (std::int32_t size = 1; size <= 2; ++size) {
    for (std::int32_t key = 1; key <= halfPitch; ++key) {
      for (std::int32_t info = 1; info <= largestInfo; ++info) variants.push_back({size, key, info});
    }
  }
  return variants;
}

// Takes the form S1-K3-D2 in either letter case, with blanks or tabs around it but not inside.
// Numbers from 0 to 9999 pass; whether a sheet has such a variant is not checked here.
std::optional<CalibrationVariant> ParseCalibrationVariant(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  CalibrationVariant variant;
  if (!TakeField(text, 'S', variant.dotSize)) return std::nullopt;
  for (auto [letter, value] : {std::pair{'K', &variant.keyDotOffset}, std::pair{'D', &variant.infoDotOffset}}) {
    if (text.empty() || text.front() != '-') return std::nullopt;
    text.remove_prefix(1);
    if (!TakeField(text, letter, *value)) return std::nullopt;
  }
  if (!text.empty()) return std::nullopt;
  return variant;
}

std::string CalibrationMeasures(const CalibrationVariant& variant, std::int32_t resolution) {
  // Keeps the division in Micrometres from meeting a zero resolution.
  if (resolution <= 0) return {};
  std::string measures = std::to_string(Micrometres(variant.dotSize, resolution));
  measures.append("/").append(std::to_string(Micrometres(variant.keyDotOffset, resolution)));
  return measures.append("/").append(std::to_string(Micrometres(variant.infoDotOffset, resolution))).append("μm");
}

CalibrationSheetPlanResult PlanCalibrationSheet(const CalibrationSheetRequest& request) {
  CalibrationSheetPlanResult result;
  CalibrationSheetPlan& plan = result.plan;
  const TileGeometry geometry = TileGeometryOf(request.resolution);
  plan.resolution = request.resolution;
  plan.variants = CalibrationVariants(geometry.halfPitch);
  plan.textSize = static_cast<std::int32_t>(PixelsOfLength(kTextMicrometres, request.resolution));
  // The line on how to use the sheet takes a band of two text heights at the
  // top; the patches are laid out on the paper below it.
  const std::int64_t header = 2 * kTextMicrometres;
  // The last value sets aside three text heights; the lower label line is drawn at 5/2 text
  // heights below its patch, which stays within them.
  SheetRequest sheet{{request.paper.width, request.paper.height - header},
                     request.margin,
                     request.side,
                     request.gap,
                     request.resolution,
                     geometry.tileSide,
                     3 * std::int64_t{plan.textSize}};
  // Hands on a height of 0 where the subtraction would give zero or less.
  if (request.paper.height <= header) sheet.paper.height = 0;
  const SheetLayoutResult laid = LayOutSheet(sheet);
  result.error = laid.error;
  // On an error the plan has its variants and text size but no places.
  if (result.error != SheetLayoutError::kNone) return result;
  plan.layout = laid.layout;
  plan.pageWidth = laid.layout.pageWidth;
  plan.pageHeight = PixelsOfLength(request.paper.height, request.resolution);
  // Taken as the difference and not converted from millimetres by itself, so that rounding cannot
  // make band and patch area miss the page height by a pixel.
  plan.headerHeight = plan.pageHeight - laid.layout.pageHeight;
  for (std::size_t i = 0; i < plan.variants.size(); ++i) {
    PatchPlace place = laid.layout.Place(static_cast<std::int64_t>(i));
    place.y += plan.headerHeight;
    plan.places.push_back(place);
  }
  return result;
}

void DrawCalibrationSheet(PageDocument& document, const CalibrationSheetPlan& plan, const CellValues& cellValues,
                          std::string_view howTo, const LabelFont& font) {
  const TileGeometry geometry = TileGeometryOf(plan.resolution);
  const auto side = static_cast<std::int32_t>(plan.layout.patchSide);
  const std::int64_t text = plan.textSize;
  // 0 stands for no page begun yet. A new page starts whenever the number changes, so places must
  // come grouped by page and be numbered from 1.
  std::int64_t page = 0;
  for (std::size_t i = 0; i < plan.places.size(); ++i) {
    const PatchPlace& place = plan.places[i];
    const CalibrationVariant& variant = plan.variants[i];
    if (place.page != page) {
      page = place.page;
      document.BeginPage(plan.pageWidth, plan.pageHeight);
      const std::int64_t room = plan.pageWidth - 2 * plan.layout.margin;
      document.DrawText(plan.layout.margin, plan.layout.margin + text, FittedSize(font, howTo, plan.textSize, room),
                        howTo);
    }
    PatternSettings settings = PatternSettingsFor(geometry, 1);
    settings.dotSize = variant.dotSize;
    settings.keyDotOffset = variant.keyDotOffset;
    settings.infoDotOffset = variant.infoDotOffset;
    settings.cellValues = cellValues;
    // One tile is rendered for the variant and repeated over the square patch.
    const TiledPattern pattern(RenderTile(settings), settings.tileSide, side, side);
    document.DrawBilevel(place.x, place.y, pattern.Picture());
    document.NoteCode(place.x, place.y, side, side, FormatCodeString(cellValues));
    const std::int64_t below = place.y + side;
    // A label may run on under the gap to the right of its patch, but no further, or it would
    // reach the next one.
    const std::int64_t room = side + plan.layout.gap;
    const std::string name = variant.Name();
    const std::string measures = CalibrationMeasures(variant, plan.resolution);
    // The two lines sit at 5/4 and 5/2 text heights below the patch: 50 and 100 pixels for a text
    // size of 40. Each is shrunk by itself if too wide.
    document.DrawText(place.x, below + text * 5 / 4, FittedSize(font, name, plan.textSize, room), name);
    document.DrawText(place.x, below + text * 5 / 2, FittedSize(font, measures, plan.textSize, room), measures);
  }
}

}  // namespace dotsmith
