#pragma once

#include <string>

#include "app/TemplateDialog.h"
#include "commands/LayoutFields.h"
#include "commands/Session.h"

namespace dotsmith {

// The calibration window over the main dialog: makes the calibration sheet
// of the main dialog's resolution and code, then takes the name of the
// variant that read, saves it as a printer profile of that resolution and
// applies it to the main dialog's layout fields. Its messages and focus stay
// in this window.
class CCalibrationDlg : public TemplateDialog {
  Q_OBJECT

 public:
  // `mainDialog`'s layout fields are read for the sheet and written when a
  // variant is applied; its other controls are not reached.
  CCalibrationDlg(DialogServices& mainDialog, const SessionConfig& config, QWidget* parent);

  // Asks for the sheet's file and writes the sheet there; printing a PDF
  // sheet is offered from then on.
  void OnMakeSheet();
  // Opens the print window for the sheet last made.
  void OnPrint();
  // Applies the variant typed to the main dialog's fields and closes.
  void OnApply();
  // Saves the variant typed under the profile name typed, applies it and
  // closes; a refused name or file keeps the window open.
  void OnSave();

 private:
  LayoutFieldsAdapter withLayout_;  // this window over the main dialog's layout fields
  const SessionConfig& config_;     // where profiles are saved
  std::string sheetPath_;           // the sheet last made; empty before the first
};

}  // namespace dotsmith
