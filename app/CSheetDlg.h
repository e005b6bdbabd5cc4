#pragma once

#include "app/TemplateDialog.h"
#include "commands/Session.h"

namespace dotsmith {

// The sheet window: the sheet's own fields, "シート作成", which runs the
// sheet command, and "印刷...", which opens the print window for the PDF
// sheet last made. The command reads the resolution, the offsets and the dot
// size from the main dialog, whose controls this window stands in for: a
// number its template has no control for is read, written and focused there.
class CSheetDlg : public TemplateDialog {
  Q_OBJECT

 public:
  CSheetDlg(DialogServices& mainDialog, Session& session, QWidget* parent);

  std::string ReadText(int id) override;
  void WriteText(int id, std::string_view text) override;
  int GetCheck(int id) override;
  void SetCheck(int id, int state) override;
  void Enable(int id, bool enabled) override;
  bool IsEnabled(int id) override;
  void SetFocus(int id) override;

 private:
  bool Holds(int id) const { return Controls().Find(id) != nullptr; }
  // Asks for the output file with the save dialog.
  void OnBrowse();

  DialogServices& main_;
  Session& session_;
  std::string sheetPath_;  // the PDF sheet last made, which "印刷..." prints
};

}  // namespace dotsmith
