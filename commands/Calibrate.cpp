#include "commands/Calibrate.h"

#include <new>

#include "commands/CreateImage.h"
#include "platform/IniProfile.h"
#include "print/CalibrationSheet.h"
#include "print/PdfDocument.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace dotsmith {
namespace {

CalibrationResult Refuse(DialogServices& dialog, int stringId, int focus = 0) {
  dialog.ShowMessage(stringId, MessageStyle::kError);
  if (focus != 0) dialog.SetFocus(focus);
  return CalibrationResult::kRefused;
}

bool EndsInPdf(const std::string& path) {
  constexpr std::string_view kExtension = ".pdf";
  return path.size() > kExtension.size() && SameIniName(std::string_view(path).substr(path.size() - 4), kExtension);
}

int MessageOf(SheetLayoutError error) {
  switch (error) {
    case SheetLayoutError::kSideBelowTile: return IDS_ERR_SHEET_SIDE;
    case SheetLayoutError::kNoRoom: return IDS_ERR_SHEET_NO_ROOM;
    case SheetLayoutError::kPageTooLarge:
    case SheetLayoutError::kNone: break;
  }
  return IDS_ERR_SHEET_PAGE_TOO_LARGE;
}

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
  const CellValues code = CompleteCode(digits, calculateChecksum);

  if (!EndsInPdf(options.outputPath)) return Refuse(dialog, IDS_ERR_SHEET_FORMAT);
  if (options.outputPath.size() > kMaxPathBytes) return Refuse(dialog, IDS_ERR_OUTPUT_PATH_TOO_LONG);
  const CalibrationSheetPlanResult planned =
      PlanCalibrationSheet({options.paper, options.margin, options.side, options.gap, resolution});
  if (planned.error != SheetLayoutError::kNone) return Refuse(dialog, MessageOf(planned.error));
  const CalibrationSheetPlan& plan = planned.plan;

  for (std::size_t i = 0; i < plan.places.size(); ++i)
    dialog.Report(ReportItem::kCalibrationPatch, PatchReport(plan, i));
  dialog.Report(ReportItem::kOutputPath, options.outputPath);
  WriteOutcome written = WriteOutcome::kWriteFailed;
  try {
    const std::unique_ptr<PageDocument> document = CreatePdfDocument(options.outputPath, resolution);
    DrawCalibrationSheet(*document, plan, code, LoadString(IDS_CALIBRATION_HOW_TO));
    written = document->Finish();
  } catch (const std::bad_alloc&) {
    dialog.ShowMessage(IDS_ERR_IMAGE_MEMORY, MessageStyle::kError);
    return CalibrationResult::kNotWritten;
  }
  if (written != WriteOutcome::kOk) {
    dialog.ShowMessage(IDS_ERR_OPEN_OUTPUT, MessageStyle::kError);
    return CalibrationResult::kNotWritten;
  }
  dialog.ShowMessage(IDS_OUTPUT_DONE, MessageStyle::kSuccess);
  return CalibrationResult::kWritten;
}

}  // namespace dotsmith
