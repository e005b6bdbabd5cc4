#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>

class QWidget;

namespace dotsmith {

struct PresentedMessage {
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Every message box of the application goes through here. Tests switch on
// recording, so that a message is kept instead of shown and never blocks.
class MessagePresenter {
 public:
  // Shows a modal box with an OK button and returns when it is dismissed.
  static void Show(QWidget* parent, const PresentedMessage& message);

  static void SetRecording(bool on);
  // The messages kept since the last call, oldest first.
  static QList<PresentedMessage> TakeRecorded();
};

}  // namespace dotsmith
