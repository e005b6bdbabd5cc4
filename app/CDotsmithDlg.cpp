/*
 * Drives the main dialog: buttons, window menu, drag and drop, and the close path. The dialog
 * passes itself to the commands as their DialogServices, together with the session that holds the
 * settings and the reader. Window-menu entries carry command numbers that all end in OnSysCommand,
 * which opens the other windows or changes the session. The first show loads the settings before
 * the menu is built, because the menu's check marks and profiles come from them. Files made are
 * noted through Report, which is how OnPrintLast knows what to print.
 */
#include "app/CDotsmithDlg.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "app/CAboutDlg.h"
#include "app/CCalibrationDlg.h"
#include "app/CPrintDlg.h"
#include "app/CProfileListDlg.h"
#include "app/FileDialog.h"
#include "app/QtText.h"
#include "code/DotCode.h"
#include "commands/ArtPage.h"
#include "commands/CreateImage.h"
#include "commands/MakeCsv.h"
#include "commands/PlayAudio.h"
#include "commands/PrinterProfiles.h"
#include "commands/ReadImage.h"
#include "commands/ScanReader.h"
#include "commands/SelectFile.h"
#include "commands/Settings.h"
#include "commands/SyncSoundRoot.h"
#include "platform/RemovableDrives.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace dotsmith {
namespace {

// The window command that closes a window.
constexpr unsigned kCloseCommand = 0xF060;

// The window menu lists this many printer profiles; the list shows them all.
constexpr std::size_t kMenuProfiles = 20;
// Profile commands lie 16 apart, so a range holds (last - first) / 16 + 1 of them; twenty need a
// span of at least 19 * 16 = 304.
static_assert(kMenuProfiles <= (IDM_PRINTER_PROFILE_LAST - IDM_PRINTER_PROFILE_FIRST) / 16 + 1);

// The window command that chooses image format `index` of the format table.
constexpr unsigned FormatCommand(unsigned index) { return IDM_FORMAT_BMP + 0x10 * index; }

// The one local file a drag carries; empty when it carries none or several.
QString DraggedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().constFirst();
  // A single URL that is not a local file gives an empty string too, so such a drag is refused
  // like the others.
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

CDotsmithDlg::CDotsmithDlg(QWidget* parent) : TemplateDialog(MainDialogTemplate(), parent) {
  systemMenu_.setFont(font());
  session_.services.reader = &ScanCodeReader();
  setAcceptDrops(true);
  // The commands that write files or read images may take long: they run off
  // the user-interface thread, behind the progress window.
  OnClick(IDOK, [this] { RunCommand([this] { OnCreateImage(*this, session_); }); });
  // Only switches a control, so it runs directly, without RunCommand.
  OnClick(IDC_CALC_CHECKSUM, [this] { OnCalcChecksum(); });
  OnClick(IDC_SELECT_FILE, [this] { RunCommand([this] { OnSelectFile(*this, session_); }); });
  OnClick(IDC_MAKE_CSV, [this] { RunCommand([this] { OnMakeCsv(*this, session_); }); });
  OnClick(IDC_PLAY_AUDIO, [this] { OnPlayAudio(*this, session_); });
  OnClick(IDCANCEL, [this] { OnCancel(); });
  OnClick(IDC_OUTPUT_BROWSE, [this] { BrowseFolder(*this, IDC_OUTPUT_FOLDER); });
  for (const ControlTemplate& control : MainDialogTemplate().controls) {
    // A line edit answers the context-menu event itself, so contextMenuEvent would not see it; the
    // filter lets this dialog add the window menu there.
    if (control.kind == ControlKind::kEdit) Controls().Find(control.id)->installEventFilter(this);
  }
}

void CDotsmithDlg::showEvent(QShowEvent* event) {
  // Show events come again whenever the dialog is shown after being hidden; without the flag each
  // would reload the settings and reset the digits. It is set before the call, so a show event
  // raised during the setup cannot start it twice.
  if (!initialized_) {
    initialized_ = true;
    OnInitDialog();
  }
  QDialog::showEvent(event);
}

void CDotsmithDlg::OnInitDialog() {
  setWindowIcon(Icon());
  if (LoadSettings(*this, session_.config) == ProfileLoad::kUnreadable) {
    // Said once the dialog is up, over it; the file is never written then.
    QTimer::singleShot(0, this, [this] {
      ShowMessage(IDS_ERR_SETTINGS_UNREADABLE, MessageStyle::kWarning, session_.config.settingsPath);
    });
  }
  // Must follow LoadSettings: the check marks, the image format and the profile file path are read
  // from the session's configuration.
  RebuildSystemMenu();
  // The last cell can be typed exactly while the checksum is not calculated,
  // whether the box was unticked by a click or by the settings.
  OnCalcChecksum();
  // Relies on the cells' control numbers being consecutive, from IDC_CELL_0 on.
  for (int i = 0; i < kCellCount; ++i) WriteInt(IDC_CELL_0 + i, kInitialDigits[static_cast<std::size_t>(i)]);
  SetFocus(IDOK);
}

void CDotsmithDlg::RebuildSystemMenu() {
  systemMenu_.clear();
  // clear() deletes the menu's actions but not the group, which is only a child object of the
  // menu; without this each rebuild would leave one more behind. The pointers in formatEntries_
  // are stale from here and are dropped next.
  delete formatGroup_;
  formatEntries_.clear();
  systemMenu_.addAction(ToQString(LoadString(IDS_CLOSE_MENU)), this, [this] { OnSysCommand(kCloseCommand); });
  // Reading images back: into the fields, and after each image written.
  systemMenu_.addSeparator();
  systemMenu_.addAction(ToQString(LoadString(IDS_READ_IMAGE_MENU)), this, [this] { OnSysCommand(IDM_READ_IMAGE); });
  verifyEntry_ = systemMenu_.addAction(ToQString(LoadString(IDS_VERIFY_AFTER_WRITE_MENU)), this,
                                       [this] { OnSysCommand(IDM_VERIFY_AFTER_WRITE); });
  verifyEntry_->setCheckable(true);
  verifyEntry_->setChecked(session_.config.verifyAfterWrite);
  // One radio entry per image file format, in the order of the format table.
  systemMenu_.addSeparator();
  // An action group is exclusive by default, which makes the checkable entries added to it behave
  // as radio entries.
  formatGroup_ = new QActionGroup(&systemMenu_);
  for (std::size_t i = 0; i < ImageFormats().size(); ++i) {
    const auto index = static_cast<unsigned>(i);
    // The text numbers and the commands both follow the format table: the entry at index 2 takes
    // text IDS_FORMAT_BMP + 2 and sends IDM_FORMAT_BMP + 0x20. A new format needs its text at the
    // matching place.
    QAction* entry = systemMenu_.addAction(ToQString(LoadString(IDS_FORMAT_BMP + static_cast<int>(index))), this,
                                           [this, index] { OnSysCommand(FormatCommand(index)); });
    entry->setCheckable(true);
    formatGroup_->addAction(entry);
    formatEntries_.push_back(entry);
  }
  ShowImageFormat();
  systemMenu_.addSeparator();
  systemMenu_.addAction(ToQString(LoadString(IDS_SHEET_MENU)), this, [this] { OnSysCommand(IDM_SHEET); });
  systemMenu_.addAction(ToQString(LoadString(IDS_ART_PAGE)), this, [this] { OnSysCommand(IDM_ART_PAGE); });
  systemMenu_.addAction(ToQString(LoadString(IDS_PRINT_MENU)), this, [this] { OnSysCommand(IDM_PRINT_LAST); });
  systemMenu_.addAction(ToQString(LoadString(IDS_PRINTER_ADJUST)), this, [this] { OnSysCommand(IDM_PRINTER_ADJUST); });
  systemMenu_.addAction(ToQString(LoadString(IDS_IMPORT_MENU)), this, [this] { OnSysCommand(IDM_IMPORT); });
  systemMenu_.addAction(ToQString(LoadString(IDS_SYNC_MENU)), this, [this] { OnSysCommand(IDM_SYNC); });
  // The saved printer profiles, the first twenty of them; the list behind
  // "その他..." holds them all, to apply, rename or delete.
  IniProfile settings;
  // With no settings path the profile object stays as constructed, with nothing loaded from a
  // file.
  if (!session_.config.settingsPath.empty()) settings.Load(session_.config.settingsPath);
  profileNames_ = PrinterProfileNames(settings);
  const bool anyProfile = !profileNames_.empty();
  if (profileNames_.size() > kMenuProfiles) profileNames_.resize(kMenuProfiles);
  for (std::size_t i = 0; i < profileNames_.size(); ++i) {
    // Steps of 16 keep the low four bits free, which OnSysCommand clears. The third profile (i =
    // 2) gets first + 32, and 32 / 16 leads back to index 2.
    const auto command = static_cast<unsigned>(IDM_PRINTER_PROFILE_FIRST) + 16 * static_cast<unsigned>(i);
    // An "&" of the name is shown, not taken for a mnemonic.
    const QString entry = ToQString(profileNames_[i]).replace(QLatin1Char('&'), QStringLiteral("&&"));
    systemMenu_.addAction(entry, this, [this, command] { OnSysCommand(command); });
  }
  // Offered even when every profile fits in the menu, since renaming and deleting are done in the
  // list.
  if (anyProfile) {
    systemMenu_.addAction(ToQString(LoadString(IDS_PROFILES_MORE)), this, [this] { OnSysCommand(IDM_PROFILE_LIST); });
  }
  const std::string_view aboutEntry = LoadString(IDS_ABOUTBOX);
  if (!aboutEntry.empty()) {
    systemMenu_.addSeparator();
    systemMenu_.addAction(ToQString(aboutEntry), this, [this] { OnSysCommand(IDM_ABOUTBOX); });
  }
}

void CDotsmithDlg::contextMenuEvent(QContextMenuEvent* event) {
  // Profiles saved since the last time are listed too.
  RebuildSystemMenu();
  systemMenu_.exec(event->globalPos());
}

bool CDotsmithDlg::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (edit == nullptr || event->type() != QEvent::ContextMenu) return TemplateDialog::eventFilter(watched, event);
  // Rebuilt before its actions are borrowed, as a rebuild deletes the old ones.
  RebuildSystemMenu();
  // The caller owns the standard menu, so it is deleted on return. The window menu's actions are
  // only shared with it and stay with systemMenu_.
  const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
  menu->addSeparator();
  menu->addActions(systemMenu_.actions());
  menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
  // Handled here, so the field does not open its own menu as well.
  return true;
}

