#include "app/MessagePresenter.h"

namespace dotsmith {
namespace {

bool recording = false;
QList<PresentedMessage> recorded;

}  // namespace

void MessagePresenter::Show(QWidget* parent, const PresentedMessage& message) {
  if (recording) {
    recorded.append(message);
    return;
  }
  QMessageBox box(message.icon, message.caption, message.text, QMessageBox::Ok, parent);
  box.exec();
}

void MessagePresenter::SetRecording(bool on) { recording = on; }

QList<PresentedMessage> MessagePresenter::TakeRecorded() { return std::exchange(recorded, {}); }

}  // namespace dotsmith
