#include "app/CDotsmithDlg.h"

#include <QContextMenuEvent>

#include "app/CAboutDlg.h"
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

}  // namespace

CDotsmithDlg::CDotsmithDlg(QWidget* parent) : TemplateDialog(MainDialogTemplate(), parent) {
  systemMenu_.setFont(font());
  OnClick(IDOK, [this] { OnCreateImage(*this, session_); });
  OnClick(IDC_CALC_CHECKSUM, [this] { OnCalcChecksum(); });
  OnClick(IDC_SELECT_FILE, [this] { OnSelectFile(*this, session_); });
  OnClick(IDC_MAKE_CSV, [this] { OnMakeCsv(*this, session_); });
  OnClick(IDC_PLAY_AUDIO, [this] { OnPlayAudio(*this, session_); });
  OnClick(IDCANCEL, [this] { OnCancel(); });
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
  setWindowIcon(Icon());
  LoadSettings(*this, session_);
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

}  // namespace dotsmith
