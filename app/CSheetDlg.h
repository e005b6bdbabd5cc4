#pragma once

#include "app/TemplateDialog.h"
#include "commands/LayoutFields.h"
#include "commands/Session.h"

namespace dotsmith {

// The sheet window: the sheet's own fields, "シート作成", which runs the
// sheet command, and "印刷...", which opens the print window for the PDF
// sheet last made. The command reads the resolution, the offsets and the dot
// size from the main dialog's layout fields; its messages and focus stay here.
class CSheetDlg : public TemplateDialog {
  Q_OBJECT

 public:
  CSheetDlg(DialogServices& mainDialog, Session& session, QWidget* parent);

  // This window with the main dialog's layout fields, as the command sees it.
  DialogServices& WithLayout() { return withLayout_; }

 private:
  // Asks for the output file with the save dialog.
  void OnBrowse();

  LayoutFieldsAdapter withLayout_;  // this window over the main dialog's layout fields
  Session& session_;
  std::string sheetPath_;  // the PDF sheet last made, which "印刷..." prints
};

}  // namespace dotsmith
