/*
 * Drives the main dialog through reading a code back from an image, by menu entry and by drag and
 * drop, and through the menu's read-back switch. Each test gets a fresh scope from init() and
 * opens the dialog itself; file dialogs are answered and messages collected by hooks, so no one
 * has to click them away. The tests of a successful reading write an image of the initial digits,
 * overwrite the fields, and expect reading to bring the first values back.
 */
#include <QAction>
#include <QApplication>
#include <QMimeData>
#include <QUrl>
#include <QtTest>
#include <memory>

#include "app/CDotsmithDlg.h"
#include "app/FileDialog.h"
#include "app/MessagePresenter.h"
#include "app/QtText.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "tests/gui/GuiTestScope.h"

using namespace dotsmith;
using dotsmith::testing::GuiTestScope;
using dotsmith::testing::ReadFileBytes;
using dotsmith::testing::WriteFileBytes;

class ReadImageDialogTest : public QObject {
  Q_OBJECT

  std::unique_ptr<GuiTestScope> test_;
  std::unique_ptr<CDotsmithDlg> dialog_;

  // Can be called again within a test: the new dialog is constructed before the assignment
  // destroys the old one. The settings path is set before show(), so that settings are kept in the
  // test's folder.
  void Open() {
    dialog_ = std::make_unique<CDotsmithDlg>();
    dialog_->GetSession().config.settingsPath = test_->dir / "Dotsmith.ini";
    dialog_->show();
    dialog_->activateWindow();
    // Activation is asynchronous, so this runs the event loop until the window is active or the
    // wait times out.
    QTRY_VERIFY(dialog_->isActiveWindow());
  }
  QAction* Entry(int stringId) const {
    return dotsmith::testing::MenuEntry(dialog_->SystemMenu(), ToQString(LoadString(stringId)));
  }
  // Writes the initial digits' image into the test's folder with the "画像作成"
  // button, then types other digits into the cells; returns the image's path.
  std::string WriteImageAndChangeTheCells() {
    dialog_->WriteText(IDC_OUTPUT_FOLDER, test_->dir.Path().string());
    QTest::mouseClick(dialog_->Controls().Find(IDOK), Qt::LeftButton);
    // Drops what the write reported, so that a later TakeRecorded() holds only what the reading
    // causes.
    MessagePresenter::TakeRecorded();
    // Eleven of the sixteen expected digits are not 0 and the three texts are not empty, so
    // VerifyInitialCodeInTheFields() cannot pass unless the image was really read.
    for (int i = 0; i < 16; ++i) dialog_->WriteText(IDC_CELL_0 + i, "0");
    dialog_->WriteText(IDC_DOT_CODE, "");
    dialog_->WriteText(IDC_AUDIO_FILE, "");
    dialog_->WriteText(IDC_BLE_CODE, "");
    return test_->dir / "DS106.bmp";
  }
  void VerifyInitialCodeInTheFields() {
    const char* digits[] = {"2", "0", "0", "3", "0", "3", "1", "1", "3", "0", "3", "2", "2", "3", "0", "1"};
    // Relies on the cells' numbers running on without a gap from IDC_CELL_0.
    for (int i = 0; i < 16; ++i) QCOMPARE(ToQString(dialog_->ReadText(IDC_CELL_0 + i)), QString(digits[i]));
    QCOMPARE(ToQString(dialog_->ReadText(IDC_DOT_CODE)), QStringLiteral("4165-1616-0361-7252"));
    QCOMPARE(ToQString(dialog_->ReadText(IDC_AUDIO_FILE)), QStringLiteral("D231300525447/DS106.MP3"));
    QCOMPARE(ToQString(dialog_->ReadText(IDC_BLE_CODE)), QStringLiteral("0x01EB"));
    QVERIFY(dialog_->IsEnabled(IDC_PLAY_AUDIO));
  }
  // Sends a drop of these files onto the dialog; returns whether the drag was accepted.
  bool Drop(const QList<QUrl>& files) {
    // Both events keep only a pointer to this object, so it has to outlive them.
    QMimeData data;
    data.setUrls(files);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog_.get(), &enter);
    // As in a real drag, no drop follows an enter event that was refused.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog_.get(), &drop);
    return true;
  }

 private slots:
  void init() { test_ = std::make_unique<GuiTestScope>(); }
  // The dialog goes first, while the folder its settings path points into still exists.
  void cleanup() {
    dialog_.reset();
    test_.reset();
  }

  void menuEntryReadsAnImageIntoTheFields() {
    Open();
    QAction* entry = Entry(IDS_READ_IMAGE_MENU);
    QVERIFY(entry);
    QCOMPARE(entry->text(), QStringLiteral("画像から読み取り..."));
    const std::string image = WriteImageAndChangeTheCells();
    // Captures the path by reference, so this answer is good only while the test function runs.
    SetFileDialogAnswerer([&](const FileDialogRequest&) { return std::optional<FileDialogResult>({image, false}); });
    entry->trigger();
    VerifyInitialCodeInTheFields();
    QVERIFY(MessagePresenter::TakeRecorded().isEmpty());
  }

  void aFileWithoutACodeGivesAMessageAndChangesNothing() {
    Open();
    // The name is an image's but the content is text, so it is the content that makes the reading
    // fail.
    const std::string text = test_->dir / "notes.png";
    WriteFileBytes(text, "no image at all\n");
    SetFileDialogAnswerer([&](const FileDialogRequest&) { return std::optional<FileDialogResult>({text, false}); });
    Entry(IDS_READ_IMAGE_MENU)->trigger();
    const QList<PresentedMessage> messages = MessagePresenter::TakeRecorded();
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].text.startsWith(ToQString(LoadString(IDS_ERR_IMAGE_UNREADABLE))));
    QCOMPARE(messages[0].icon, QMessageBox::Critical);
    // No image was written in this test, so the fields still hold their opening state: 2 in the
    // first cell and no dot code.
    QCOMPARE(ToQString(dialog_->ReadText(IDC_CELL_0)), QStringLiteral("2"));
    QCOMPARE(ToQString(dialog_->ReadText(IDC_DOT_CODE)), QString());
  }

  void droppingOneImageFileReadsIt() {
    Open();
    const std::string image = WriteImageAndChangeTheCells();
    const QUrl file = QUrl::fromLocalFile(QString::fromStdString(image));
    // Two files, or something that is no local file, are not taken.
    QVERIFY(!Drop({file, file}));
    QVERIFY(!Drop({QUrl(QStringLiteral("https://example.invalid/a.png"))}));
    // Still empty from WriteImageAndChangeTheCells(), so neither refused drag has read anything.
    QCOMPARE(ToQString(dialog_->ReadText(IDC_DOT_CODE)), QString());
    QVERIFY(Drop({file}));
    VerifyInitialCodeInTheFields();
  }

  void readBackSwitchIsKeptInTheSettingsFile() {
    Open();
    QAction* entry = Entry(IDS_VERIFY_AFTER_WRITE_MENU);
    QVERIFY(entry);
    QVERIFY(entry->isCheckable());
    QVERIFY(!entry->isChecked());
    entry->trigger();
    QVERIFY(entry->isChecked());
    QVERIFY(dialog_->GetSession().config.verifyAfterWrite);

    // On, an image that cannot be read back as written says so instead of
    // reporting success.
    dialog_->WriteText(IDC_OUTPUT_FOLDER, test_->dir.Path().string());
    dialog_->WriteText(IDC_CODE_COUNT, "1");
    QTest::mouseClick(dialog_->Controls().Find(IDOK), Qt::LeftButton);
    const QList<PresentedMessage> messages = MessagePresenter::TakeRecorded();
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].text.startsWith(ToQString(LoadString(IDS_ERR_VERIFY_MISMATCH))));

    dialog_->close();
    // The file is read right after close(), so closing has to have written the settings by then.
    QVERIFY(ReadFileBytes(test_->dir / "Dotsmith.ini").find("VERIFY_AFTER_WRITE=1") != std::string::npos);
    Open();
    QVERIFY(Entry(IDS_VERIFY_AFTER_WRITE_MENU)->isChecked());
    // The low four bits of a system command number may be set by the window system; they must not
    // hide the command, which here turns the switch off again.
    dialog_->OnSysCommand(IDM_VERIFY_AFTER_WRITE | 0x000F);
    QVERIFY(!dialog_->GetSession().config.verifyAfterWrite);
  }
};

QTEST_MAIN(ReadImageDialogTest)
#include "ReadImageDialogTest.moc"
