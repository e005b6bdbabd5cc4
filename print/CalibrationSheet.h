#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "code/DotCode.h"
#include "print/LabelFont.h"
#include "print/PageDocument.h"
#include "print/SheetLayout.h"

// The calibration sheet: one code in every variant of dot size, key-dot offset
// and information-dot offset at one resolution, each patch labelled with its
// variant's name and its sizes in micrometres, under one line that says how to
// use the sheet. The user prints it, tries the pen on every patch and keeps
// the variant that reads best.
namespace dotsmith {

struct CalibrationVariant {
  std::int32_t dotSize = 0;
  std::int32_t keyDotOffset = 0;
  std::int32_t infoDotOffset = 0;
  bool operator==(const CalibrationVariant&) const = default;

  // "S2-K2-D3".
  std::string Name() const;
};

// The largest information-dot offset on the sheet for a grid of half pitch H:
// H / 2 rounded up, and at least 1.
std::int32_t LargestCalibrationInfoDotOffset(std::int64_t halfPitch);

// Every variant for a grid of half pitch H, in sheet order: dot size 1, then
// 2; within each, key-dot offsets 1 to H; within each, information-dot
// offsets 1 to LargestCalibrationInfoDotOffset(H). None when H < 1.
std::vector<CalibrationVariant> CalibrationVariants(std::int64_t halfPitch);

// The variant a name stands for ("S2-K2-D3", letter case and blanks around it
// ignored); nullopt for any other text. The values are not checked against a
// resolution.
std::optional<CalibrationVariant> ParseCalibrationVariant(std::string_view text);

// The dot size, the key-dot offset and the information-dot offset in whole
// micrometres at `resolution`, in that order: "102/102/152μm" (the Greek mu,
// which the label font holds; it lacks the micro sign).
std::string CalibrationMeasures(const CalibrationVariant& variant, std::int32_t resolution);

struct CalibrationSheetRequest {
  PaperSize paper;
  std::int64_t margin = 0;  // micrometres
  std::int64_t side = 0;    // micrometres, rounded down to whole tiles
  std::int64_t gap = 0;     // micrometres
  std::int32_t resolution = 0;
};

// Where everything of a calibration sheet goes, in pixels at the resolution.
struct CalibrationSheetPlan {
  std::int32_t resolution = 0;
  SheetLayout layout;  // the patches' grid, below the line on how to use the sheet
  std::int64_t pageWidth = 0;
  std::int64_t pageHeight = 0;
  std::int64_t headerHeight = 0;  // the band of that line, above the patches
  std::int32_t textSize = 0;      // pixel height of every text
  std::vector<CalibrationVariant> variants;
  std::vector<PatchPlace> places;  // one per variant

  std::int64_t PageCount() const { return places.empty() ? 0 : places.back().page; }
};

struct CalibrationSheetPlanResult {
  CalibrationSheetPlan plan;
  SheetLayoutError error = SheetLayoutError::kNone;
};

// Lays out the variants of the request's resolution, whose grid has room for
// a key dot (at least 100 dpi).
CalibrationSheetPlanResult PlanCalibrationSheet(const CalibrationSheetRequest& request);

// Draws the planned sheet of the code `cellValues` page by page: each patch
// the code's tiles in its variant, cut to whole tiles, its name and measures
// below it; `howTo` at the top of every page. Texts are set at the plan's
// size, or smaller where `font` (the face the document sets them in) finds
// them wider than their room: the line inside the margins, a label within its
// patch and the gap after it.
void DrawCalibrationSheet(PageDocument& document, const CalibrationSheetPlan& plan, const CellValues& cellValues,
                          std::string_view howTo, const LabelFont& font);

}  // namespace dotsmith
