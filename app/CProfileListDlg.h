#pragma once

#include "app/TemplateDialog.h"
#include "commands/LayoutFields.h"
#include "commands/Session.h"

namespace dotsmith {

// The list of every printer profile of the settings file, beyond the twenty
// the window menu lists: "適用" writes the chosen one into the main dialog's
// layout fields and closes the list; "名前の変更" gives it the name typed below;
// "削除" removes it after a question. The list shows the file as it is after
// each change.
class CProfileListDlg : public TemplateDialog {
  Q_OBJECT

 public:
  // `mainDialog`'s layout fields take the profile applied; its other
  // controls are not reached, and messages are shown over the list.
  CProfileListDlg(DialogServices& mainDialog, const SessionConfig& config, QWidget* parent);

  // Lists the profiles the settings file holds now, the one named `chosen`
  // selected (else the first).
  void ShowProfiles(const std::string& chosen = {});

 private:
  void OnApply();
  void OnRename();
  void OnDelete();

  LayoutFieldsAdapter withLayout_;  // this window over the main dialog's layout fields
  const SessionConfig& config_;
};

}  // namespace dotsmith
