#include "app/CDotsmithApp.h"

#include <QPixmap>

#include "app/AppIcon.h"
#include "app/CAboutDlg.h"
#include "app/CDotsmithDlg.h"
#include "app/DialogFont.h"
#include "app/QtText.h"
#include "res/StringTable.h"

namespace dotsmith {

CDotsmithApp::CDotsmithApp(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(ToQString(kApplicationName));
  // Message boxes and menus use the dialogs' font, so their Japanese is drawn
  // with the same face.
  setFont(DialogFont(MainDialogTemplate()));
  setWindowIcon(ApplicationIcon());
}

bool CDotsmithApp::InitInstance() {
  CDotsmithDlg dialog;
  dialog.exec();
  return false;
}

bool CDotsmithApp::SaveScreenshot(const QString& path, bool about) {
  CDotsmithDlg dialog;
  dialog.show();
  processEvents();
  if (!about) return dialog.grab().save(path);
  CAboutDlg box(&dialog);
  box.show();
  processEvents();
  return box.grab().save(path);
}

}  // namespace dotsmith
