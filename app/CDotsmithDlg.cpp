#include "app/CDotsmithDlg.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QLineEdit>

#include "app/AppIcon.h"
#include "app/CAboutDlg.h"
#include "app/FileDialog.h"
#include "app/MessagePresenter.h"
#include "app/QtText.h"
#include "code/DotCode.h"
#include "commands/CreateImage.h"
#include "commands/MakeCsv.h"
#include "commands/PlayAudio.h"
#include "commands/SelectFile.h"
#include "commands/Settings.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace dotsmith {
namespace {

// The window command that closes a window.
constexpr unsigned kCloseCommand = 0xF060;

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

CDotsmithDlg::CDotsmithDlg(QWidget* parent) : QDialog(parent), icon_(ApplicationIcon()) {
  // Caption bar, window menu and close box; no minimize or maximize box.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  controls_ = BuildDialog(*this, MainDialogTemplate(), icon_);
  systemMenu_.setFont(font());

  const auto onClick = [this](int id, auto handler) {
    connect(controls_.Get<QAbstractButton>(id), &QAbstractButton::clicked, this, handler);
  };
  onClick(IDOK, [this] { OnCreateImage(*this, session_); });
  onClick(IDC_CALC_CHECKSUM, [this] { OnCalcChecksum(); });
  onClick(IDC_SELECT_FILE, [this] { OnSelectFile(*this, session_); });
  onClick(IDC_MAKE_CSV, [this] { OnMakeCsv(*this, session_); });
  onClick(IDC_PLAY_AUDIO, [this] { OnPlayAudio(*this, session_); });
  onClick(IDCANCEL, [this] { OnCancel(); });
}

void CDotsmithDlg::showEvent(QShowEvent* event) {
  if (!initialized_) {
    initialized_ = true;
    OnInitDialog();
  }
  QDialog::showEvent(event);
}

void CDotsmithDlg::OnInitDialog() {
  systemMenu_.addAction(QStringLiteral("閉じる(&C)"), this, [this] { OnSysCommand(kCloseCommand); });
  const std::string_view aboutEntry = LoadString(IDS_ABOUTBOX);
  if (!aboutEntry.empty()) {
    systemMenu_.addSeparator();
    systemMenu_.addAction(ToQString(aboutEntry), this, [this] { OnSysCommand(IDM_ABOUTBOX); });
  }
  setWindowIcon(icon_);
  LoadSettings(*this, session_);
  // The last cell can be typed exactly while the checksum is not calculated,
  // whether the box was unticked by a click or by the settings.
  OnCalcChecksum();
  for (int i = 0; i < kCellCount; ++i) WriteInt(IDC_CELL_0 + i, kInitialDigits[static_cast<std::size_t>(i)]);
  SetFocus(IDOK);
}

void CDotsmithDlg::contextMenuEvent(QContextMenuEvent* event) { systemMenu_.exec(event->globalPos()); }

void CDotsmithDlg::OnSysCommand(unsigned commandId) {
  if ((commandId & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDlg about(this);
    about.exec();
  } else if ((commandId & 0xFFF0) == kCloseCommand) {
    close();
  }
}

void CDotsmithDlg::OnCalcChecksum() { Enable(IDC_CELL_15, GetCheck(IDC_CALC_CHECKSUM) == 0); }

void CDotsmithDlg::OnCancel() {
  // The dialog closes even when the settings cannot be written.
  SaveSettings(*this, session_);
  ReleasePlayer(session_);
  QDialog::reject();
}

std::string CDotsmithDlg::ReadText(int id) {
  QWidget* control = controls_.Find(id);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text().toStdString();
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text().toStdString();
  return {};
}

void CDotsmithDlg::WriteText(int id, std::string_view text) {
  QWidget* control = controls_.Find(id);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setText(ToQString(text));
    // A new text is shown from its beginning.
    edit->setCursorPosition(0);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(ToQString(text));
  }
}

int CDotsmithDlg::GetCheck(int id) {
  auto* button = controls_.Get<QAbstractButton>(id);
  return button && button->isChecked() ? 1 : 0;
}

void CDotsmithDlg::SetCheck(int id, int state) {
  auto* button = controls_.Get<QAbstractButton>(id);
  if (!button || !button->isCheckable()) return;
  // Setting a state leaves the other buttons of a group alone, and a radio
  // button may be cleared even when it is the one that is checked.
  const bool exclusive = button->autoExclusive();
  button->setAutoExclusive(false);
  button->setChecked(state != 0);
  button->setAutoExclusive(exclusive);
}

void CDotsmithDlg::Enable(int id, bool enabled) {
  if (QWidget* control = controls_.Find(id)) control->setEnabled(enabled);
}

bool CDotsmithDlg::IsEnabled(int id) {
  QWidget* control = controls_.Find(id);
  return control && control->isEnabled();
}

void CDotsmithDlg::ShowMessage(int stringId, MessageStyle style, std::string_view detail) {
  MessagePresenter::Show(this, {ToQString(kApplicationName), MessageText(stringId, detail), IconOf(style)});
}

bool CDotsmithDlg::Ask(int stringId, std::string_view detail) {
  return MessagePresenter::Ask(this,
                               {ToQString(kApplicationName), MessageText(stringId, detail), QMessageBox::Question});
}

void CDotsmithDlg::SetFocus(int id) {
  if (QWidget* control = controls_.Find(id)) control->setFocus(Qt::OtherFocusReason);
}

std::optional<FileDialogResult> CDotsmithDlg::RunFileDialog(const FileDialogRequest& request) {
  return RunFileDialogQt(this, request);
}

}  // namespace dotsmith
