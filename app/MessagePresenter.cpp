#include "app/MessagePresenter.h"

namespace dotsmith {
namespace {

bool recording = false;
QList<PresentedMessage> recorded;
QList<bool> replies;

}  // namespace

void MessagePresenter::Show(QWidget* parent, const PresentedMessage& message) {
  if (recording) {
    recorded.append(message);
    return;
  }
  QMessageBox box(message.icon, message.caption, message.text, QMessageBox::Ok, parent);
  box.exec();
}

bool MessagePresenter::Ask(QWidget* parent, PresentedMessage message) {
  message.question = true;
  if (recording) {
    recorded.append(message);
    return !replies.isEmpty() && replies.takeFirst();
  }
  QMessageBox box(message.icon, message.caption, message.text, QMessageBox::Yes | QMessageBox::No, parent);
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void MessagePresenter::SetRecording(bool on) {
  recording = on;
  replies.clear();
}

void MessagePresenter::QueueReply(bool yes) { replies.append(yes); }

QList<PresentedMessage> MessagePresenter::TakeRecorded() { return std::exchange(recorded, {}); }

}  // namespace dotsmith
