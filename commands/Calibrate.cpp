/*
 * Makes a sheet of dot variants, then turns the variant a user types into printer settings. Making
 * the sheet goes from fields to code, layout plan, file names and pages, and the refusals all come
 * before WritePages is called. The typing side keeps no state of its own and reads the dialog
 * fields again at each call. A variant is therefore judged by the resolution field as it stands
 * then, not by the one a sheet was made at.
 */
#include "commands/Calibrate.h"

#include <algorithm>

#include "commands/CreateImage.h"
#include "commands/PageOutput.h"
#include "commands/Progress.h"
#include "print/CalibrationSheet.h"
#include "print/LabelFont.h"
#include "print/PageFormats.h"
#include "render/PatternRenderer.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace dotsmith {
namespace {

// A `focus` of 0 leaves the focus where it is.
CalibrationResult Refuse(DialogServices& dialog, int stringId, int focus = 0) {
  dialog.ShowMessage(stringId, MessageStyle::kError);
  if (focus != 0) dialog.SetFocus(focus);
  return CalibrationResult::kRefused;
}

// The caller asks only after finding an error, so the kNone case is not reached from here.
int MessageOf(SheetLayoutError error) {
  switch (error) {
    case SheetLayoutError::kSideBelowTile: return IDS_ERR_SHEET_SIDE;
    case SheetLayoutError::kNoRoom: return IDS_ERR_SHEET_NO_ROOM;
    case SheetLayoutError::kPageTooLarge:
    case SheetLayoutError::kNone: break;
  }
  return IDS_ERR_SHEET_PAGE_TOO_LARGE;
}

// `places` and `variants` run in parallel, so one index serves both. The text reads like "NAME
// page 1 at 120,340 size 90".
std::string PatchReport(const CalibrationSheetPlan& plan, std::size_t i) {
  const PatchPlace& place = plan.places[i];
  std::string report = plan.variants[i].Name();
  report.append(" page ").append(std::to_string(place.page));
  report.append(" at ").append(std::to_string(place.x)).append(",").append(std::to_string(place.y));
  return report.append(" size ").append(std::to_string(plan.layout.patchSide));
}

}  // namespace

CalibrationResult OnMakeCalibrationSheet(DialogServices& dialog, const CalibrationOptions& options) {
  const std::int32_t resolution = dialog.ReadInt(IDC_RESOLUTION);
  if (resolution < kMinCalibrationResolution || resolution > kMaxCalibrationResolution) {
    return Refuse(dialog, IDS_ERR_CALIBRATION_RESOLUTION, IDC_RESOLUTION);
  }
  CellDigits digits{};
  const bool calculateChecksum = dialog.IsChecked(IDC_CALC_CHECKSUM);
  if (const std::optional<ImageRefusal> refusal = ReadCellDigits(dialog, calculateChecksum, digits)) {
    dialog.ShowMessage(refusal->stringId, MessageStyle::kOk, refusal->detail);
    dialog.SetFocus(refusal->focus);
    return CalibrationResult::kRefused;
  }
  // When the checksum is calculated, its digit is still 0 here and CompleteCode fills it in the
  // local `digits`; the checksum field in the dialog is not updated.
  const CellValues code = CompleteCode(digits, calculateChecksum);

  const std::string& output = options.outputPath;
  const PageFormat* format = PageFormatOfPath(output);
  if (format == nullptr) return Refuse(dialog, IDS_ERR_SHEET_FORMAT);
  const CalibrationSheetPlanResult planned =
      PlanCalibrationSheet({options.paper, options.margin, options.side, options.gap, resolution});
  if (planned.error != SheetLayoutError::kNone) return Refuse(dialog, MessageOf(planned.error));
  const CalibrationSheetPlan& plan = planned.plan;
  // The names depend on the page count, so the layout must be planned first; the paths are then
  // checked together before a page is written.
  const std::vector<std::string> files = format->Files(output, plan.PageCount());
  if (!OutputPathsFit(files)) return Refuse(dialog, IDS_ERR_OUTPUT_PATH_TOO_LONG);
  // PNG pages draw their labels in this face; a PDF embeds it.
  const LabelFont* font = SharedLabelFont();
  if (font == nullptr) return Refuse(dialog, IDS_ERR_SHEET_NO_FONT);

  // Reported before writing, so the patches are listed even when the pages then fail.
  for (std::size_t i = 0; i < plan.places.size(); ++i) {
    dialog.Report(ReportItem::kCalibrationPatch, PatchReport(plan, i));
  }
  const auto open = [&] { return format->create(output, resolution, font); };
  ProgressScope progress(dialog, LoadString(IDS_PROGRESS_CALIBRATION));
  progress.KeepGoing();
  const bool written = WritePages(dialog, files, open, [&](PageDocument& document) {
    DrawCalibrationSheet(document, plan, code, LoadString(IDS_CALIBRATION_HOW_TO), *font);
  });
  return written ? CalibrationResult::kWritten : CalibrationResult::kNotWritten;
}

