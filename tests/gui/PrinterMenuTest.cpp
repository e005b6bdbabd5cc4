/*
 * Drives the printer profile features of the main dialog through its window menu and checks the
 * result in four places: the dialog's fields, the bytes of the settings file, the files in the
 * test folder and the recorded messages. Each test first writes a settings file through Open(),
 * then triggers menu entries or builds a window directly. Windows that run modally are driven from
 * a callback given to RunWithModal, and file dialogs are answered by a function installed
 * beforehand. TakeRecorded() hands over the messages and empties the record, so a check sees just
 * what came since the previous call.
 */
#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "app/CCalibrationDlg.h"
#include "app/CDotsmithDlg.h"
#include "app/CPrintDlg.h"
#include "app/CProfileListDlg.h"
#include "app/FileDialog.h"
#include "app/MessagePresenter.h"
#include "app/QtText.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "tests/gui/GuiTestScope.h"

using namespace dotsmith;
using dotsmith::testing::FocusedControl;
using dotsmith::testing::GuiTestScope;
using dotsmith::testing::MenuEntry;
using dotsmith::testing::ReadFileBytes;
using dotsmith::testing::RunWithModal;
using dotsmith::testing::WriteFileBytes;

namespace {

// Takes DialogServices, so one helper reads both the main dialog and the windows opened from it.
// The QString result lets QCOMPARE print both texts when they differ.
QString Text(DialogServices& dialog, int id) { return ToQString(dialog.ReadText(id)); }

}  // namespace

// Both members are rebuilt for each test function and each data row, so no test sees the settings
// or files of another.
class PrinterMenuTest : public QObject {
  Q_OBJECT

  std::unique_ptr<GuiTestScope> test_;
  // Declared after test_, so it is also destroyed first by default; the dialog's settings path
  // lies in the folder that test_ holds.
  std::unique_ptr<CDotsmithDlg> dialog_;

  std::string SettingsPath() const { return test_->dir / "Dotsmith.ini"; }

  // The settings file is written before the dialog is built and shown, so profiles in it are there
  // whenever the dialog reads them. The path has to be set before show() and before any menu entry
  // is used.
  void Open(const std::string& settings) {
    WriteFileBytes(SettingsPath(), settings);
    dialog_ = std::make_unique<CDotsmithDlg>();
    dialog_->GetSession().config.settingsPath = SettingsPath();
    dialog_->show();
    dialog_->activateWindow();
    // Activation arrives from the window system some time after the request, so this polls rather
    // than checking once. Focus checks need an active window.
    QTRY_VERIFY(dialog_->isActiveWindow());
  }

  // Sends a real mouse press and release instead of calling the handler: a disabled button ignores
  // it, and an enabled one takes the focus as it would for a user.
  void Click(TemplateDialog& window, int id) { QTest::mouseClick(window.Controls().Find(id), Qt::LeftButton); }

  // Clears first because key clicks insert at the cursor and would add to the old text. Going
  // through key events also raises the signals of user editing, which setText() does not.
  void Type(TemplateDialog& window, int id, const QString& text) {
    auto* edit = window.Controls().Get<QLineEdit>(id);
    edit->clear();
    QTest::keyClicks(edit, text);
  }

 private slots:
  void init() { test_ = std::make_unique<GuiTestScope>(); }
  // Runs after a failed test too. The order matters: the dialog goes before the scope whose folder
  // it uses.
  void cleanup() {
    dialog_.reset();
    test_.reset();
  }

