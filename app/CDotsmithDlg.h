#pragma once

#include <QActionGroup>
#include <QMenu>
#include <memory>
#include <vector>

#include "app/CImportDlg.h"
#include "app/CSheetDlg.h"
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
  // A window-menu command, told by its number with the low four bits
  // cleared: the About box, an image file format for the images made from
  // then on (saved on close), the code over artwork, the calibration window,
  // a printer profile to apply to the fields, reading an image into the
  // fields, the switch that reads each written image back, or closing.
  void OnSysCommand(unsigned commandId);
  // Lays out the window menu again: closing, reading images back, the image
  // formats, the code over artwork, the calibration window, the printer
  // profiles of the settings file, the About box last.
  void RebuildSystemMenu();
  // Asks for a picture and writes the code over it as a PDF page into the
  // output folder.
  void OnArtPage();
  // Copies the sound root to the first removable drive.
  void OnSyncToPen();
  void OnCalcChecksum();
  // The close path: save the settings, release the player, end the dialog.
  void OnCancel();
  // Checks the window-menu entry of the session's image format.
  void ShowImageFormat();
  // The sheet window once the window menu has opened it, else nullptr.
  CSheetDlg* SheetWindow() { return sheet_.get(); }
  CImportDlg* ImportWindow() { return import_.get(); }

  // Opens the print window for the last image or art page made; a message
  // when none has been made yet.
  void OnPrintLast();
  // Remembers the file an image or art page is written to, for printing it.
  void Report(ReportItem item, std::string_view value) override;

  // QDialog: accepting never ends this dialog; rejecting runs the close path.
  void accept() override {}
  void reject() override { OnCancel(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // A field's context menu holds its own entries and, below them, the window menu's.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // An image file dropped onto the dialog is read into its fields.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  Session session_;
  QMenu systemMenu_;
  // The profiles the window menu lists, in the order of their commands.
  std::vector<std::string> profileNames_;
  std::vector<QAction*> formatEntries_;  // owned by the menu, in format-table order
  QActionGroup* formatGroup_ = nullptr;  // owned by the menu
  QAction* verifyEntry_ = nullptr;       // the read-back switch, owned by the menu
  bool initialized_ = false;
  std::unique_ptr<CSheetDlg> sheet_;
  std::string lastOutput_;  // the last image or art page made; empty before the first
  std::unique_ptr<CImportDlg> import_;
};

}  // namespace dotsmith
