#include "app/MessagePresenter.h"

#include <QLabel>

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
  const std::unique_ptr<QMessageBox> box = MakeBox(parent, message);
  box->exec();
}

std::unique_ptr<QMessageBox> MessagePresenter::MakeBox(QWidget* parent, const PresentedMessage& message) {
  auto box =
      std::make_unique<QMessageBox>(message.icon, message.caption, message.text,
                                    message.question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
  if (message.question) box->setDefaultButton(QMessageBox::No);
  // Lines break where the text breaks them, never inside a word: Japanese
  // text would otherwise break between any two characters.
  if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) label->setWordWrap(false);
  return box;
}

bool MessagePresenter::Ask(QWidget* parent, PresentedMessage message) {
  message.question = true;
  if (recording) {
    recorded.append(message);
    return !replies.isEmpty() && replies.takeFirst();
  }
  const std::unique_ptr<QMessageBox> box = MakeBox(parent, message);
  return box->exec() == QMessageBox::Yes;
}

void MessagePresenter::SetRecording(bool on) {
  recording = on;
  replies.clear();
}

void MessagePresenter::QueueReply(bool yes) { replies.append(yes); }

QList<PresentedMessage> MessagePresenter::TakeRecorded() { return std::exchange(recorded, {}); }

}  // namespace dotsmith