  // From the window menu: make the sheet, pick the variant that read, name
  // it, save it; the fields then hold it, and the menu lists it.
  void aUserMakesTheSheetAndSavesTheVariantThatRead() {
    // The comment line and the CRLF endings are there to be found again byte for byte after the
    // profile is saved.
    const std::string settings = "; my printer\r\n[OUTPUT]\r\nRESOULUTION=600\r\n";
    Open(settings);
    const std::string sheet = test_->dir / "sheet.pdf";
    // Only a save request for a PDF gets a path. Anything else is answered like a cancelled
    // dialog, so no sheet would be made and the size check further down would fail.
    SetFileDialogAnswerer([&](const FileDialogRequest& request) -> std::optional<FileDialogResult> {
      if (!request.save || request.defaultExtension != "pdf") return std::nullopt;
      return FileDialogResult{sheet, false};
    });
    QAction* entry = MenuEntry(dialog_->SystemMenu(), QStringLiteral("プリンタ調整..."));
    QVERIFY(entry);
    // A failed QVERIFY inside the callback returns from the callback alone, not from the test. The
    // flag is set on its last line, so checking it afterwards proves that every step was reached.
    bool driven = false;
    QVERIFY(RunWithModal([&] { entry->trigger(); },
                         [&](QWidget* modal) {
                           auto* window = qobject_cast<CCalibrationDlg*>(modal);
                           QVERIFY(window);
                           QCOMPARE(window->windowTitle(), QStringLiteral("プリンタ調整"));
                           QCOMPARE(Text(*window, IDC_CAL_RESOLUTION), QStringLiteral("600"));
                           // Shown, not typed: read-only, never reached by Tab, without a frame.
                           auto* resolution = window->Controls().Get<QLineEdit>(IDC_CAL_RESOLUTION);
                           QVERIFY(resolution->isReadOnly());
                           QVERIFY(!(resolution->focusPolicy() & Qt::TabFocus));
                           QVERIFY(!resolution->hasFrame());
                           // The variant the fields hold now.
                           QCOMPARE(Text(*window, IDC_CAL_VARIANT), QStringLiteral("S2-K2-D2"));
                           // In micrometres at 600 dpi, a pixel being 42.3 of them.
                           QCOMPARE(Text(*window, IDC_CAL_MEASURES), QStringLiteral("85/85/85μm"));
                           // Printing is refused until this window has made a sheet; the same
                           // button is checked again after the click on the make button.
                           QVERIFY(!window->IsEnabled(IDC_CAL_PRINT));
                           Click(*window, IDC_CAL_MAKE_SHEET);
                           QVERIFY(std::filesystem::file_size(sheet) > 0);
                           // Printing opens the print window for the sheet.
                           QVERIFY(window->IsEnabled(IDC_CAL_PRINT));
                           bool printing = false;
                           // A second modal loop inside the first: the print window opens while
                           // the calibration window is still running its own.
                           QVERIFY(RunWithModal([&] { Click(*window, IDC_CAL_PRINT); },
                                                [&](QWidget* print) {
                                                  auto* printWindow = qobject_cast<CPrintDlg*>(print);
                                                  QVERIFY(printWindow);
                                                  QCOMPARE(ToQString(printWindow->ReadText(IDC_PRINT_FILE)),
                                                           QString::fromStdString(sheet));
                                                  printing = true;
                                                }));
                           QVERIFY(printing);
                           // The one message is the report of the finished sheet. Opening and
                           // leaving the print window added none, or the count would be higher.
                           const QList<PresentedMessage> made = MessagePresenter::TakeRecorded();
                           QCOMPARE(made.size(), 1);
                           QCOMPARE(made[0].text, ToQString(LoadString(IDS_OUTPUT_DONE)) + "\n" + ToQString(sheet));
                           QCOMPARE(made[0].over, window);
                           // A variant without its D part is incomplete, so the measures are
                           // emptied instead of keeping those of the last valid text.
                           Type(*window, IDC_CAL_VARIANT, QStringLiteral("S1-K3"));
                           QCOMPARE(Text(*window, IDC_CAL_MEASURES), QString());
                           // Lower case is accepted. One pixel at 600 dpi is 25400 / 600 = 42.3μm,
                           // shown as 42, and three are 127.
                           Type(*window, IDC_CAL_VARIANT, QStringLiteral("s1-k3-d1"));
                           QCOMPARE(Text(*window, IDC_CAL_MEASURES), QStringLiteral("42/127/42μm"));
                           Type(*window, IDC_CAL_PROFILE_NAME, QStringLiteral("Laser & matt"));
                           // A successful save closes the window; the refusal tests below show
                           // that it otherwise stays open.
                           Click(*window, IDC_CAL_SAVE);
                           QVERIFY(!window->isVisible());
                           driven = true;
                         }));
    QVERIFY(driven);
    QCOMPARE(MessagePresenter::TakeRecorded().back().text,
             ToQString(LoadString(IDS_PROFILE_SAVED)) + QStringLiteral("\nLaser & matt"));
    // The sheet prints from the calibration window; the menu's "印刷..." is for images and art pages.
    dialog_->OnPrintLast();
    QCOMPARE(MessagePresenter::TakeRecorded().back().text, ToQString(LoadString(IDS_ERR_PRINT_NOTHING_MADE)));
    QCOMPARE(Text(*dialog_, IDC_RESOLUTION), QStringLiteral("600"));
    // The saved variant s1-k3-d1 is now in the main dialog: dot size 1 checks the 1x1 button and
    // clears 2x2, the key-dot offset is 3 and the information-dot offset 1.
    QCOMPARE(dialog_->GetCheck(IDC_DOT_1X1), 1);
    QCOMPARE(dialog_->GetCheck(IDC_DOT_2X2), 0);
    QCOMPARE(Text(*dialog_, IDC_KEYDOT_OFFSET), QStringLiteral("3"));
    QCOMPARE(Text(*dialog_, IDC_INFODOT_OFFSET), QStringLiteral("1"));
    // Compares the whole file: the new section is appended and every earlier byte, comment line
    // included, is unchanged. The section's keys end in CRLF like the rest.
    QCOMPARE(ToQString(ReadFileBytes(SettingsPath())),
             ToQString(settings + "[PRINTER:Laser & matt]\r\nRESOULUTION=600\r\nDOT_SIZE=1\r\nKEYDOT_OFFSET=3\r\n"
                                  "INFODOT_OFFSET=1\r\n"));
    // Closing saves the fields and keeps the profile where it is.
    QVERIFY(dialog_->close());
    const std::string closed = ReadFileBytes(SettingsPath());
    // The prefix is put together from the text before the resolution key and the value the field
    // now holds, 600, which is also what the file had.
    QVERIFY(closed.starts_with(settings.substr(0, settings.find("RESOULUTION")) + "RESOULUTION=600\r\n"));
    QVERIFY(closed.find("[PRINTER:Laser & matt]\r\nRESOULUTION=600\r\nDOT_SIZE=1\r\nKEYDOT_OFFSET=3\r\n"
                        "INFODOT_OFFSET=1\r\n") != std::string::npos);
    // The profile section holds the same line, so the search starts at [GRID]. Without such a
    // section the inner find gives npos, the outer one finds nothing and the check fails.
    QVERIFY(closed.find("KEYDOT_OFFSET=3\r\n", closed.find("[GRID]")) != std::string::npos);
    // Listed before the list of them all and the About entry, its "&" shown as it is.
    const QList<QAction*> entries = dialog_->SystemMenu().actions();
    // Entries are counted from the end, so those placed before the profiles do not matter. Qt
    // takes a single "&" as a shortcut mark, so the menu text has to double it.
    QCOMPARE(entries[entries.size() - 4]->text(), QStringLiteral("Laser && matt"));
    QCOMPARE(entries[entries.size() - 3]->text(), QStringLiteral("その他..."));
    QVERIFY(entries[entries.size() - 2]->isSeparator());
  }

