/*
 * Gives commands access to a dialog's controls by number, whichever thread they run on. The public
 * services wrap their work in OnUiThread, and reads and writes then pick the handling from the
 * widget's actual class. Message boxes and file dialogs hold a ProgressSuspension for as long as
 * they are open, so the progress window does not compete with them. Progress calls go to whatever
 * CurrentProgressWindow returns and do nothing when that is null. CancelRequested is the exception
 * to the thread hop: it reads an atomic flag directly.
 */
#include "app/TemplateDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QTableWidget>
#include <algorithm>

#include "app/AppIcon.h"
#include "app/BackgroundWork.h"
#include "app/FileDialog.h"
#include "app/MessagePresenter.h"
#include "app/ProgressWindow.h"
#include "app/QtText.h"
#include "commands/NameList.h"
#include "platform/Paths.h"
#include "res/StringTable.h"

namespace dotsmith {
namespace {

// Every box carries the icon of its style. A plain message ends its command
// short of what was asked, as an error does (the command-line tool counts it
// as one too).
QMessageBox::Icon IconOf(MessageStyle style) {
  switch (style) {
    case MessageStyle::kOk:
    case MessageStyle::kError: return QMessageBox::Critical;
    case MessageStyle::kWarning: return QMessageBox::Warning;
    case MessageStyle::kSuccess: break;
  }
  return QMessageBox::Information;
}

// The string's text, with the detail on the lines below it.
QString MessageText(int stringId, std::string_view detail) {
  QString text = ToQString(LoadString(stringId));
  if (!detail.empty()) text += QLatin1Char('\n') + ToQString(detail);
  return text;
}

// Keeps the progress window out of sight while a box or file dialog is up.
class ProgressSuspension {
 public:
  // The window is looked up once and kept, so the destructor resumes the same window that was
  // suspended, even if the current one has changed by then.
  ProgressSuspension() : window_(CurrentProgressWindow()) {
    if (window_ != nullptr) window_->Suspend(true);
  }
  ~ProgressSuspension() {
    if (window_ != nullptr) window_->Suspend(false);
  }
  // A copy would resume the window a second time, possibly while the box is still open.
  ProgressSuspension(const ProgressSuspension&) = delete;
  ProgressSuspension& operator=(const ProgressSuspension&) = delete;

 private:
  ProgressWindow* window_;
};

}  // namespace

TemplateDialog::TemplateDialog(const DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent), icon_(ApplicationIcon()) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // The icon is passed in for the template's icon controls, so icon_ must be set before this call;
  // the initializer list sees to that.
  controls_ = BuildDialog(*this, dialogTemplate, icon_);
}

void TemplateDialog::OnClick(int id, std::function<void()> handler) {
  connect(controls_.Get<QAbstractButton>(id), &QAbstractButton::clicked, this, std::move(handler));
}

void TemplateDialog::OnEdit(int id, std::function<void()> handler) {
  // A combo box reports edits through a different signal from a line edit, so it is tried first;
  // any other number is taken to be a line edit. The wrapping lambdas drop the new text that both
  // signals carry, since handlers take no arguments.
  if (auto* combo = controls_.Get<QComboBox>(id)) {
    connect(combo, &QComboBox::currentTextChanged, this, [handler = std::move(handler)] { handler(); });
    return;
  }
  connect(controls_.Get<QLineEdit>(id), &QLineEdit::textChanged, this, [handler = std::move(handler)] { handler(); });
}

std::string TemplateDialog::ReadText(int id) {
  // The lambda may capture by reference because the caller waits until it has run.
  return OnUiThread([&] { return ReadTextHere(id); });
}

std::string TemplateDialog::ReadTextHere(int id) {
  // Each cast yields null for a widget of another class, and for a missing control too, so an
  // unknown number falls through to the empty string at the end.
  QWidget* control = controls_.Find(id);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text().toStdString();
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text().toStdString();
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text().toStdString();
  if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentText().toStdString();
  if (auto* table = qobject_cast<QTableWidget*>(control)) {
    // Rows one a line, columns separated by tabs.
    QString text;
    for (int row = 0; row < table->rowCount(); ++row) {
      for (int column = 0; column < table->columnCount(); ++column) {
        if (column > 0) text += u'\t';
        // A cell that was never filled has no item; it reads as empty, but its tab is still
        // written, so the columns stay aligned.
        if (const QTableWidgetItem* item = table->item(row, column)) text += item->text();
      }
      text += u'\n';
    }
    return text.toStdString();
  }
  if (auto* bar = qobject_cast<QProgressBar*>(control)) {
    // Gives value and maximum as "3/10", the same form that WriteTextHere takes for a bar.
    return std::to_string(bar->value()) + "/" + std::to_string(bar->maximum());
  }
  if (auto* list = qobject_cast<QListWidget*>(control)) {
    // Only the selected entry is read, and a list with no current item reads as empty.
    return list->currentItem() != nullptr ? list->currentItem()->text().toStdString() : std::string();
  }
  return {};
}

void TemplateDialog::WriteText(int id, std::string_view text) {
  OnUiThread([&] { WriteTextHere(id, text); });
}

