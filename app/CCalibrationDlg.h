#pragma once

#include <optional>
#include <string>

#include "app/TemplateDialog.h"
#include "commands/PrinterProfiles.h"
#include "commands/Session.h"

namespace dotsmith {

// The calibration window over the main dialog: makes the calibration sheet
// of the main dialog's resolution and code, then takes the name of the
// variant that read, saves it as a printer profile of that resolution and
// applies it to the main dialog's fields.
class CCalibrationDlg : public TemplateDialog {
  Q_OBJECT

 public:
  // `fields` are the main dialog's; they are read for the sheet and written
  // when a variant is applied.
  CCalibrationDlg(DialogServices& fields, Session& session, QWidget* parent);

  // Shows the dot size and the offsets of the variant typed in micrometres
  // at the main dialog's resolution, as the sheet labels its patches.
  void ShowMeasures();
  // Asks for the sheet's file and writes the sheet there; printing is
  // offered from then on.
  void OnMakeSheet();
  // Opens the print window for the sheet last made.
  void OnPrint();
  // Applies the variant typed to the main dialog's fields and closes.
  void OnApply();
  // Saves the variant typed under the profile name typed, applies it and
  // closes; a refused name or file keeps the window open.
  void OnSave();

 private:
  // The profile of the variant typed at the main dialog's resolution; on a
  // refusal its message was shown and the focus moved.
  std::optional<PrinterProfile> TypedProfile();

  DialogServices& fields_;
  Session& session_;
  std::string sheetPath_;  // the sheet last made; empty before the first
};

}  // namespace dotsmith
