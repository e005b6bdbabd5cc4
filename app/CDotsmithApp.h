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

  // Draws the main dialog as it opens (or, with `about`, the About box over
  // it) into an image file, without waiting for a user; false when the file
  // cannot be written.
  bool SaveScreenshot(const QString& path, bool about);

 private:
  // Qt's own texts (file dialog, message-box buttons) in the user's language.
  QTranslator qtTexts_;
  // Our texts in English, installed under any language but Japanese.
  QTranslator ourTexts_;
};

}  // namespace dotsmith
