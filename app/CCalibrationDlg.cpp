#include "app/CCalibrationDlg.h"

#include <algorithm>

#include "app/CPrintDlg.h"
#include "app/QtText.h"

#include "commands/Calibrate.h"
#include "commands/PageOutput.h"
#include "print/CalibrationSheet.h"
#include "render/PatternRenderer.h"
#include "res/ResourceIds.h"

namespace dotsmith {

CCalibrationDlg::CCalibrationDlg(DialogServices& fields, Session& session, QWidget* parent)
    : TemplateDialog(CalibrationTemplate(), parent), fields_(fields), session_(session) {
  setWindowIcon(Icon());
  WriteText(IDC_CAL_RESOLUTION, fields_.ReadText(IDC_RESOLUTION));
  // The variant the fields hold now, as the sheet names it.
  const CalibrationVariant current{fields_.IsChecked(IDC_DOT_2X2) ? 2 : 1, fields_.ReadInt(IDC_KEYDOT_OFFSET),
                                   fields_.ReadInt(IDC_INFODOT_OFFSET)};
  OnEdit(IDC_CAL_VARIANT, [this] { ShowMeasures(); });
  WriteText(IDC_CAL_VARIANT, current.Name());
  OnClick(IDC_CAL_MAKE_SHEET, [this] { OnMakeSheet(); });
  OnClick(IDC_CAL_PRINT, [this] { OnPrint(); });
  OnClick(IDC_CAL_APPLY, [this] { OnApply(); });
  OnClick(IDC_CAL_SAVE, [this] { OnSave(); });
  OnClick(IDCANCEL, [this] { reject(); });
}

void CCalibrationDlg::ShowMeasures() {
  const std::optional<CalibrationVariant> variant = ParseCalibrationVariant(ReadText(IDC_CAL_VARIANT));
  const std::int32_t resolution = fields_.ReadInt(IDC_RESOLUTION);
  WriteText(IDC_CAL_MEASURES, variant ? CalibrationMeasures(*variant, resolution) : "");
}

void CCalibrationDlg::OnMakeSheet() {
  const std::optional<FileDialogResult> chosen = RunFileDialog(PageFileRequest());
  if (!chosen) return;
  CalibrationOptions options;
  options.outputPath = chosen->path;
  CalibrationResult result = CalibrationResult::kNotWritten;
  RunCommand([&] { result = OnMakeCalibrationSheet(fields_, options); });
  if (result != CalibrationResult::kWritten) return;
  // PNG pages are printed from the files themselves, at their resolution.
  if (!ToQString(chosen->path).endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) return;
  sheetPath_ = chosen->path;
  Enable(IDC_CAL_PRINT, true);
}

void CCalibrationDlg::OnPrint() {
  CPrintDlg print(sheetPath_, this);
  print.exec();
}

std::optional<PrinterProfile> CCalibrationDlg::TypedProfile() {
  const std::int32_t resolution = fields_.ReadInt(IDC_RESOLUTION);
  if (resolution < kMinCalibrationResolution || resolution > kMaxCalibrationResolution) {
    ShowMessage(IDS_ERR_CALIBRATION_RESOLUTION, MessageStyle::kError);
    return std::nullopt;
  }
  // Only a variant that the sheet of this resolution shows.
  const std::optional<CalibrationVariant> variant = ParseCalibrationVariant(ReadText(IDC_CAL_VARIANT));
  const std::vector<CalibrationVariant> onSheet = CalibrationVariants(TileGeometryOf(resolution).halfPitch);
  if (!variant || std::find(onSheet.begin(), onSheet.end(), *variant) == onSheet.end()) {
    ShowMessage(IDS_ERR_CALIBRATION_VARIANT, MessageStyle::kError, ReadText(IDC_CAL_VARIANT));
    SetFocus(IDC_CAL_VARIANT);
    return std::nullopt;
  }
  return PrinterProfile{resolution, variant->dotSize, variant->keyDotOffset, variant->infoDotOffset};
}

void CCalibrationDlg::OnApply() {
  const std::optional<PrinterProfile> profile = TypedProfile();
  if (!profile) return;
  WritePrinterProfileFields(fields_, *profile);
  accept();
}

void CCalibrationDlg::OnSave() {
  const std::optional<PrinterProfile> profile = TypedProfile();
  if (!profile) return;
  if (!SavePrinterProfile(*this, session_.config, ReadText(IDC_CAL_PROFILE_NAME), *profile)) {
    SetFocus(IDC_CAL_PROFILE_NAME);
    return;
  }
  WritePrinterProfileFields(fields_, *profile);
  accept();
}

}  // namespace dotsmith