  void aClickOnAListedProfileAppliesIt() {
    Open(
        "[PRINTER:Ink]\nRESOULUTION=1200\nDOT_SIZE=1\nKEYDOT_OFFSET=7\nINFODOT_OFFSET=4\n"
        "[PRINTER:Junk]\nRESOULUTION=600\nDOT_SIZE=2\nKEYDOT_OFFSET=x\nINFODOT_OFFSET=1\n");
    // Set to a value no profile carries, to show below that applying one leaves fields outside the
    // four printer values alone.
    dialog_->WriteText(IDC_CODE_COUNT, "3");
    QAction* ink = MenuEntry(dialog_->SystemMenu(), QStringLiteral("Ink"));
    QVERIFY(ink);
    ink->trigger();
    QCOMPARE(Text(*dialog_, IDC_RESOLUTION), QStringLiteral("1200"));
    QCOMPARE(dialog_->GetCheck(IDC_DOT_1X1), 1);
    QCOMPARE(Text(*dialog_, IDC_KEYDOT_OFFSET), QStringLiteral("7"));
    QCOMPARE(Text(*dialog_, IDC_INFODOT_OFFSET), QStringLiteral("4"));
    QCOMPARE(Text(*dialog_, IDC_CODE_COUNT), QStringLiteral("3"));
    QVERIFY(MessagePresenter::TakeRecorded().isEmpty());
    // A profile whose values no image could be made with changes nothing.
    MenuEntry(dialog_->SystemMenu(), QStringLiteral("Junk"))->trigger();
    // Junk's resolution of 600 and dot size of 2 are fine by themselves, yet neither is taken
    // over: one bad value stops the whole profile, so the fields still hold Ink's 1200 and 7.
    QCOMPARE(Text(*dialog_, IDC_RESOLUTION), QStringLiteral("1200"));
    QCOMPARE(Text(*dialog_, IDC_KEYDOT_OFFSET), QStringLiteral("7"));
    const QList<PresentedMessage> messages = MessagePresenter::TakeRecorded();
    QCOMPARE(messages.size(), 1);
    // The message names the section, the key and the text that was refused, so the user can find
    // the line in the file.
    QCOMPARE(messages[0].text,
             ToQString(LoadString(IDS_ERR_PROFILE_VALUE)) + QStringLiteral("\n[PRINTER:Junk] KEYDOT_OFFSET=x"));
    QCOMPARE(messages[0].icon, QMessageBox::Critical);
  }

