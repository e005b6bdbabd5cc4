#pragma once

#include <QMenu>

#include "app/TemplateDialog.h"
#include "commands/Session.h"

namespace dotsmith {

// The main dialog, built from its template; every button runs one command.
// Enter and the default button create an image and keep the dialog open; the
// only way out is the close path ("閉じる", Esc, the close box).
class CDotsmithDlg : public TemplateDialog {
  Q_OBJECT

 public:
  explicit CDotsmithDlg(QWidget* parent = nullptr);

  // Process-wide state of the commands. A test may set the settings path
  // before the dialog is first shown, when the settings are loaded.
  Session& GetSession() { return session_; }
  // The entries of the window menu; on the desktops we run on it is offered
  // as the dialog's context menu.
  QMenu& SystemMenu() { return systemMenu_; }

  // Runs on the first show: the window menu's entries, the icons, the settings and the
  // initial digits, then the focus on the default button.
  void OnInitDialog();
  // A window-menu command. Any number that equals the About command once its
  // low four bits are cleared opens the About box; the same rule holds for
  // reading an image into the fields and for the read-back-after-writing switch.
  void OnSysCommand(unsigned commandId);
  void OnCalcChecksum();
  // The close path: save the settings, release the player, end the dialog.
  void OnCancel();

  // QDialog: accepting never ends this dialog; rejecting runs the close path.
  void accept() override {}
  void reject() override { OnCancel(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // An image file dropped onto the dialog is read into its fields.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  Session session_;
  QMenu systemMenu_;
  QAction* verifyEntry_ = nullptr;  // the checkable read-back-after-writing entry
  bool initialized_ = false;
};

}  // namespace dotsmith
