/*
 * Lets the user apply, rename or delete the printer profiles of the settings file. The handlers
 * take the selected name from the list and hand it to a profile command; after a successful rename
 * or delete, ShowProfiles() reads the file again, so the list itself holds no state worth keeping.
 * Only applying goes through `withLayout_`, as it alone writes the main dialog's layout fields.
 */
#include "app/CProfileListDlg.h"

#include <QListWidget>

#include "app/QtText.h"
#include "commands/PrinterProfiles.h"
#include "platform/IniProfile.h"
#include "res/ResourceIds.h"

namespace dotsmith {

CProfileListDlg::CProfileListDlg(DialogServices& mainDialog, const SessionConfig& config, QWidget* parent)
    : TemplateDialog(ProfileListTemplate(), parent), withLayout_(*this, mainDialog), config_(config) {
  setWindowIcon(Icon());
  ShowProfiles();
  OnClick(IDC_PROFILE_APPLY, [this] { OnApply(); });
  OnClick(IDC_PROFILE_RENAME, [this] { OnRename(); });
  OnClick(IDC_PROFILE_DELETE, [this] { OnDelete(); });
  OnClick(IDCANCEL, [this] { reject(); });
  // Activating a row bypasses the buttons and does the same as the apply button.
  connect(Controls().Get<QListWidget>(IDC_PROFILE_LIST), &QListWidget::itemActivated, this, [this] { OnApply(); });
}

void CProfileListDlg::ShowProfiles(const std::string& chosen) {
  IniProfile settings;
  if (!config_.settingsPath.empty()) settings.Load(config_.settingsPath);
  auto* list = Controls().Get<QListWidget>(IDC_PROFILE_LIST);
  list->clear();
  for (const std::string& name : PrinterProfileNames(settings)) {
    list->addItem(ToQString(name));
    // The row just added is the last one, hence count() - 1.
    if (SameIniName(name, chosen)) list->setCurrentRow(list->count() - 1);
  }
  // No row is current when `chosen` is empty or no longer listed.
  if (list->currentRow() < 0 && list->count() > 0) list->setCurrentRow(0);
  const bool any = list->count() > 0;
  for (const int id : {IDC_PROFILE_APPLY, IDC_PROFILE_RENAME, IDC_PROFILE_DELETE}) Enable(id, any);
}

void CProfileListDlg::OnApply() {
  const std::string name = ReadText(IDC_PROFILE_LIST);
  if (name.empty() || !ApplyPrinterProfile(withLayout_, config_, name)) return;
  accept();
}

void CProfileListDlg::OnRename() {
  const std::string name = ReadText(IDC_PROFILE_LIST);
  const std::string newName = ReadText(IDC_PROFILE_NEW_NAME);
  if (name.empty()) return;
  if (!RenamePrinterProfile(*this, config_, name, newName)) {
    // The typed name stays in its field to be corrected.
    SetFocus(IDC_PROFILE_NEW_NAME);
    return;
  }
  WriteText(IDC_PROFILE_NEW_NAME, "");
  ShowProfiles(newName);
}

void CProfileListDlg::OnDelete() {
  const std::string name = ReadText(IDC_PROFILE_LIST);
  if (name.empty()) return;
  if (DeletePrinterProfile(*this, config_, name)) ShowProfiles();
}

}  // namespace dotsmith