void CDotsmithDlg::OnSysCommand(unsigned commandId) {
  // Clears the low four bits, so 0xF063 counts as 0xF060, the close command.
  const unsigned command = commandId & 0xFFF0;
  if (command == IDM_ABOUTBOX) {
    CAboutDlg about(this);
    about.exec();
  } else if (command == IDM_SHEET) {
    // Made on first use and then kept, so later commands bring the same window forward. It is
    // shown without exec(), so this call returns while it is open.
    if (!sheet_) sheet_ = std::make_unique<CSheetDlg>(*this, session_, this);
    sheet_->show();
    sheet_->raise();
    sheet_->activateWindow();
  } else if (command == IDM_ART_PAGE) {
    OnArtPage();
  } else if (command == IDM_PRINT_LAST) {
    OnPrintLast();
  } else if (command == IDM_IMPORT) {
    if (!import_) {
      import_ = std::make_unique<CImportDlg>(
          session_.config,
          [this](const std::string& audioFolder) {
            // Opens the sheet window first, because sheet_ is null until that command has run
            // once.
            OnSysCommand(IDM_SHEET);
            sheet_->SetCheck(IDC_SHEET_FROM_FOLDER, 1);
            sheet_->SetCheck(IDC_SHEET_FROM_CODES, 0);
            sheet_->WriteText(IDC_SHEET_AUDIO_FOLDER, audioFolder);
          },
          this);
    }
    import_->show();
    import_->raise();
    import_->activateWindow();
  } else if (command == IDM_SYNC) {
    OnSyncToPen();
  } else if (command == IDM_PRINTER_ADJUST) {
    CCalibrationDlg calibration(*this, session_.config, this);
    calibration.exec();
    // A profile saved in that window is listed at once, and profileNames_ is renewed together with
    // the commands that index it.
    RebuildSystemMenu();
  } else if (command >= IDM_PRINTER_PROFILE_FIRST && command <= IDM_PRINTER_PROFILE_LAST) {
    const std::size_t index = (command - IDM_PRINTER_PROFILE_FIRST) / 16;
    // The command range can be wider than the list: with three profiles, first + 48 gives index 3
    // and is ignored.
    if (index < profileNames_.size()) ApplyPrinterProfile(*this, session_.config, profileNames_[index]);
  } else if (command == IDM_PROFILE_LIST) {
    CProfileListDlg list(*this, session_.config, this);
    list.exec();
    RebuildSystemMenu();
  } else if (command == kCloseCommand) {
    // QDialog answers a close by calling reject(), which here leads to OnCancel, so the settings
    // are saved this way too.
    close();
  } else if (command == IDM_READ_IMAGE) {
    RunCommand([this] { OnReadImage(*this, session_); });
  } else if (command == IDM_VERIFY_AFTER_WRITE) {
    session_.config.verifyAfterWrite = !session_.config.verifyAfterWrite;
    // A clicked entry has already toggled itself; setting it from the session keeps both equal
    // when the command comes from elsewhere.
    if (verifyEntry_ != nullptr) verifyEntry_->setChecked(session_.config.verifyAfterWrite);
  } else if (command >= FormatCommand(0) && command < FormatCommand(static_cast<unsigned>(ImageFormats().size()))) {
    // Undoes FormatCommand: an offset of 0x20 gives index 2. The session keeps a pointer into the
    // table, not a copy.
    session_.config.imageFormat = &ImageFormats()[(command - FormatCommand(0)) / 0x10];
    ShowImageFormat();
  }
}

