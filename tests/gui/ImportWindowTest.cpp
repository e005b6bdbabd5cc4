/*
 * Follows one import through the application's windows, from the main dialog's window menu to the
 * finished audio file and the sheet window. The test makes a recording with sox, adds it through
 * an answered file dialog, edits its title and starts the worker. It then waits in the event loop
 * and checks the counts, the title tag, the messages and the sheet window. Each step builds on the
 * one before, so their order matters.
 */
#include <QApplication>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "app/CDotsmithDlg.h"
#include "app/CImportDlg.h"
#include "app/FileDialog.h"
#include "app/MessagePresenter.h"
#include "app/QtText.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "tests/gui/GuiTestScope.h"
#include "tests/support/AudioTools.h"

using namespace dotsmith;
using dotsmith::testing::GuiTestScope;

class ImportWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<GuiTestScope> test_;
  // The import and sheet windows are reached through this dialog, so it has to live for the whole
  // test.
  std::unique_ptr<CDotsmithDlg> dialog_;

 private slots:
  void init() { test_ = std::make_unique<GuiTestScope>(); }
  void cleanup() {
    // The dialog goes first, since its settings path lies in the folder that test_ owns.
    dialog_.reset();
    test_.reset();
  }

  void windowMenuImportsWithEditedTitlesOffTheInterfaceThread() {
    dialog_ = std::make_unique<CDotsmithDlg>();
    dialog_->GetSession().config.settingsPath = test_->dir / "Dotsmith.ini";
    dialog_->show();
    QVERIFY(dotsmith::testing::MenuEntry(dialog_->SystemMenu(), ToQString(LoadString(IDS_SYNC_MENU))));
    QAction* entry = dotsmith::testing::MenuEntry(dialog_->SystemMenu(), ToQString(LoadString(IDS_IMPORT_MENU)));
    QVERIFY(entry);
    entry->trigger();
    CImportDlg* window = dialog_->ImportWindow();
    QVERIFY(window && window->isVisible());
    window->WriteText(IDC_IMPORT_SOUND_ROOT, test_->dir.Path().string());

    const std::string wav = test_->dir / "cat.wav";
    QVERIFY(dotsmith::testing::Make("sox -n -r 44100 -c 1 " + dotsmith::testing::Quoted(wav) +
                                    " synth 0.5 sine 440 vol -12dB"));
    // The number selects the folder D2313003, as the paths below show; it starts with 128 free
    // places, and one import leaves 127.
    window->WriteText(IDC_IMPORT_FOLDER, "3");
    QCOMPARE(window->ReadText(IDC_IMPORT_FREE), FormatString(IDS_IMPORT_FREE_COUNT, {"128"}));
    // A recording is added through the open dialog of every recording type.
    std::optional<FileDialogRequest> asked;
    SetFileDialogAnswerer([&](const FileDialogRequest& request) -> std::optional<FileDialogResult> {
      asked = request;
      return FileDialogResult{wav, false};
    });
    QTest::mouseClick(window->Controls().Find(IDC_IMPORT_ADD), Qt::LeftButton);
    QVERIFY(asked && !asked->save);
    QCOMPARE(asked->filterDescription, std::string(LoadString(IDS_FILTER_AUDIO)));
    QCOMPARE(asked->filterPattern, std::string("*.wav *.flac *.ogg *.opus *.mp3 *.m4a *.aac *.aif *.aiff"));
    // One line for each recording: path, tab, title. The title starts as the file name without its
    // extension.
    QCOMPARE(window->ReadText(IDC_IMPORT_FILES), wav + "\tcat\n");
    window->WriteText(IDC_IMPORT_FILES, wav + "\tねこ\n");

    // Queued before the click, because the question comes up during the import, when the test can
    // only wait.
    MessagePresenter::QueueReply(true);  // yes, make the sheet
    QTest::mouseClick(window->Controls().Find(IDOK), Qt::LeftButton);
    // The window goes on answering while the worker imports.
    QVERIFY(!window->IsEnabled(IDOK) || !window->Running());
    // QTRY_VERIFY keeps the event loop running while it waits, so the window can take in the
    // worker's progress.
    QTRY_VERIFY(!window->Running() && window->IsEnabled(IDOK));
    QCOMPARE(window->ReadText(IDC_IMPORT_PROGRESS), std::string("2/2"));
    QCOMPARE(window->ReadText(IDC_IMPORT_FREE), FormatString(IDS_IMPORT_FREE_COUNT, {"127"}));
    const std::string mp3 = test_->dir / "D2313003/DS000.MP3";
    // The tag holds the edited title, not the "cat" taken from the file name.
    QCOMPARE(dotsmith::testing::Probe(mp3, "format_tags=title"), std::string("ねこ"));
    const QList<PresentedMessage> shown = MessagePresenter::TakeRecorded();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].text, ToQString(LoadString(IDS_IMPORT_DONE)));
    QVERIFY(shown[1].question);
    // The sheet window opens on the imported folder.
    QVERIFY(dialog_->SheetWindow() && dialog_->SheetWindow()->isVisible());
    QCOMPARE(dialog_->SheetWindow()->ReadText(IDC_SHEET_AUDIO_FOLDER), test_->dir / "D2313003");
  }
};

QTEST_MAIN(ImportWindowTest)
#include "ImportWindowTest.moc"
