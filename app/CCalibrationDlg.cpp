/*
 * Connects the calibration window's buttons to the calibration commands, which work through
 * withLayout_ rather than on the window alone. Making a sheet stores its path for the print
 * window. Applying or saving closes the window only when the command reports success.
 */
#include "app/CCalibrationDlg.h"

#include "app/CPrintDlg.h"

#include "commands/Calibrate.h"
#include "commands/PageOutput.h"
#include "res/ResourceIds.h"

namespace dotsmith {

CCalibrationDlg::CCalibrationDlg(DialogServices& mainDialog, const SessionConfig& config, QWidget* parent)
    : TemplateDialog(CalibrationTemplate(), parent), withLayout_(*this, mainDialog), config_(config) {
  setWindowIcon(Icon());
  OnEdit(IDC_CAL_VARIANT, [this] { ShowCalibrationMeasures(withLayout_); });
  FillCalibrationFields(withLayout_);
  OnClick(IDC_CAL_MAKE_SHEET, [this] { OnMakeSheet(); });
  OnClick(IDC_CAL_PRINT, [this] { OnPrint(); });
  OnClick(IDC_CAL_APPLY, [this] { OnApply(); });
  OnClick(IDC_CAL_SAVE, [this] { OnSave(); });
  OnClick(IDCANCEL, [this] { reject(); });
}

void CCalibrationDlg::OnMakeSheet() {
  const std::optional<FileDialogResult> chosen = RunFileDialog(PageFileRequest());
  if (!chosen) return;
  CalibrationOptions options;
  options.outputPath = chosen->path;
  // Stays so unless the command assigns a result; the check below then returns early.
  CalibrationResult result = CalibrationResult::kNotWritten;
  RunCommand([&] { result = OnMakeCalibrationSheet(withLayout_, options); });
  // A sheet not written as one PDF leaves the path and the print button as an earlier sheet set
  // them.
  if (result != CalibrationResult::kWritten || !PrintsAsOnePdf(chosen->path)) return;
  sheetPath_ = chosen->path;
  Enable(IDC_CAL_PRINT, true);
}

void CCalibrationDlg::OnPrint() {
  CPrintDlg print(sheetPath_, this);
  print.exec();
}

void CCalibrationDlg::OnApply() {
  if (ApplyCalibrationVariant(withLayout_)) accept();
}

void CCalibrationDlg::OnSave() {
  if (SaveCalibrationVariant(withLayout_, config_)) accept();
}

}  // namespace dotsmith
