#include "app/CDotsmithApp.h"

#include <QPixmap>

#include "app/CAboutDlg.h"
#include "app/CDotsmithDlg.h"
#include "app/QtText.h"
#include "res/StringTable.h"

namespace dotsmith {

CDotsmithApp::CDotsmithApp(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(ToQString(kApplicationName));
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