void CDotsmithDlg::ShowImageFormat() {
  for (std::size_t i = 0; i < formatEntries_.size(); ++i) {
    // Compares addresses, so an entry is checked only if the session points into the format table
    // itself.
    formatEntries_[i]->setChecked(&ImageFormats()[i] == session_.config.imageFormat);
  }
}

void CDotsmithDlg::OnSyncToPen() {
  // The pen's drive is the first removable drive mounted.
  const std::vector<RemovableDrive> drives = ListRemovableDrives();
  if (drives.empty()) {
    ShowMessage(IDS_ERR_NO_PEN, MessageStyle::kError);
    return;
  }
  // The counts go below the success message, where the window shows them.
  class CountsBelowSuccess : public DialogServices {
   public:
    // Passes each call on to the wrapped dialog, except that Report collects the counts and
    // ShowMessage puts them into a success message.
    explicit CountsBelowSuccess(DialogServices& dialog) : dialog_(dialog) {}
    std::string ReadText(int id) override { return dialog_.ReadText(id); }
    void WriteText(int id, std::string_view text) override { dialog_.WriteText(id, text); }
    int GetCheck(int id) override { return dialog_.GetCheck(id); }
    void SetCheck(int id, int state) override { dialog_.SetCheck(id, state); }
    void Enable(int id, bool enabled) override { dialog_.Enable(id, enabled); }
    bool IsEnabled(int id) override { return dialog_.IsEnabled(id); }
    void ShowMessage(int stringId, MessageStyle style, std::string_view detail) override {
      // Replaces the command's own detail on success; other messages keep theirs. Only counts
      // reported before the message can appear.
      dialog_.ShowMessage(stringId, style, style == MessageStyle::kSuccess ? std::string_view(counts_) : detail);
    }
    bool Ask(int stringId, std::string_view detail) override { return dialog_.Ask(stringId, detail); }
    void SetFocus(int id) override { dialog_.SetFocus(id); }
    std::optional<FileDialogResult> RunFileDialog(const FileDialogRequest& request) override {
      return dialog_.RunFileDialog(request);
    }
    void Report(ReportItem item, std::string_view value) override {
      static constexpr std::pair<ReportItem, const char*> kNames[] = {{ReportItem::kCopied, "copied"},
                                                                      {ReportItem::kUnchanged, "unchanged"},
                                                                      {ReportItem::kDeleted, "deleted"},
                                                                      {ReportItem::kBytes, "bytes"}};
      for (const auto& [known, name] : kNames) {
        // Builds one line per item, without a leading line break: 3 copied and 1 deleted give
        // "copied: 3", then "deleted: 1". Items not in the table are dropped, and none reach the
        // main dialog's Report.
        if (known == item) counts_ += std::string(counts_.empty() ? "" : "\n") + name + ": " + std::string(value);
      }
    }

   private:
    DialogServices& dialog_;
    std::string counts_;
  };
  CountsBelowSuccess dialog(*this);
  SyncSoundRoot(dialog, {session_.config.soundRoot, drives.front().mountPoint, false, false});
}

