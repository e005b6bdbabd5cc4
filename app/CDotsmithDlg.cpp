#include "app/CDotsmithDlg.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "app/CAboutDlg.h"
#include "app/QtText.h"
#include "code/DotCode.h"
#include "commands/CreateImage.h"
#include "commands/MakeCsv.h"
#include "commands/PlayAudio.h"
#include "commands/ReadImage.h"
#include "commands/ScanReader.h"
#include "commands/SelectFile.h"
#include "commands/Settings.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace dotsmith {
namespace {

// The window command that closes a window.
constexpr unsigned kCloseCommand = 0xF060;

// The one local file a drag carries; empty when it carries none or several.
QString DraggedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().constFirst();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

CDotsmithDlg::CDotsmithDlg(QWidget* parent) : TemplateDialog(MainDialogTemplate(), parent) {
  systemMenu_.setFont(font());
  session_.reader = &ScanCodeReader();
  setAcceptDrops(true);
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
  systemMenu_.addSeparator();
  systemMenu_.addAction(ToQString(LoadString(IDS_READ_IMAGE_MENU)), this, [this] { OnSysCommand(IDM_READ_IMAGE); });
  verifyEntry_ = systemMenu_.addAction(ToQString(LoadString(IDS_VERIFY_AFTER_WRITE_MENU)), this,
                                       [this] { OnSysCommand(IDM_VERIFY_AFTER_WRITE); });
  verifyEntry_->setCheckable(true);
  const std::string_view aboutEntry = LoadString(IDS_ABOUTBOX);
  if (!aboutEntry.empty()) {
    systemMenu_.addSeparator();
    systemMenu_.addAction(ToQString(aboutEntry), this, [this] { OnSysCommand(IDM_ABOUTBOX); });
  }
  setWindowIcon(Icon());
  LoadSettings(*this, session_);
  verifyEntry_->setChecked(session_.verifyAfterWrite);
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
  } else if ((commandId & 0xFFF0) == IDM_READ_IMAGE) {
    OnReadImage(*this, session_);
  } else if ((commandId & 0xFFF0) == IDM_VERIFY_AFTER_WRITE) {
    session_.verifyAfterWrite = !session_.verifyAfterWrite;
    if (verifyEntry_ != nullptr) verifyEntry_->setChecked(session_.verifyAfterWrite);
  }
}

void CDotsmithDlg::dragEnterEvent(QDragEnterEvent* event) {
  if (!DraggedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CDotsmithDlg::dropEvent(QDropEvent* event) {
  const QString file = DraggedFile(event->mimeData());
  if (file.isEmpty()) return;
  event->acceptProposedAction();
  ReadImageIntoDialog(*this, session_, file.toStdString());
}

void CDotsmithDlg::OnCalcChecksum() { Enable(IDC_CELL_15, GetCheck(IDC_CALC_CHECKSUM) == 0); }

void CDotsmithDlg::OnCancel() {
  // The dialog closes even when the settings cannot be written.
  SaveSettings(*this, session_);
  ReleasePlayer(session_);
  QDialog::reject();
}

}  // namespace dotsmith