void TemplateDialog::WriteTextHere(int id, std::string_view text) {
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
    label->setText(ToQString(text));
  } else if (auto* table = qobject_cast<QTableWidget*>(control)) {
    // The first column names a file and is not edited; the others are.
    QStringList rows = ToQString(text).split(u'\n');
    // Reading a table ends each row with a newline, so splitting "a\tb\n" yields a last empty
    // piece. Dropping it lets text that was read be written back without gaining a row.
    if (!rows.isEmpty() && rows.back().isEmpty()) rows.removeLast();
    table->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < table->rowCount(); ++row) {
      const QStringList cells = rows[row].split(u'\t');
      for (int column = 0; column < table->columnCount(); ++column) {
        // The table takes ownership of the item and deletes the one it replaces. Cells missing
        // from a short row become empty, and cells beyond the last column are ignored.
        auto* item = new QTableWidgetItem(column < cells.size() ? cells[column] : QString());
        if (column == 0) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        table->setItem(row, column, item);
      }
    }
  } else if (auto* bar = qobject_cast<QProgressBar*>(control)) {
    const std::string_view::size_type slash = text.find('/');
    // Text without a slash has no total and counts as 0. The maximum is then raised to 1, because
    // Qt shows a range of 0 to 0 as a busy bar. So "3/10" sets 3 of 10, "12/10" is held at 10, and
    // "0/0" shows an empty bar.
    const int total = slash == std::string_view::npos ? 0 : ParseDialogInt(text.substr(slash + 1));
    bar->setRange(0, std::max(total, 1));
    bar->setValue(std::clamp(ParseDialogInt(text.substr(0, slash)), 0, std::max(total, 1)));
  }
}

int TemplateDialog::GetCheck(int id) {
  return OnUiThread([&] {
    auto* button = controls_.Get<QAbstractButton>(id);
    // A missing control, or one that is not a button, counts as unchecked.
    return button && button->isChecked() ? 1 : 0;
  });
}

void TemplateDialog::SetCheck(int id, int state) {
  OnUiThread([&] { SetCheckHere(id, state); });
}

void TemplateDialog::SetCheckHere(int id, int state) {
  auto* button = controls_.Get<QAbstractButton>(id);
  if (!button || !button->isCheckable()) return;
  // Setting a state leaves the other buttons of a group alone, and a radio
  // button may be cleared even when it is the one that is checked.
  QButtonGroup* group = button->group();
  // Qt ignores a button's own autoExclusive while it belongs to a group, so the group's flag is
  // the one to remember when there is a group.
  const bool exclusive = group != nullptr ? group->exclusive() : button->autoExclusive();
  if (group != nullptr) group->setExclusive(false);
  button->setAutoExclusive(false);
  button->setChecked(state != 0);
  // Exclusivity comes back only after the state is set; restoring it earlier would make Qt refuse
  // to clear the checked radio button.
  button->setAutoExclusive(exclusive);
  if (group != nullptr) group->setExclusive(exclusive);
}

void TemplateDialog::Enable(int id, bool enabled) {
  OnUiThread([&] {
    if (QWidget* control = controls_.Find(id)) control->setEnabled(enabled);
  });
}

bool TemplateDialog::IsEnabled(int id) {
  return OnUiThread([&] {
    QWidget* control = controls_.Find(id);
    return control && control->isEnabled();
  });
}

void TemplateDialog::ShowMessage(int stringId, MessageStyle style, std::string_view detail) {
  OnUiThread([&] {
    // Declared before the box runs, so it is destroyed after the box closes and the progress
    // window returns only then.
    const ProgressSuspension suspension;
    MessagePresenter::Show(this, {ToQString(kApplicationName), MessageText(stringId, detail), IconOf(style)});
  });
}

void TemplateDialog::ShowFilesMade(int stringId, const std::vector<std::string>& files) {
  OnUiThread([&] {
    const ProgressSuspension suspension;
    PresentedMessage message{ToQString(kApplicationName), MessageText(stringId, ListNames(files)),
                             QMessageBox::Information};
    // The path is made absolute first, so that a bare file name still yields a folder. With no
    // files the folder stays empty and the box offers none to open.
    if (!files.empty()) message.folder = ToQString(SplitAtLastSeparator(MakeAbsolute(files.front())).folder);
    MessagePresenter::Show(this, message);
  });
}

bool TemplateDialog::Ask(int stringId, std::string_view detail) {
  return OnUiThread([&] {
    const ProgressSuspension suspension;
    // The answer is passed back through OnUiThread, so a command on its own thread waits here
    // until the user has replied.
    return MessagePresenter::Ask(this,
                                 {ToQString(kApplicationName), MessageText(stringId, detail), QMessageBox::Question});
  });
}

void TemplateDialog::SetFocus(int id) {
  OnUiThread([&] {
    // Qt::OtherFocusReason marks the move as made by the program, not by Tab or the mouse.
    if (QWidget* control = controls_.Find(id)) control->setFocus(Qt::OtherFocusReason);
  });
}

std::optional<FileDialogResult> TemplateDialog::RunFileDialog(const FileDialogRequest& request) {
  return OnUiThread([&] {
    const ProgressSuspension suspension;
    // The dialog is the parent of the file dialog, and the optional result reaches the caller
    // unchanged.
    return RunFileDialogQt(this, request);
  });
}

void TemplateDialog::BeginProgress(std::string_view text) {
  OnUiThread([&] {
    if (ProgressWindow* window = CurrentProgressWindow()) window->Begin(ToQString(text));
  });
}

void TemplateDialog::SetProgress(double fraction) {
  OnUiThread([&] {
    if (ProgressWindow* window = CurrentProgressWindow()) window->SetFraction(fraction);
  });
}

bool TemplateDialog::CancelRequested() {
  // Read from the worker without waiting for the user-interface thread: the
  // flag is atomic, and the window lives as long as the command runs.
  ProgressWindow* window = CurrentProgressWindow();
  return window != nullptr && window->CancelRequested();
}

void TemplateDialog::EndProgress() {
  OnUiThread([&] {
    if (ProgressWindow* window = CurrentProgressWindow()) window->End();
  });
}

// Blocks until the command has ended, so the command may safely refer to the caller's local
// variables.
void TemplateDialog::RunCommand(const std::function<void()>& command) { RunOffUiThread(this, command); }

}  // namespace dotsmith
