#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <memory>

class QWidget;

namespace dotsmith {

struct PresentedMessage {
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool question = false;  // asked with Yes and No rather than shown with OK
  // A folder the box offers to open in the desktop's file manager (the one
  // that holds the files a command made); none when empty.
  QString folder = {};
  // The window the box was shown over; kept by a recording, for tests.
  const QWidget* over = nullptr;
};

// Every message box of the application goes through here. Tests switch on
// recording, so that a message is kept instead of shown and never blocks, and
// questions are answered from a queue.
class MessagePresenter {
 public:
  // Shows a modal box with an OK button and returns when it is dismissed.
  static void Show(QWidget* parent, const PresentedMessage& message);

  // Asks with Yes and No buttons, No the default; true for Yes. While
  // recording, the question is kept and answered with the next queued reply
  // (no when none is queued).
  static bool Ask(QWidget* parent, PresentedMessage message);

  // The box that Show or Ask runs for `message`, not yet shown.
  static std::unique_ptr<QMessageBox> MakeBox(QWidget* parent, const PresentedMessage& message);

  static void SetRecording(bool on);
  static void QueueReply(bool yes);
  // The messages kept since the last call, oldest first.
  static QList<PresentedMessage> TakeRecorded();
};

}  // namespace dotsmith