void FillCalibrationFields(DialogServices& dialog) {
  dialog.WriteText(IDC_CAL_RESOLUTION, dialog.ReadText(IDC_RESOLUTION));
  const CalibrationVariant current{dialog.IsChecked(IDC_DOT_2X2) ? 2 : 1, dialog.ReadInt(IDC_KEYDOT_OFFSET),
                                   dialog.ReadInt(IDC_INFODOT_OFFSET)};
  dialog.WriteText(IDC_CAL_VARIANT, current.Name());
}

void ShowCalibrationMeasures(DialogServices& dialog) {
  // Unlike TypedCalibrationProfile, this does not ask whether the sheet shows the variant, so
  // measures can appear for one that is refused later.
  const std::optional<CalibrationVariant> variant = ParseCalibrationVariant(dialog.ReadText(IDC_CAL_VARIANT));
  dialog.WriteText(IDC_CAL_MEASURES, variant ? CalibrationMeasures(*variant, dialog.ReadInt(IDC_RESOLUTION)) : "");
}

std::optional<PrinterProfile> TypedCalibrationProfile(DialogServices& dialog) {
  const std::int32_t resolution = dialog.ReadInt(IDC_RESOLUTION);
  if (resolution < kMinCalibrationResolution || resolution > kMaxCalibrationResolution) {
    dialog.ShowMessage(IDS_ERR_CALIBRATION_RESOLUTION, MessageStyle::kError);
    return std::nullopt;
  }
  // Only a variant that the sheet of this resolution shows.
  const std::string typed = dialog.ReadText(IDC_CAL_VARIANT);
  const std::optional<CalibrationVariant> variant = ParseCalibrationVariant(typed);
  // The variants follow from the half pitch at this resolution, so a name accepted at one
  // resolution can be refused at another.
  const std::vector<CalibrationVariant> onSheet = CalibrationVariants(TileGeometryOf(resolution).halfPitch);
  // The empty variant must be tested first, since the search dereferences it.
  if (!variant || std::find(onSheet.begin(), onSheet.end(), *variant) == onSheet.end()) {
    dialog.ShowMessage(IDS_ERR_CALIBRATION_VARIANT, MessageStyle::kError, typed);
    dialog.SetFocus(IDC_CAL_VARIANT);
    return std::nullopt;
  }
  return PrinterProfile{resolution, variant->dotSize, variant->keyDotOffset, variant->infoDotOffset};
}

bool ApplyCalibrationVariant(DialogServices& dialog) {
  const std::optional<PrinterProfile> profile = TypedCalibrationProfile(dialog);
  if (!profile) return false;
  WritePrinterProfileFields(dialog, *profile);
  return true;
}

bool SaveCalibrationVariant(DialogServices& dialog, const SessionConfig& config) {
  const std::optional<PrinterProfile> profile = TypedCalibrationProfile(dialog);
  // TypedCalibrationProfile has already shown the message, so none is added here.
  if (!profile) return false;
  // Saving comes before the fields are written, so a refused name leaves the layout as it was.
  if (!SavePrinterProfile(dialog, config, dialog.ReadText(IDC_CAL_PROFILE_NAME), *profile)) {
    dialog.SetFocus(IDC_CAL_PROFILE_NAME);
    return false;
  }
  WritePrinterProfileFields(dialog, *profile);
  return true;
}

}  // namespace dotsmith