  void theArtEntryWritesTheCodeOverThePicture() {
    Open("[OUTPUT]\nFILE_NO=0\n");
    dialog_->WriteText(IDC_OUTPUT_FOLDER, test_->dir.Path().string());
    const std::string art = test_->dir / "art.png";
    QImage picture(30, 20, QImage::Format_RGB888);
    picture.fill(QColor(200, 100, 50));
    // Qt stores density in dots per metre: 150 / 0.0254 is about 5906.
    picture.setDotsPerMeterX(5906);  // 150 dpi
    picture.setDotsPerMeterY(5906);
    QVERIFY(picture.save(QString::fromStdString(art)));
    // Stays empty if no file dialog is asked for, which the check after the trigger tells apart
    // from a wrong request.
    std::optional<FileDialogRequest> asked;
    SetFileDialogAnswerer([&](const FileDialogRequest& request) -> std::optional<FileDialogResult> {
      asked = request;
      return FileDialogResult{art, false};
    });
    QAction* entry = MenuEntry(dialog_->SystemMenu(), QStringLiteral("アートに重ねて作成..."));
    QVERIFY(entry);
    entry->trigger();
    QVERIFY(asked && !asked->save);
    QCOMPARE(asked->filterDescription, std::string(LoadString(IDS_FILTER_IMAGE)));
    QCOMPARE(asked->filterPattern, std::string("*.png *.jpg *.jpeg *.tif *.tiff"));
    QCOMPARE(asked->defaultExtension, std::string("png"));
    const QList<PresentedMessage> messages = MessagePresenter::TakeRecorded();
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].text.startsWith(ToQString(LoadString(IDS_OUTPUT_DONE)) + "\n"));
    // Named after the code string, as image creation names a PDF image.
    const QString code = Text(*dialog_, IDC_DOT_CODE);
    // Guards the next check, which would otherwise look for a file named just ".pdf".
    QVERIFY(!code.isEmpty());
    QVERIFY(std::filesystem::file_size(test_->dir / (code.toStdString() + ".pdf")) > 0);
    // A cancelled question writes nothing more.
    SetFileDialogAnswerer([](const FileDialogRequest&) { return std::optional<FileDialogResult>(); });
    entry->trigger();
    QVERIFY(MessagePresenter::TakeRecorded().isEmpty());
    // Dotsmith.ini, art.png and the one PDF. Counted after the cancelled run, so a file left by it
    // would show.
    QCOMPARE(test_->dir.Entries().size(), std::size_t{3});
  }

  void theMenuListsTwentyProfilesAndTheRestAreInTheirList() {
    // 300 profiles, each with its own information-dot offset.
    std::string settings;
    // The key-dot offset repeats every twelve profiles, but the information-dot offset is i + 1
    // and so unique. Reading that one field tells which profile was applied: p19 gives 20, p250
    // gives 251.
    for (int i = 0; i < 300; ++i) {
      settings += "[PRINTER:p" + std::to_string(i) +
                  "]\nRESOULUTION=1200\nDOT_SIZE=2\nKEYDOT_OFFSET=" + std::to_string(1 + i % 12) +
                  "\nINFODOT_OFFSET=" + std::to_string(1 + i) + "\n";
    }
    Open(settings);
    // p0 to p19 make twenty entries, so p20 is the first one left out.
    QVERIFY(MenuEntry(dialog_->SystemMenu(), QStringLiteral("p19")));
    QVERIFY(!MenuEntry(dialog_->SystemMenu(), QStringLiteral("p20")));
    // Profile commands are 16 apart because Windows keeps the low four bits of a system command
    // for itself. Index 19 with all four bits set must still pick p19, whose offset is 20.
    dialog_->OnSysCommand(IDM_PRINTER_PROFILE_FIRST + 16 * 19 + 0xF);
    QCOMPARE(Text(*dialog_, IDC_INFODOT_OFFSET), QStringLiteral("20"));
    // A command past the twenty listed does nothing.
    dialog_->OnSysCommand(IDM_PRINTER_PROFILE_FIRST + 16 * 20);
    QCOMPARE(Text(*dialog_, IDC_INFODOT_OFFSET), QStringLiteral("20"));

    // "その他..." lists all 300; one chosen there is applied.
    QAction* more = MenuEntry(dialog_->SystemMenu(), QStringLiteral("その他..."));
    QVERIFY(more);
    bool listed = false;
    QVERIFY(RunWithModal([&] { more->trigger(); },
                         [&](QWidget* modal) {
                           auto* list = qobject_cast<CProfileListDlg*>(modal);
                           QVERIFY(list);
                           auto* names = list->Controls().Get<QListWidget>(IDC_PROFILE_LIST);
                           QCOMPARE(names->count(), 300);
                           // Rows follow the order of the file from 0, so row 250 is p250, well
                           // past what the menu lists.
                           names->setCurrentRow(250);
                           Click(*list, IDC_PROFILE_APPLY);
                           QVERIFY(!list->isVisible());
                           listed = true;
                         }));
    QVERIFY(listed);
    QCOMPARE(Text(*dialog_, IDC_INFODOT_OFFSET), QStringLiteral("251"));
  }

  void theListRenamesAndDeletesProfiles() {
    const std::string settings =
        "[PRINTER:laser]\r\nRESOULUTION=600\r\nDOT_SIZE=1\r\nKEYDOT_OFFSET=3\r\nINFODOT_OFFSET=1\r\n"
        "[PRINTER:inkjet]\r\nRESOULUTION=1200\r\nDOT_SIZE=2\r\nKEYDOT_OFFSET=2\r\nINFODOT_OFFSET=2\r\n";
    Open(settings);
    // Built directly and shown without a modal loop, so the test can drive it line by line. It
    // lives on the stack and is gone before cleanup() destroys the dialog it was built on.
    CProfileListDlg list(*dialog_, dialog_->GetSession().config, dialog_.get());
    list.show();
    auto* names = list.Controls().Get<QListWidget>(IDC_PROFILE_LIST);
    QCOMPARE(names->count(), 2);
    names->setCurrentRow(0);
    // The name of another profile is refused, and the file stays.
    Type(list, IDC_PROFILE_NEW_NAME, "Inkjet");
    Click(list, IDC_PROFILE_RENAME);
    QList<PresentedMessage> messages = MessagePresenter::TakeRecorded();
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].text.startsWith(ToQString(LoadString(IDS_ERR_PROFILE_NAME_TAKEN))));
    QCOMPARE(ReadFileBytes(SettingsPath()), settings);
    // A new name keeps the values and every other byte.
    Type(list, IDC_PROFILE_NEW_NAME, " office ");
    Click(list, IDC_PROFILE_RENAME);
    messages = MessagePresenter::TakeRecorded();
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].text.startsWith(ToQString(LoadString(IDS_PROFILE_RENAMED))));
    std::string renamed = settings;
    // Only the header at the start of the file is swapped in the expected text, so a changed value
    // or line ending anywhere would fail the comparison.
    renamed.replace(0, std::string("[PRINTER:laser]").size(), "[PRINTER:office]");
    QCOMPARE(ReadFileBytes(SettingsPath()), renamed);
    QCOMPARE(names->currentItem()->text(), QStringLiteral("office"));
    // Deleting asks first; no keeps it, yes removes its section alone.
    Click(list, IDC_PROFILE_DELETE);
    // The one message is the question itself. With no reply queued it counts as a no, and no
    // report follows.
    QCOMPARE(MessagePresenter::TakeRecorded().size(), 1);
    QCOMPARE(ReadFileBytes(SettingsPath()), renamed);
    // Must be queued before the click, since the question is answered while the click is being
    // handled. The two messages are then the question and the report.
    MessagePresenter::QueueReply(true);
    Click(list, IDC_PROFILE_DELETE);
    messages = MessagePresenter::TakeRecorded();
    QCOMPARE(messages.size(), 2);
    QVERIFY(messages[0].question);
    // The deleted section came first, so what must remain is the text from the inkjet header to
    // the end.
    QCOMPARE(ReadFileBytes(SettingsPath()), settings.substr(settings.find("[PRINTER:inkjet]")));
    QCOMPARE(names->count(), 1);
    // The window menu lists what is left.
    dialog_->RebuildSystemMenu();
    QVERIFY(!MenuEntry(dialog_->SystemMenu(), QStringLiteral("office")));
    QVERIFY(MenuEntry(dialog_->SystemMenu(), QStringLiteral("inkjet")));
  }

  // A refusal of the main dialog's field is shown over the window that ran
  // the command, and the focus stays there.
  void aWindowsMessagesAndFocusStayInIt() {
    Open("[PRINTER:Junk]\nRESOULUTION=600\nDOT_SIZE=2\nKEYDOT_OFFSET=x\nINFODOT_OFFSET=1\n");
    // Puts a value the main dialog refuses into its fourth cell. Making a sheet reads the main
    // dialog's fields, so the refusal arises there although the command runs in another window.
    dialog_->WriteText(IDC_CELL_0 + 3, "4");
    // focusWidget() remembers the child last focused in this window even while another is active,
    // so comparing it later reveals a focus moved to the refused cell.
    QWidget* const mainFocus = dialog_->focusWidget();
    SetFileDialogAnswerer([&](const FileDialogRequest&) -> std::optional<FileDialogResult> {
      return FileDialogResult{test_->dir / "sheet.pdf", false};
    });
    CCalibrationDlg window(*dialog_, dialog_->GetSession().config, dialog_.get());
    window.show();
    window.activateWindow();
    QTRY_VERIFY(window.isActiveWindow());
    Click(window, IDC_CAL_MAKE_SHEET);
    QList<PresentedMessage> messages = MessagePresenter::TakeRecorded();
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].text.startsWith(ToQString(LoadString(IDS_ERR_DIGIT_RANGE))));
    QCOMPARE(messages[0].over, &window);
    // The click gave the button the focus, and the refusal must leave it there.
    QCOMPARE(FocusedControl(), IDC_CAL_MAKE_SHEET);
    QCOMPARE(dialog_->focusWidget(), mainFocus);
    window.close();

    CProfileListDlg list(*dialog_, dialog_->GetSession().config, dialog_.get());
    list.show();
    // No row is chosen by the test; the command acts on the sole profile, whose key-dot offset is
    // no number.
    Click(list, IDC_PROFILE_APPLY);
    messages = MessagePresenter::TakeRecorded();
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].text.startsWith(ToQString(LoadString(IDS_ERR_PROFILE_VALUE))));
    QCOMPARE(messages[0].over, &list);
    QVERIFY(list.isVisible());
    // The file dialog was ready with a path for sheet.pdf, so its absence shows that the refusal
    // came before anything was written.
    QCOMPARE(test_->dir.Entries(), std::vector<std::string>{"Dotsmith.ini"});
  }

  // Qt Test pairs this with the function of the same name without "_data" and runs that once for
  // each row, with init() and cleanup() around each run.
  void refusalsKeepTheWindowOpenAndTheFileAsItWas_data() {
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("message");
    QTest::addColumn<int>("focus");
    // Lacks the S and D parts. The name "p" is acceptable, so in this and the next three rows the
    // variant alone is at fault.
    QTest::newRow("no variant name") << "K2"
                                     << "p" << IDS_ERR_CALIBRATION_VARIANT << IDC_CAL_VARIANT;
    QTest::newRow("dot size 3") << "S3-K2-D2"
                                << "p" << IDS_ERR_CALIBRATION_VARIANT << IDC_CAL_VARIANT;
    // At 500 dpi the sheet's key-dot offsets end at 5 and its
    // information-dot offsets at 3.
    QTest::newRow("key dot beyond the sheet") << "S1-K6-D1"
                                              << "p" << IDS_ERR_CALIBRATION_VARIANT << IDC_CAL_VARIANT;
    // K5 is the last key-dot offset on the sheet and passes; D4 is one past the last
    // information-dot offset.
    QTest::newRow("info dot beyond the sheet") << "S1-K5-D4"
                                               << "p" << IDS_ERR_CALIBRATION_VARIANT << IDC_CAL_VARIANT;
    // Both offsets sit exactly on their limits and are accepted, so the refusal is for the name: a
    // single blank counts as none.
    QTest::newRow("no name") << "S1-K5-D3"
                             << " " << IDS_ERR_PROFILE_NAME << IDC_CAL_PROFILE_NAME;
  }
  void refusalsKeepTheWindowOpenAndTheFileAsItWas() {
    QFETCH(QString, variant);
    QFETCH(QString, name);
    // Names no resolution, so the limits used in the rows rest on the value the dialog starts
    // with.
    const std::string settings = "[GRID]\nDOT_SIZE=1\n";
    Open(settings);
    CCalibrationDlg window(*dialog_, dialog_->GetSession().config, dialog_.get());
    window.show();
    window.activateWindow();
    QTRY_VERIFY(window.isActiveWindow());
    Type(window, IDC_CAL_VARIANT, variant);
    Type(window, IDC_CAL_PROFILE_NAME, name);
    Click(window, IDC_CAL_SAVE);
    const QList<PresentedMessage> messages = MessagePresenter::TakeRecorded();
    QCOMPARE(messages.size(), 1);
    QFETCH(int, message);
    QVERIFY(messages[0].text.startsWith(ToQString(LoadString(message))));
    // Compares with the "focus" column of the current row. The click had put the focus on the save
    // button, so the refusal must have moved it to the field at fault.
    QTEST(FocusedControl(), "focus");
    QVERIFY(window.isVisible());
    QCOMPARE(ReadFileBytes(SettingsPath()), settings);
    // The dot size is still the one from the file, so the refused variant did not reach the main
    // dialog.
    QCOMPARE(dialog_->GetCheck(IDC_DOT_1X1), 1);
    // A cancelled file dialog makes no sheet and says nothing.
    SetFileDialogAnswerer([](const FileDialogRequest&) { return std::optional<FileDialogResult>(); });
    Click(window, IDC_CAL_MAKE_SHEET);
    QVERIFY(MessagePresenter::TakeRecorded().isEmpty());
    QCOMPARE(test_->dir.Entries(), std::vector<std::string>{"Dotsmith.ini"});
  }
};

// Supplies main() with a QApplication and runs the private slots. The moc output is included after
// it because a class with Q_OBJECT defined in a .cpp file needs its generated code compiled where
// the full class is visible.
QTEST_MAIN(PrinterMenuTest)
#include "PrinterMenuTest.moc"