void CDotsmithDlg::OnArtPage() {
  const std::optional<FileDialogResult> art = RunFileDialog(ArtFileRequest());
  // A cancelled file dialog gives no value, and then no command is started.
  if (art) RunCommand([&] { OnCreateArtPage(*this, session_, art->path); });
}

void CDotsmithDlg::Report(ReportItem item, std::string_view value) {
  // Copies the text, as a view need not outlive the call. Each new output replaces the one before;
  // other items are ignored.
  if (item == ReportItem::kOutputPath) lastOutput_ = value;
}

void CDotsmithDlg::OnPrintLast() {
  if (lastOutput_.empty()) {
    ShowMessage(IDS_ERR_PRINT_NOTHING_MADE, MessageStyle::kOk);
    return;
  }
  CPrintDlg print(lastOutput_, this);
  print.exec();
}

void CDotsmithDlg::dragEnterEvent(QDragEnterEvent* event) {
  // Qt delivers a drop only to a widget that accepted the drag, so refusing here also prevents
  // dropEvent.
  if (!DraggedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CDotsmithDlg::dropEvent(QDropEvent* event) {
  const QString file = DraggedFile(event->mimeData());
  if (file.isEmpty()) return;
  event->acceptProposedAction();
  RunCommand([&] { ReadImageIntoDialog(*this, session_, file.toStdString()); });
}

// A state of 0 enables the last cell; a ticked box disables it.
void CDotsmithDlg::OnCalcChecksum() { Enable(IDC_CELL_15, GetCheck(IDC_CALC_CHECKSUM) == 0); }

void CDotsmithDlg::OnCancel() {
  // The dialog closes even when the settings cannot be written, once the
  // user has been told.
  SaveSettingsOnClose(*this, session_.config);
  ReleasePlayer(session_);
  // Calls the base class by name, since this class's reject() would call OnCancel again without
  // end.
  QDialog::reject();
}

}  // namespace dotsmith
