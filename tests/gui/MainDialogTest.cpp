/*
 * Works the main dialog with mouse clicks, keys and menu entries, and checks its controls, the
 * files it writes and the messages it gives. Every test calls Open, which builds the dialog over a
 * settings file in the test's own folder; calling it again in the same test stands for the next
 * start of the program. Messages are recorded and file dialogs answered by a function, so nothing
 * waits for a user. TakeRecorded also empties the record, so each call gives only what came since
 * the last one.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRawFont>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/CAboutDlg.h"
#include "app/CCalibrationDlg.h"
#include "app/CDotsmithDlg.h"
#include "app/FileDialog.h"
#include "app/MessagePresenter.h"
#include "app/QtText.h"
#include "code/DotCode.h"
#include "res/DialogTemplates.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "res/Version.h"
#include "tests/commands/FakeDialog.h"
#include "tests/gui/GuiTestScope.h"

using namespace dotsmith;
using dotsmith::testing::FocusedControl;
using dotsmith::testing::GuiTestScope;
using dotsmith::testing::ReadFileBytes;
using dotsmith::testing::RunWithModal;
using dotsmith::testing::WriteFileBytes;

class MainDialogTest : public QObject {
  Q_OBJECT

  std::unique_ptr<GuiTestScope> test_;
  // Held by pointer so that Open can replace the dialog within a test. Pointers to controls or
  // menu entries taken before that are then invalid.
  std::unique_ptr<CDotsmithDlg> dialog_;

  std::string SettingsPath() const { return test_->dir / "Dotsmith.ini"; }

  // A fresh dialog over the settings file of the test's folder, holding
  // `settings` (no file when empty), shown and active.
  void Open(const std::string& settings = {}) {
    // Empty `settings` leaves a file that is already there, so a second Open reads what the first
    // dialog saved.
    if (!settings.empty()) WriteFileBytes(SettingsPath(), settings);
    dialog_ = std::make_unique<CDotsmithDlg>();
    // Has to come before show(): the constructor is not given the path, and the settings are read
    // from it afterwards.
    dialog_->GetSession().config.settingsPath = SettingsPath();
    dialog_->show();
    dialog_->activateWindow();
    // Focus and key events need an active window, and the window system may take a moment to
    // activate it.
    QTRY_VERIFY(dialog_->isActiveWindow());
  }

  // Looks a control up by its number in the template; the tests use the result without a null
  // test, so the number must exist.
  QWidget* Control(int id) const { return dialog_->Controls().Find(id); }
  template <typename T>
  T* Get(int id) const {
    return dialog_->Controls().Get<T>(id);
  }

 private slots:
  void init() { test_ = std::make_unique<GuiTestScope>(); }
  void cleanup() {
    // The dialog goes before the folder its settings path points into.
    dialog_.reset();
    test_.reset();
  }

  void firstStartShowsTheDefaults() {
    Open();
    // What a first start shows, as the command tests' table has it.
    dotsmith::testing::FakeDialog expected;
    // Walks the template rather than a fixed list, so a control added there is compared with
    // FakeDialog as well.
    for (const ControlTemplate& control : MainDialogTemplate().controls) {
      // Controls without a number cannot be looked up.
      if (control.id == kNoControlId) continue;
      if (control.kind == ControlKind::kEdit)
        QCOMPARE(ToQString(dialog_->ReadText(control.id)), ToQString(expected.ReadText(control.id)));
      QCOMPARE(dialog_->GetCheck(control.id), expected.GetCheck(control.id));
      QCOMPARE(dialog_->IsEnabled(control.id), expected.IsEnabled(control.id));
    }
    // Written out as literals, since a wrong default that FakeDialog shares would pass the
    // comparison above.
    QCOMPARE(ToQString(dialog_->ReadText(IDC_RESOLUTION)), QStringLiteral("500"));
    QVERIFY(Get<QAbstractButton>(IDC_DOT_2X2)->isChecked());
    QVERIFY(!Control(IDC_CELL_15)->isEnabled());
    QVERIFY(!Control(IDC_PLAY_AUDIO)->isEnabled());
    for (int id : {IDC_DOT_CODE, IDC_BLE_CODE, IDC_AUDIO_FILE}) QVERIFY(Get<QLineEdit>(id)->isReadOnly());
    QCOMPARE(FocusedControl(), IDOK);
    QCOMPARE(dialog_->windowTitle(), QStringLiteral("Kelpo用ドットコード作成プログラム"));
    // Loading creates nothing.
    QVERIFY(test_->dir.Entries().empty());
  }

  // Only sizes 1 and 2 have a radio button; with 3 or 0 both must stay clear, rather than fall
  // back to the default 2X2.
  void dotSizeSelectsItsRadioButton_data() {
    QTest::addColumn<QString>("dotSize");
    QTest::addColumn<bool>("oneByOne");
    QTest::addColumn<bool>("twoByTwo");
    QTest::newRow("1") << "1" << true << false;
    QTest::newRow("2") << "2" << false << true;
    QTest::newRow("3") << "3" << false << false;
    QTest::newRow("0") << "0" << false << false;
  }
  void dotSizeSelectsItsRadioButton() {
    QFETCH(QString, dotSize);
    Open("[GRID]\nDOT_SIZE=" + dotSize.toStdString() + "\n");
    QTEST(Get<QAbstractButton>(IDC_DOT_1X1)->isChecked(), "oneByOne");
    QTEST(Get<QAbstractButton>(IDC_DOT_2X2)->isChecked(), "twoByTwo");
  }

  void enterInAnyEditCreatesTheImageAndKeepsTheDialogOpen() {
    Open();
    dialog_->WriteText(IDC_OUTPUT_FOLDER, test_->dir.Path().string());
    // DS106 is the name that the default digits lead to.
    const QString image = QString::fromStdString(test_->dir / "DS106.bmp");
    int created = 0;
    for (const ControlTemplate& control : MainDialogTemplate().controls) {
      // A disabled edit, such as the checksum cell at first start, cannot take the focus and is
      // left out.
      if (control.kind != ControlKind::kEdit || !Control(control.id)->isEnabled()) continue;
      // Removed before each key press, so that finding the image again proves that this press made
      // it.
      QFile::remove(image);
      Control(control.id)->setFocus();
      QTRY_COMPARE(FocusedControl(), control.id);
      QTest::keyClick(Control(control.id), Qt::Key_Return);
      ++created;
      QVERIFY2(QFileInfo::exists(image), qPrintable(QString::number(control.id)));
      // Return must not close the window, as accepting a QDialog would.
      QVERIFY(dialog_->isVisible());
    }
    const QList<PresentedMessage> messages = MessagePresenter::TakeRecorded();
    // One message for each press: a double run or a silent one would change the count.
    QCOMPARE(messages.size(), created);
    QCOMPARE(messages.front().text, ToQString(LoadString(IDS_OUTPUT_DONE)));
    QCOMPARE(messages.front().caption, QStringLiteral("Dotsmith"));
    QCOMPARE(messages.front().icon, QMessageBox::Information);
    // Builds the expected code from the initial digits, with no dialog involved, to compare with
    // what the dialog shows.
    const CellValues values = BuildCellValues(kInitialDigits, kInitialDigits[kChecksumCell]);
    QCOMPARE(ToQString(dialog_->ReadText(IDC_DOT_CODE)), ToQString(FormatCodeString(values)));
  }

  void playButtonIsEnabledOnceAnImageIsMadeAndStaysEnabled() {
    Open();
    dialog_->WriteText(IDC_OUTPUT_FOLDER, test_->dir.Path().string());
    QVERIFY(!Control(IDC_PLAY_AUDIO)->isEnabled());
    QTest::mouseClick(Control(IDOK), Qt::LeftButton);
    QVERIFY(Control(IDC_PLAY_AUDIO)->isEnabled());
    // Making an image also fills in the audio file that the play button would use.
    QVERIFY(!ToQString(dialog_->ReadText(IDC_AUDIO_FILE)).isEmpty());
    // A refused run leaves it enabled.
    dialog_->WriteText(IDC_KEYDOT_OFFSET, "9");
    QTest::mouseClick(Control(IDOK), Qt::LeftButton);
    // The record still holds the success message of the first click, so the refusal is the last
    // entry.
    QCOMPARE(MessagePresenter::TakeRecorded().back().text,
             ToQString(LoadString(IDS_ERR_KEYDOT_RANGE)) + QStringLiteral("\n指定できる範囲: 1～5"));
    // A refused value gets the focus, so that the user can correct it at once.
    QCOMPARE(FocusedControl(), IDC_KEYDOT_OFFSET);
    QVERIFY(Control(IDC_PLAY_AUDIO)->isEnabled());
  }

  // Each row is one way to leave the dialog; all must save the same settings and end with the same
  // result.
  void closePathSavesTheSettingsAndEndsTheDialog_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("close button") << "button";
    QTest::newRow("Esc") << "escape";
    QTest::newRow("close box") << "close";
    QTest::newRow("window menu") << "menu";
  }
  void closePathSavesTheSettingsAndEndsTheDialog() {
    QFETCH(QString, way);
    Open();
    // Changes an edit, a radio button and a check box, each away from its default, so that the
    // second Open can tell saved values from defaults.
    dialog_->WriteText(IDC_RESOLUTION, "600");
    QTest::mouseClick(Control(IDC_DOT_1X1), Qt::LeftButton);
    QTest::mouseClick(Control(IDC_DRAW_FRAME), Qt::LeftButton);
    if (way == "button") {
      QTest::mouseClick(Control(IDCANCEL), Qt::LeftButton);
    } else if (way == "escape") {
      // Escape is sent to an edit, to show that a field with the focus does not keep the key to
      // itself.
      Control(IDC_CODE_COUNT)->setFocus();
      QTest::keyClick(Control(IDC_CODE_COUNT), Qt::Key_Escape);
    } else if (way == "close") {
      QVERIFY(dialog_->close());
    } else {
      const QList<QAction*> entries = dialog_->SystemMenu().actions();
      const auto close = std::find_if(entries.begin(), entries.end(),
                                      [](QAction* entry) { return entry->text() == QStringLiteral("閉じる(&C)"); });
      // Without this, a missing entry would mean dereferencing the end iterator.
      QVERIFY(close != entries.end());
      (*close)->trigger();
    }
    QVERIFY(!dialog_->isVisible());
    // Even the button and the menu entry end the dialog as rejected; saving does not depend on an
    // accepted result.
    QCOMPARE(dialog_->result(), int(QDialog::Rejected));
    const QString saved = ToQString(ReadFileBytes(SettingsPath()));
    // One "=" for each saved setting, so this number has to follow when a setting is added or
    // removed.
    QCOMPARE(saved.count(QLatin1Char('=')), 13);
    QVERIFY(saved.contains(QStringLiteral("RESOULUTION=600")));
    QVERIFY(saved.contains(QStringLiteral("VERIFY_AFTER_WRITE=0")));

    // The next start shows what was saved.
    Open();
    // The default is 500, so 600 can only come from the file.
    QCOMPARE(ToQString(dialog_->ReadText(IDC_RESOLUTION)), QStringLiteral("600"));
    QVERIFY(Get<QAbstractButton>(IDC_DOT_1X1)->isChecked());
    QVERIFY(!Get<QAbstractButton>(IDC_DOT_2X2)->isChecked());
    QVERIFY(!Get<QAbstractButton>(IDC_DRAW_FRAME)->isChecked());
  }

  void aFailedSaveIsShownThenTheDialogCloses() {
    Open();
    // A folder where the settings file should be.
    std::filesystem::create_directory(SettingsPath());
    QTest::mouseClick(Control(IDCANCEL), Qt::LeftButton);
    // The dialog closes although the save failed; the user is told but not held back.
    QVERIFY(!dialog_->isVisible());
    const QList<PresentedMessage> messages = MessagePresenter::TakeRecorded();
    QCOMPARE(messages.size(), 1);
    // The first line is the general text; the lines after it carry the detail, including the path.
    QVERIFY(messages[0].text.startsWith(ToQString(LoadString(IDS_ERR_SETTINGS_NOT_SAVED)) + QLatin1Char('\n')));
    QVERIFY(messages[0].text.contains(ToQString(SettingsPath())));
    QCOMPARE(messages[0].icon, QMessageBox::Critical);
    QVERIFY(std::filesystem::is_directory(SettingsPath()));
  }

  void checksumBoxEnablesTheLastCellWhileUnchecked() {
    Open();
    auto* box = Get<QCheckBox>(IDC_CALC_CHECKSUM);
    const QString digit = Get<QLineEdit>(IDC_CELL_15)->text();
    QVERIFY(box->isChecked());
    // The box starts ticked, so the first click unticks it and enables the cell, the second
    // disables it, the third enables it again.
    for (bool enabled : {true, false, true}) {
      QTest::mouseClick(box, Qt::LeftButton);
      QCOMPARE(box->isChecked(), !enabled);
      QCOMPARE(Control(IDC_CELL_15)->isEnabled(), enabled);
      // Switching the checksum on and off leaves the digit in the cell as it was.
      QCOMPARE(Get<QLineEdit>(IDC_CELL_15)->text(), digit);
    }
  }

  // The last cell can be typed exactly while the checksum is not calculated,
  // also when the settings untick the box at start.
  void checksumSettingAtStartDecidesTheLastCell_data() {
    QTest::addColumn<QString>("settings");
    QTest::addColumn<bool>("checked");
    QTest::newRow("CALC_SUM=0") << "[GRID]\nCALC_SUM=0\n" << false;
    QTest::newRow("CALC_SUM=1") << "[GRID]\nCALC_SUM=1\n" << true;
    // An empty string makes Open write no file, so this row shows the built-in default.
    QTest::newRow("first start") << "" << true;
  }
  void checksumSettingAtStartDecidesTheLastCell() {
    QFETCH(QString, settings);
    QFETCH(bool, checked);
    Open(settings.toStdString());
    QCOMPARE(Get<QCheckBox>(IDC_CALC_CHECKSUM)->isChecked(), checked);
    // The cell must follow the box from the start, before any click on it.
    QCOMPARE(Control(IDC_CELL_15)->isEnabled(), !checked);
    if (checked) return;
    // The typed digit is the one the image carries.
    dialog_->WriteText(IDC_OUTPUT_FOLDER, test_->dir.Path().string());
    Get<QLineEdit>(IDC_CELL_15)->clear();
    // Typed key by key instead of set, so that the field's own input handling applies; the field
    // was cleared first because keys add to the text.
    QTest::keyClicks(Control(IDC_CELL_15), "3");
    QTest::mouseClick(Control(IDOK), Qt::LeftButton);
    QCOMPARE(ToQString(dialog_->ReadText(IDC_DOT_CODE)), QStringLiteral("4165-1616-0361-7256"));
  }

  void emptyOutputFolderIsRefusedWithTheFocusOnIt() {
    Open();
    Get<QLineEdit>(IDC_OUTPUT_FOLDER)->clear();
    QTest::mouseClick(Control(IDOK), Qt::LeftButton);
    const QList<PresentedMessage> messages = MessagePresenter::TakeRecorded();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, QStringLiteral("出力フォルダーを指定してください"));
    QCOMPARE(FocusedControl(), IDC_OUTPUT_FOLDER);
    // The refusal comes before any code is shown.
    QVERIFY(ToQString(dialog_->ReadText(IDC_DOT_CODE)).isEmpty());
  }

  // A batch that would replace another folder's images asks once, Yes or No.
  void batchAsksBeforeReplacingImagesOfAnotherCode_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
  }
  void batchAsksBeforeReplacingImagesOfAnotherCode() {
    QFETCH(bool, yes);
    Open();
    const std::filesystem::path dir = test_->dir.Path();
    // Both folders hold a file of the same name, so both batches aim at out/DS001.bmp.
    for (const char* file : {"D23130042/DS001.MP3", "D23130043/DS001.MP3"}) {
      std::filesystem::create_directories((dir / file).parent_path());
      WriteFileBytes((dir / file).string(), "");
    }
    std::filesystem::create_directory(dir / "out");
    dialog_->WriteText(IDC_OUTPUT_FOLDER, (dir / "out").string());
    dialog_->WriteText(IDC_CODE_COUNT, "2");
    std::string chosen;
    // Reads `chosen` by reference at each request, so assigning it before a click decides that
    // click's file. The true ticks the option and makes it a batch.
    SetFileDialogAnswerer([&](const FileDialogRequest&) { return std::optional<FileDialogResult>({chosen, true}); });
    chosen = (dir / "D23130042/DS001.MP3").string();
    QTest::mouseClick(Control(IDC_SELECT_FILE), Qt::LeftButton);
    const std::string image = (dir / "out/DS001.bmp").string();
    const std::string first = ReadFileBytes(image);
    QVERIFY(!first.empty());
    // Drops the messages of the first batch, so that the counts below cover the second one only.
    MessagePresenter::TakeRecorded();

    // Queued before the click: the question is asked and answered while the command runs.
    MessagePresenter::QueueReply(yes);
    chosen = (dir / "D23130043/DS001.MP3").string();
    QTest::mouseClick(Control(IDC_SELECT_FILE), Qt::LeftButton);
    const QList<PresentedMessage> shown = MessagePresenter::TakeRecorded();
    QVERIFY(!shown.isEmpty());
    QVERIFY(shown[0].question);
    QCOMPARE(shown[0].icon, QMessageBox::Question);
    QCOMPARE(shown[0].text,
             QStringLiteral("次の画像は別のドットコードの画像です。置き換えますか?\n") + ToQString(image));
    // With yes there are the question and the success message; with no the question alone.
    QCOMPARE(shown.size(), yes ? 2 : 1);  // then the batch's success
    // The image keeps its bytes exactly when the answer was no.
    QCOMPARE(ReadFileBytes(image) == first, !yes);
    // The audio field follows the answer as well: after no it still names the first folder's file.
    QCOMPARE(ToQString(dialog_->ReadText(IDC_AUDIO_FILE)),
             yes ? QStringLiteral("D23130043/DS001.MP3") : QStringLiteral("D23130042/DS001.MP3"));
  }

  // A batch that makes nothing says so, as a notice rather than in silence.
  void batchOverAFolderWithoutAudioFilesShowsANotice() {
    Open();
    const std::filesystem::path folder = test_->dir.Path() / "D23130042";
    std::filesystem::create_directory(folder);
    // The name decides here: DS001.MP3 is just as empty in the tests above and is accepted, while
    // song.mp3 does not count as audio for a batch.
    WriteFileBytes((folder / "song.mp3").string(), "");
    SetFileDialogAnswerer([&](const FileDialogRequest&) {
      return std::optional<FileDialogResult>({(folder / "song.mp3").string(), true});
    });
    QTest::mouseClick(Control(IDC_SELECT_FILE), Qt::LeftButton);
    const QList<PresentedMessage> shown = MessagePresenter::TakeRecorded();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].icon, QMessageBox::Warning);
    QCOMPARE(shown[0].text,
             ToQString(LoadString(IDS_BATCH_NO_AUDIO)) + QLatin1Char('\n') + QString::fromStdString(folder.string()));
    // A file was chosen, so it can be played even though the batch made no image.
    QVERIFY(Control(IDC_PLAY_AUDIO)->isEnabled());
  }

  void radioButtonsExcludeEachOther() {
    Open();
    auto* one = Get<QAbstractButton>(IDC_DOT_1X1);
    auto* two = Get<QAbstractButton>(IDC_DOT_2X2);
    QTest::mouseClick(one, Qt::LeftButton);
    QVERIFY(one->isChecked() && !two->isChecked());
    QTest::mouseClick(two, Qt::LeftButton);
    QVERIFY(!one->isChecked() && two->isChecked());
    // A command may clear the checked one, as loading a DOT_SIZE of 3 does.
    dialog_->SetCheck(IDC_DOT_2X2, 0);
    // Both can be clear only when a command does it; a user's click on an exclusive radio button
    // never clears it.
    QVERIFY(!one->isChecked() && !two->isChecked());
    // The buttons must still exclude each other after being cleared that way.
    QTest::mouseClick(one, Qt::LeftButton);
    QVERIFY(one->isChecked() && !two->isChecked());
  }

  void tabWalksTheTemplateOrderSkippingRadioButtons() {
    Open();
    // Disabled controls (the checksum cell, the play button) are skipped too;
    // the cells go down each column.
    const QList<int> expected = {IDOK,         IDCANCEL,
                                 1000,         IDC_OUTPUT_BROWSE,
                                 1004,         1003,
                                 1001,         1002,
                                 1026,         1027,
                                 1006,         1010,
                                 1014,         1018,
                                 1007,         1011,
                                 1015,         1019,
                                 1008,         1012,
                                 1016,         1020,
                                 1009,         1013,
                                 1017,         1029,
                                 1025,         1030,
                                 1032,         IDC_SELECT_FILE,
                                 IDC_MAKE_CSV, 1005,
                                 1031,         IDOK};
    // The walk starts at the button that has the focus at first start and must come back to it,
    // which shows that the order is a closed ring.
    QList<int> walked = {FocusedControl()};
    // Bounded by the expected length, so a focus that gets stuck ends in a failed comparison
    // instead of an endless loop.
    while (walked.size() < expected.size()) {
      // The key goes to whichever control has the focus now, as on a real keyboard.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      walked.append(FocusedControl());
    }
    QCOMPARE(walked, expected);
  }

  void aboutEntryEndsTheWindowMenuAndOpensTheAboutBox() {
    Open();
    const QList<QAction*> actions = dialog_->SystemMenu().actions();
    // Guards the index size() - 2 on the next line.
    QVERIFY(actions.size() >= 2);
    QVERIFY(actions[actions.size() - 2]->isSeparator());
    QAction* about = actions.back();
    QCOMPARE(about->text(), QStringLiteral("バージョン情報 Dotsmith(&A)..."));
    // A failed QVERIFY in the lambda leaves only the lambda. The flag is set as its last step, so
    // it tells whether all the checks were reached.
    bool inspected = false;
    // trigger() does not return while the box is open; RunWithModal's timer looks at the box and
    // then closes it.
    const bool opened = RunWithModal([&] { about->trigger(); },
                                     [&](QWidget* modal) {
                                       auto* box = qobject_cast<CAboutDlg*>(modal);
                                       QVERIFY(box);
                                       QCOMPARE(box->windowTitle(), QStringLiteral("バージョン情報 Norvix"));
                                       QStringList texts;
                                       for (QLabel* label : box->findChildren<QLabel*>()) texts << label->text();
                                       QVERIFY(texts.contains(QString::fromUtf8(kAboutVersionLine)));
                                       QVERIFY(!box->Controls().Get<QLabel>(IDR_MAINFRAME)->pixmap().isNull());
                                       QVERIFY(box->Controls().Get<QPushButton>(IDOK)->isDefault());
                                       inspected = true;
                                     });
    QVERIFY(opened);
    QVERIFY(inspected);
  }

  // The format entries of the window menu, in menu order.
  QList<QAction*> FormatEntries() const {
    QList<QAction*> entries;
    for (QAction* action : dialog_->SystemMenu().actions()) {
      // Only the format entries belong to an action group, which is what makes them exclude each
      // other.
      if (action->actionGroup() != nullptr) entries.append(action);
    }
    return entries;
  }
  // Gives a list rather than one entry, so that none or two checked at once would show up in the
  // comparison.
  QStringList CheckedFormats() const {
    QStringList checked;
    for (QAction* entry : FormatEntries()) {
      if (entry->isChecked()) checked << entry->text();
    }
    return checked;
  }

  void formatEntriesChooseTheImageFormatOneAtATimeAndAreSaved() {
    Open();
    const QList<QAction*> entries = FormatEntries();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries[0]->text(), ToQString(LoadString(IDS_FORMAT_BMP)));
    QCOMPARE(entries[1]->text(), ToQString(LoadString(IDS_FORMAT_PNG)));
    QCOMPARE(entries[2]->text(), ToQString(LoadString(IDS_FORMAT_PDF)));
    QCOMPARE(CheckedFormats(), QStringList{entries[0]->text()});
    // Two choices in a row: the second must take the mark away from the first.
    entries[2]->trigger();
    entries[1]->trigger();
    QCOMPARE(CheckedFormats(), QStringList{entries[1]->text()});
    // The command with its low bits set chooses the same entry.
    dialog_->OnSysCommand(IDM_FORMAT_PDF | 0x7);
    // The low bits of a system command do not count, so IDM_FORMAT_PDF with 0x7 added still means
    // PDF.
    QCOMPARE(CheckedFormats(), QStringList{entries[2]->text()});
    // Back to PNG, the format that the rest of the test expects in the output and in the settings.
    entries[1]->trigger();

    dialog_->WriteText(IDC_OUTPUT_FOLDER, test_->dir.Path().string());
    QTest::mouseClick(Control(IDOK), Qt::LeftButton);
    QVERIFY(QFileInfo::exists(QString::fromStdString(test_->dir / "DS106.png")));
    // The format replaces the default one; no BMP is made beside the PNG.
    QVERIFY(!QFileInfo::exists(QString::fromStdString(test_->dir / "DS106.bmp")));
    QCOMPARE(MessagePresenter::TakeRecorded().front().text, ToQString(LoadString(IDS_OUTPUT_DONE)));

    // Closing writes the settings, so the file can only be read after this.
    dialog_->close();
    const std::string saved = ReadFileBytes(SettingsPath());
    QVERIFY2(saved.find("[IMAGE]\nFORMAT=png\n") != std::string::npos, saved.c_str());
    Open();
    // Asks for the entries again, because those in `entries` went with the first dialog.
    QCOMPARE(CheckedFormats(), QStringList{FormatEntries()[1]->text()});
  }

  // The low four bits and the bits above bit 15 are ignored: 0x001F and 0x30010 both come down to
  // 0x0010, while 0x0020 stays a different command.
  void onlyTheAboutCommandOpensTheAboutBox_data() {
    QTest::addColumn<unsigned>("command");
    QTest::addColumn<bool>("opens");
    QTest::newRow("0x0010") << 0x0010u << true;
    QTest::newRow("low bits set") << 0x001Fu << true;
    QTest::newRow("above bit 15") << 0x30010u << true;
    QTest::newRow("0x0020") << 0x0020u << false;
    QTest::newRow("0x0000") << 0x0000u << false;
  }
  void onlyTheAboutCommandOpensTheAboutBox() {
    QFETCH(unsigned, command);
    Open();
    // Nothing to inspect: only whether a modal window opened matters, and RunWithModal closes it.
    QTEST(RunWithModal([&] { dialog_->OnSysCommand(command); }, [](QWidget*) {}), "opens");
    QVERIFY(dialog_->isVisible());
  }

  void messagesCarryTheNameAndTheIconOfTheirStyle_data() {
    // Style and icon travel through the table as ints and are cast back where they are used.
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("icon");
    // The plain style gives the same icon as an error.
    QTest::newRow("ok") << int(MessageStyle::kOk) << int(QMessageBox::Critical);
    QTest::newRow("success") << int(MessageStyle::kSuccess) << int(QMessageBox::Information);
    QTest::newRow("error") << int(MessageStyle::kError) << int(QMessageBox::Critical);
    QTest::newRow("warning") << int(MessageStyle::kWarning) << int(QMessageBox::Warning);
  }
  void messagesCarryTheNameAndTheIconOfTheirStyle() {
    QFETCH(int, style);
    Open();
    dialog_->ShowMessage(IDS_ERR_PLAYBACK, static_cast<MessageStyle>(style), "/music/DS001.MP3");
    const QList<PresentedMessage> messages = MessagePresenter::TakeRecorded();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].caption, QStringLiteral("Dotsmith"));
    // The extra argument goes on a line of its own below the message text.
    QCOMPARE(messages[0].text, QStringLiteral("音声ファイルの再生に失敗しました\n/music/DS001.MP3"));
    QTEST(int(messages[0].icon), "icon");
    // The box made for it shows that icon and breaks its lines only where
    // the text does.
    const std::unique_ptr<QMessageBox> box = MessagePresenter::MakeBox(dialog_.get(), messages[0]);
    QTEST(int(box->icon()), "icon");
    // The object name that Qt gives to the text label of a QMessageBox.
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    QVERIFY(!label->wordWrap());
  }

  // A field's context menu keeps its own entries and offers the window menu's below them.
  void theWindowMenuOpensFromAFieldsContextMenuToo() {
    Open();
    QStringList entries;
    // Queued before the event is sent: the checks below rely on the entries having been gathered
    // by the time sendEvent returns.
    QTimer::singleShot(0, [&] {
      QMenu* menu = nullptr;
      QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
      for (QAction* action : menu->actions()) entries << action->text();
      // The menu is closed once its texts are copied, so that the test can go on.
      menu->close();
    });
    auto* field = Get<QLineEdit>(IDC_OUTPUT_FOLDER);
    // The event needs the same point twice, in the field's coordinates and on the screen.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(field, &event);
    QVERIFY2(entries.contains(ToQString(LoadString(IDS_READ_IMAGE_MENU))), qPrintable(entries.join(',')));
    QVERIFY(entries.contains(ToQString(LoadString(IDS_SHEET_MENU))));
    // The field's own entries come first.
    QVERIFY(entries.size() > dialog_->SystemMenu().actions().size());
  }

  void aSettingsFileThatCannotBeReadIsNamedAndLeftAlone() {
    // A folder under the file's name cannot be read as a file. It has to exist before Open, which
    // would otherwise see a first start.
    std::filesystem::create_directory(SettingsPath());
    Open();
    QList<PresentedMessage> messages;
    // The message may come only after Open has returned. Each try empties the record, so the
    // results are added up rather than replaced.
    QTRY_VERIFY(!(messages += MessagePresenter::TakeRecorded()).isEmpty());
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, ToQString(std::string(LoadString(IDS_ERR_SETTINGS_UNREADABLE)) + "\n" + SettingsPath()));
    QCOMPARE(messages[0].icon, QMessageBox::Warning);
    // The dialog shows the defaults; closing it says nothing more and writes nothing.
    QCOMPARE(ToQString(dialog_->ReadText(IDC_RESOLUTION)), QStringLiteral("500"));
    dialog_->close();
    QVERIFY(MessagePresenter::TakeRecorded().isEmpty());
    QVERIFY(std::filesystem::is_directory(SettingsPath()));
    QVERIFY(std::filesystem::is_empty(SettingsPath()));
  }

  void fileButtonsAskThroughTheFileDialog_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("save");
    QTest::newRow("select file") << IDC_SELECT_FILE << "mp3" << false;
    QTest::newRow("make CSV") << IDC_MAKE_CSV << "csv" << true;
  }
  void fileButtonsAskThroughTheFileDialog() {
    QFETCH(int, button);
    Open();
    // Stays empty if the button never asks, which the has_value() check tells apart from a wrong
    // request.
    std::optional<FileDialogRequest> asked;
    SetFileDialogAnswerer([&](const FileDialogRequest& request) -> std::optional<FileDialogResult> {
      asked = request;
      // An empty result stands for a cancelled dialog.
      return std::nullopt;
    });
    QTest::mouseClick(Control(button), Qt::LeftButton);
    QVERIFY(asked.has_value());
    // The case of the extension is left open; only its letters matter.
    QTEST(ToQString(asked->defaultExtension).toLower(), "extension");
    QTEST(asked->save, "save");
    // A cancelled dialog ends the command quietly.
    QVERIFY(MessagePresenter::TakeRecorded().isEmpty());
  }

  void choosingAnAudioFileShowsItsCodeAndEnablesPlayback() {
    Open();
    std::filesystem::create_directory(test_->dir.Path() / "D23130042");
    const std::string chosen = test_->dir / "D23130042/DS007.MP3";
    WriteFileBytes(chosen, "ID3");
    // The false leaves the option unticked, so the command deals with this one file and not with
    // its folder.
    SetFileDialogAnswerer([&](const FileDialogRequest&) { return std::optional<FileDialogResult>({chosen, false}); });
    QTest::mouseClick(Control(IDC_SELECT_FILE), Qt::LeftButton);
    QCOMPARE(ToQString(dialog_->ReadText(IDC_AUDIO_FILE)), QStringLiteral("D23130042/DS007.MP3"));
    // The code grows with the file number: DS001 has 0x0302 and DS002 has 0x0303, so DS007 has
    // 0x0308.
    QCOMPARE(ToQString(dialog_->ReadText(IDC_BLE_CODE)), QStringLiteral("0x0308"));
    // The root is two levels above the chosen file, without the D23130042 folder.
    QCOMPARE(ToQString(dialog_->GetSession().config.soundRoot), ToQString(test_->dir.Path().string()));
    QVERIFY(Control(IDC_PLAY_AUDIO)->isEnabled());
  }

  // Every text of the dialogs has its glyphs in the font it is drawn with,
  // and no control cuts its text.
  void everyLabelIsReadable() {
    Open();
    // These two windows are built but not shown; their fonts and sizes can be read all the same.
    CAboutDlg about(dialog_.get());
    CCalibrationDlg calibration(*dialog_, dialog_->GetSession().config, dialog_.get());
    for (QWidget* window :
         {static_cast<QWidget*>(dialog_.get()), static_cast<QWidget*>(&about), static_cast<QWidget*>(&calibration)}) {
      for (QWidget* widget : window->findChildren<QWidget*>()) {
        QString text;
        int room = widget->width();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
          text = label->text();
          // A wrapping label breaks its lines instead of cutting them, so its width sets no limit.
          if (label->wordWrap()) room = QWIDGETSIZE_MAX;
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
          text = button->text();
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
          text = group->title();
        }
        // Edits, frames without a title and other widgets with no text gathered above are skipped.
        if (text.isEmpty()) continue;
        // Takes the font that is really used for Japanese, which may differ from the one the
        // widget asks for.
        const QRawFont font = QRawFont::fromFont(widget->font(), QFontDatabase::Japanese);
        QVERIFY(font.isValid());
        // Goes by whole code points, so a character outside the 16-bit range is not split into two
        // halves. A line break has no glyph.
        for (char32_t c : text.toUcs4())
          if (c != U'\n') QVERIFY2(font.supportsCharacter(c), qPrintable(font.familyName() + ": " + text));
        // The size hint is the width the text needs with the control's own margins, so it must not
        // exceed the control's width.
        QVERIFY2(widget->sizeHint().width() <= room, qPrintable(text));
      }
    }
    // The menu is drawn in a font of its own, so its entries are looked up in that one.
    const QRawFont menuFont = QRawFont::fromFont(dialog_->SystemMenu().font(), QFontDatabase::Japanese);
    for (QAction* action : dialog_->SystemMenu().actions())
      for (char32_t c : action->text().toUcs4()) QVERIFY(menuFont.supportsCharacter(c));
  }
};

// Runs on a plain QApplication, not CDotsmithApp. Many checks compare with Japanese literals, so
// they hold only while the string table gives its Japanese texts.
QTEST_MAIN(MainDialogTest)
#include "MainDialogTest.moc"
