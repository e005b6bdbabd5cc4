#pragma once

#include <QApplication>
#include <QString>
#include <QTranslator>

namespace dotsmith {

// The application: one modal main dialog, and the program ends when it closes.
class CDotsmithApp : public QApplication {
 public:
  CDotsmithApp(int& argc, char** argv);

  // Runs the main dialog modally; returns false, as no event loop of the
  // application's own follows.
  bool InitInstance();

  // Draws the main dialog as it opens, or `window` over it ("about",
  // "sheet", "calibration", "profiles", "progress"; "main" for the dialog
  // itself), into an image file, without waiting for a user; false for
  // another name or when the file cannot be written.
  bool SaveScreenshot(const QString& path, const QString& window);

 private:
  // Qt's own texts (file dialog, message-box buttons) in the user's language.
  QTranslator qtTexts_;
  // Our texts in English, installed under any language but Japanese.
  QTranslator ourTexts_;
};

}  // namespace dotsmith
