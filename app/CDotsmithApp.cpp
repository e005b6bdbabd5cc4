#include "app/CDotsmithApp.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <memory>

#include "app/AppIcon.h"
#include "app/CAboutDlg.h"
#include "app/CCalibrationDlg.h"
#include "app/CDotsmithDlg.h"
#include "app/CProfileListDlg.h"
#include "app/DialogFont.h"
#include "app/ProgressWindow.h"
#include "app/QtText.h"
#include "platform/ExecutablePath.h"
#include "platform/MessageLanguage.h"
#include "res/InstallDirs.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "res/TextKeys.h"
#include "translations/Translation.h"

namespace dotsmith {

CDotsmithApp::CDotsmithApp(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(ToQString(kApplicationName));
  setDesktopFileName(QString::fromLatin1(kDesktopFileName));
  // Message boxes and menus use the dialogs' font, so their Japanese is drawn
  // with the same face.
  setFont(DialogFont(MainDialogTemplate()));
  setWindowIcon(ApplicationIcon());
  // Our texts in English under a language other than Japanese; the template
  // texts are looked up as the dialogs are built (LocalText), the string
  // table's entries here, once.
  const std::string locale = MessageLocale();
  if (!UsesBuiltInTexts(locale) &&
      LoadTranslation(ourTexts_, ProgramFilePaths(kTranslationsFromBindir, "translations", kEnglishTranslationFile))) {
    installTranslator(&ourTexts_);
    UseTranslatedStrings(TranslatedStrings([this](const std::string& key) -> std::optional<std::string> {
      const std::optional<QString> text = TranslatedText(ourTexts_, key);
      if (!text) return std::nullopt;
      return text->toStdString();
    }));
  }
  // The translations installed with Qt, for the user's language, chosen by
  // the same locale rule; without any, Qt's texts stay English.
  if (qtTexts_.load(QLocale(QString::fromStdString(locale)), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    installTranslator(&qtTexts_);
  }
}

bool CDotsmithApp::InitInstance() {
  CDotsmithDlg dialog;
  dialog.exec();
  return false;
}

bool CDotsmithApp::SaveScreenshot(const QString& path, const QString& window) {
  CDotsmithDlg dialog;
  dialog.show();
  processEvents();
  std::unique_ptr<QWidget> shown;
  if (window == QLatin1String("about")) {
    shown = std::make_unique<CAboutDlg>(&dialog);
  } else if (window == QLatin1String("sheet")) {
    dialog.OnSysCommand(IDM_SHEET);
    processEvents();
    return dialog.SheetWindow() != nullptr && dialog.SheetWindow()->grab().save(path);
  } else if (window == QLatin1String("calibration")) {
    shown = std::make_unique<CCalibrationDlg>(dialog, dialog.GetSession().config, &dialog);
  } else if (window == QLatin1String("profiles")) {
    shown = std::make_unique<CProfileListDlg>(dialog, dialog.GetSession().config, &dialog);
  } else if (window == QLatin1String("progress")) {
    auto progress = std::make_unique<ProgressWindow>(&dialog);
    progress->Begin(ToQString(LoadString(IDS_PROGRESS_SHEET)));
    progress->SetFraction(0.4);
    shown = std::move(progress);
  } else if (window != QLatin1String("main")) {
    return false;
  }
  if (!shown) return dialog.grab().save(path);
  shown->show();
  processEvents();
  return shown->grab().save(path);
}

}  // namespace dotsmith
