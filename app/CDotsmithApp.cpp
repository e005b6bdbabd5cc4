#include "app/CDotsmithApp.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>

#include "app/AppIcon.h"
#include "app/CAboutDlg.h"
#include "app/CDotsmithDlg.h"
#include "app/DialogFont.h"
#include "app/QtText.h"
#include "res/InstallDirs.h"
#include "res/StringTable.h"

namespace dotsmith {

CDotsmithApp::CDotsmithApp(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(ToQString(kApplicationName));
  setDesktopFileName(QString::fromLatin1(kDesktopFileName));
  // Message boxes and menus use the dialogs' font, so their Japanese is drawn
  // with the same face.
  setFont(DialogFont(MainDialogTemplate()));
  setWindowIcon(ApplicationIcon());
  // The translations installed with Qt, for the first of the user's languages
  // that has one; without any, Qt's texts stay English.
  if (qtTexts_.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    installTranslator(&qtTexts_);
  }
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
