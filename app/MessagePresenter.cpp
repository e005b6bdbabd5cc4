/*
 * Shows messages and questions as modal boxes, or, while recording, keeps them in a list and
 * answers from queued replies without opening a window. The mode, the list and the replies are
 * shared by the whole process and have no lock.
 */
#include "app/MessagePresenter.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include "app/QtText.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace dotsmith {
namespace {

bool recording = false;
QList<PresentedMessage> recorded;
QList<bool> replies;

void Record(const QWidget* parent, PresentedMessage message) {
  message.over = parent;
  recorded.append(std::move(message));
}

}  // namespace

void MessagePresenter::Show(QWidget* parent, const PresentedMessage& message) {
  if (recording) {
    Record(parent, message);
    return;
  }
  const std::unique_ptr<QMessageBox> box = MakeBox(parent, message);
  box->exec();
}

std::unique_ptr<QMessageBox> MessagePresenter::MakeBox(QWidget* parent, const PresentedMessage& message) {
  auto box =
      std::make_unique<QMessageBox>(message.icon, message.caption, message.text,
                                    message.question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
  // Enter on a question therefore declines it.
  if (message.question) box->setDefaultButton(QMessageBox::No);
  if (!message.folder.isEmpty()) {
    QPushButton* open = box->addButton(ToQString(LoadString(IDS_OPEN_FOLDER)), QMessageBox::ActionRole);
    // Copied into the handler, which may run after `message` is gone.
    const QString folder = message.folder;
    // Opening the folder leaves the box up; OK closes it.
    open->disconnect();
    QObject::connect(open, &QPushButton::clicked, box.get(),
                     [folder] { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); });
    box->setDefaultButton(QMessageBox::Ok);
  }
  // Lines break where the text breaks them, never inside a word: Japanese
  // text would otherwise break between any two characters.
  if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) label->setWordWrap(false);
  return box;
}

bool MessagePresenter::Ask(QWidget* parent, PresentedMessage message) {
  message.question = true;
  if (recording) {
    Record(parent, message);
    // Replies are used up in the order they were queued; with none left the answer is no.
    return !replies.isEmpty() && replies.takeFirst();
  }
  const std::unique_ptr<QMessageBox> box = MakeBox(parent, message);
  return box->exec() == QMessageBox::Yes;
}

void MessagePresenter::SetRecording(bool on) {
  recording = on;
  // Switching either way drops unused replies, but messages already recorded stay until
  // TakeRecorded().
  replies.clear();
}

void MessagePresenter::QueueReply(bool yes) { replies.append(yes); }

// Hands over the list and leaves an empty one, so each message is returned once.
QList<PresentedMessage> MessagePresenter::TakeRecorded() { return std::exchange(recorded, {}); }

}  // namespace dotsmith
