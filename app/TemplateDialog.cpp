#include "app/TemplateDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include "app/AppIcon.h"
#include "app/FileDialog.h"
#include "app/MessagePresenter.h"
#include "app/QtText.h"
#include "res/StringTable.h"

namespace dotsmith {
namespace {

QMessageBox::Icon IconOf(MessageStyle style) {
  switch (style) {
    case MessageStyle::kError: return QMessageBox::Critical;
    case MessageStyle::kWarning: return QMessageBox::Warning;
    case MessageStyle::kOk:
    case MessageStyle::kSuccess: break;
  }
  return QMessageBox::NoIcon;
}

// The string's text, with the detail on the lines below it.
QString MessageText(int stringId, std::string_view detail) {
  QString text = ToQString(LoadString(stringId));
  if (!detail.empty()) text += QLatin1Char('\n') + ToQString(detail);
  return text;
}

}  // namespace

TemplateDialog::TemplateDialog(const DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent), icon_(ApplicationIcon()) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  controls_ = BuildDialog(*this, dialogTemplate, icon_);
}

void TemplateDialog::OnClick(int id, std::function<void()> handler) {
  connect(controls_.Get<QAbstractButton>(id), &QAbstractButton::clicked, this, std::move(handler));
}

void TemplateDialog::OnEdit(int id, std::function<void()> handler) {
  if (auto* combo = controls_.Get<QComboBox>(id)) {
    connect(combo, &QComboBox::currentTextChanged, this, [handler = std::move(handler)] { handler(); });
    return;
  }
  connect(controls_.Get<QLineEdit>(id), &QLineEdit::textChanged, this, [handler = std::move(handler)] { handler(); });
}

std::string TemplateDialog::ReadText(int id) {
  QWidget* control = controls_.Find(id);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text().toStdString();
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text().toStdString();
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text().toStdString();
  if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentText().toStdString();
  return {};
}

void TemplateDialog::WriteText(int id, std::string_view text) {
  QWidget* control = controls_.Find(id);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setText(ToQString(text));
    // A new text is shown from its beginning.
    edit->setCursorPosition(0);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(ToQString(text));
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    combo->setCurrentText(ToQString(text));
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    // A label that shows what a command found, as a static text control does.
    label->setText(ToQString(text));
  }
}

int TemplateDialog::GetCheck(int id) {
  auto* button = controls_.Get<QAbstractButton>(id);
  return button && button->isChecked() ? 1 : 0;
}

void TemplateDialog::SetCheck(int id, int state) {
  auto* button = controls_.Get<QAbstractButton>(id);
  if (!button || !button->isCheckable()) return;
  // Setting a state leaves the other buttons of a group alone, and a radio
  // button may be cleared even when it is the one that is checked.
  QButtonGroup* group = button->group();
  const bool exclusive = group != nullptr ? group->exclusive() : button->autoExclusive();
  if (group != nullptr) group->setExclusive(false);
  button->setAutoExclusive(false);
  button->setChecked(state != 0);
  button->setAutoExclusive(exclusive);
  if (group != nullptr) group->setExclusive(exclusive);
}

void TemplateDialog::Enable(int id, bool enabled) {
  if (QWidget* control = controls_.Find(id)) control->setEnabled(enabled);
}

bool TemplateDialog::IsEnabled(int id) {
  QWidget* control = controls_.Find(id);
  return control && control->isEnabled();
}

void TemplateDialog::ShowMessage(int stringId, MessageStyle style, std::string_view detail) {
  MessagePresenter::Show(this, {ToQString(kApplicationName), MessageText(stringId, detail), IconOf(style)});
}

bool TemplateDialog::Ask(int stringId, std::string_view detail) {
  return MessagePresenter::Ask(this,
                               {ToQString(kApplicationName), MessageText(stringId, detail), QMessageBox::Question});
}

void TemplateDialog::SetFocus(int id) {
  if (QWidget* control = controls_.Find(id)) control->setFocus(Qt::OtherFocusReason);
}

std::optional<FileDialogResult> TemplateDialog::RunFileDialog(const FileDialogRequest& request) {
  return RunFileDialogQt(this, request);
}

}  // namespace dotsmith
