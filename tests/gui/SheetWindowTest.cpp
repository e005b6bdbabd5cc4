/*
 * Drives the sheet window, opened from the main dialog's window menu, by typing and clicking as a
 * user would. A run combines the sheet window's fields with layout fields of the main dialog, such
 * as the resolution, so some tests prepare both windows. Results are judged by the recorded
 * messages and by the files in the scope's folder, where an empty folder shows that nothing was
 * written. Observers and answerers stand in for the user in the progress window and the file
 * dialogs.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "app/BackgroundWork.h"
#include "app/CDotsmithDlg.h"
#include "app/CSheetDlg.h"
#include "app/FileDialog.h"
#include "app/MessagePresenter.h"
#include "app/ProgressWindow.h"
#include "app/QtText.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "tests/gui/GuiTestScope.h"
#include "tests/support/PrintTools.h"

using namespace dotsmith;
using dotsmith::testing::GuiTestScope;

class SheetWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<GuiTestScope> test_;
  std::unique_ptr<CDotsmithDlg> dialog_;

  // The main dialog, and the sheet window opened from its window menu.
  CSheetDlg* OpenSheetWindow() {
    dialog_ = std::make_unique<CDotsmithDlg>();
    dialog_->GetSession().config.settingsPath = test_->dir / "Dotsmith.ini";
    dialog_->show();
    QAction* entry = dotsmith::testing::MenuEntry(dialog_->SystemMenu(), ToQString(LoadString(IDS_SHEET_MENU)));
    // QVERIFY cannot be used here, because on failure it returns without a value. A null result
    // makes the caller's QVERIFY(window) fail instead.
    if (entry == nullptr) return nullptr;
    entry->trigger();
    return dialog_->SheetWindow();
  }

  static void Type(CSheetDlg& window, int id, const QString& text) {
    auto* edit = window.Controls().Get<QLineEdit>(id);
    // Key clicks insert into the text already there: without this, typing 10 into the side field,
    // which opens with 15, would give 1510.
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  static void Click(CSheetDlg& window, int id) { QTest::mouseClick(window.Controls().Find(id), Qt::LeftButton); }

 private slots:
  void init() { test_ = std::make_unique<GuiTestScope>(); }
  // The dialog has to go before the scope whose folder it uses.
  void cleanup() {
    dialog_.reset();
    test_.reset();
  }

  void windowMenuOpensTheSheetWindowWithItsDefaults() {
    CSheetDlg* window = OpenSheetWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("シート作成"));
    QCOMPARE(ToQString(window->ReadText(IDC_SHEET_PAPER)), QStringLiteral("a4"));
    QCOMPARE(ToQString(window->ReadText(IDC_SHEET_MARGIN)), QStringLiteral("10"));
    QCOMPARE(ToQString(window->ReadText(IDC_SHEET_SIDE)), QStringLiteral("15"));
    QCOMPARE(ToQString(window->ReadText(IDC_SHEET_GAP)), QStringLiteral("5"));
    QCOMPARE(window->GetCheck(IDC_SHEET_FROM_FOLDER), 1);
    QCOMPARE(window->GetCheck(IDC_SHEET_LABEL_TITLE), 1);
    QCOMPARE(window->GetCheck(IDC_SHEET_FRAME), 0);
    QCOMPARE(window->GetCheck(IDC_SHEET_NUMBER), 0);
    // The command reads the main dialog's layout fields; the window itself
    // holds none of them.
    QCOMPARE(ToQString(window->WithLayout().ReadText(IDC_RESOLUTION)), QStringLiteral("500"));
    // A number for which a window has no control reads as empty text.
    QCOMPARE(ToQString(window->ReadText(IDC_RESOLUTION)), QString());
    // The same command number with its low bits set finds the same window.
    dialog_->OnSysCommand(IDM_SHEET | 0x5);
    // The same pointer shows that a repeated command reuses the window and makes no second one.
    QCOMPARE(dialog_->SheetWindow(), window);
  }

  void theTwoRadioGroupsChooseIndependently() {
    CSheetDlg* window = OpenSheetWindow();
    QVERIFY(window);
    Click(*window, IDC_SHEET_FROM_CODES);
    // This click may clear only its own group. If all the radio buttons formed one group, it would
    // take the check from IDC_SHEET_FROM_CODES again.
    Click(*window, IDC_SHEET_LABEL_NONE);
    QCOMPARE(window->GetCheck(IDC_SHEET_FROM_CODES), 1);
    QCOMPARE(window->GetCheck(IDC_SHEET_FROM_FOLDER), 0);
    QCOMPARE(window->GetCheck(IDC_SHEET_LABEL_NONE), 1);
    QCOMPARE(window->GetCheck(IDC_SHEET_LABEL_AUDIO), 0);
  }

  void makesTheSheetAtTheMainDialogsResolution() {
    // Empty files will do, as the run is expected to succeed without any audio data in them.
    testing::MakeEmptyFiles({"D23130042/DS001.MP3", "D23130042/DS002.MP3"}, test_->dir.Path());
    CSheetDlg* window = OpenSheetWindow();
    QVERIFY(window);
    // This field belongs to the main dialog, so Type(), which takes a sheet window, does not fit.
    auto* resolution = dialog_->Controls().Get<QLineEdit>(IDC_RESOLUTION);
    resolution->clear();
    QTest::keyClicks(resolution, "600");
    Type(*window, IDC_SHEET_AUDIO_FOLDER, QString::fromStdString(test_->dir / "D23130042"));
    // The page number goes into the name: cards.png becomes cards-1.png, even when there is just
    // one page.
    Type(*window, IDC_SHEET_OUTPUT, QString::fromStdString(test_->dir / "cards.png"));
    Click(*window, IDOK);
    // The click returns when the run is over, so its message and its file can be checked at once.
    const QList<PresentedMessage> messages = MessagePresenter::TakeRecorded();
    QCOMPARE(messages.size(), 1);
    // It names the file made and offers to open its folder.
    QCOMPARE(messages[0].text, ToQString(LoadString(IDS_SHEET_DONE)) + "\n" + ToQString(test_->dir / "cards-1.png"));
    QCOMPARE(messages[0].folder, ToQString(test_->dir.Path().string()));
    QCOMPARE(messages[0].icon, QMessageBox::Information);
    // Builds the box from the recorded message without running it, just to look at its buttons.
    const std::unique_ptr<QMessageBox> box = MessagePresenter::MakeBox(window, messages[0]);
    const QList<QAbstractButton*> buttons = box->buttons();
    QCOMPARE(buttons.size(), 2);
    QVERIFY(std::any_of(buttons.begin(), buttons.end(),
                        [](QAbstractButton* b) { return b->text() == QStringLiteral("フォルダーを開く"); }));
    // A4 at 600 dpi, as the main dialog's resolution says.
    const testing::PngContent page = testing::ReadPng(test_->dir / "cards-1.png");
    // A4 is 210 by 297 mm: 210 / 25.4 * 600 = 4960.6 and 297 / 25.4 * 600 = 7015.7, each rounded
    // to the nearest pixel.
    QCOMPARE(page.pixels.width, 4961);
    QCOMPARE(page.pixels.height, 7016);
    // PNG stores the resolution per metre: 600 / 0.0254 = 23622.05, rounded to 23622.
    QCOMPARE(page.pixelsPerMetreX, png_uint_32{23622});
    QVERIFY(window->isVisible());
  }

  // The sheet is made off the user-interface thread, which goes on handling
  // events, and its progress window's Cancel leaves no page behind.
  void cancelInTheProgressWindowWritesNoPage() {
    CSheetDlg* window = OpenSheetWindow();
    QVERIFY(window);
    Click(*window, IDC_SHEET_FROM_CODES);
    // Three patches of 10 mm, two a page.
    Type(*window, IDC_SHEET_CODES, "4165-1616-0361-7252,2527-5034-4361-7052,6727-5034-4361-7050");
    // Margins of 2 mm leave 26 by 16 mm. Two patches and the default gap of 5 take 10 + 5 + 10 =
    // 25 mm of the width; a third would need 40, and a second row 25 mm of height. So three codes
    // make two pages.
    Type(*window, IDC_SHEET_PAPER, "30x20");
    Type(*window, IDC_SHEET_MARGIN, "2");
    Type(*window, IDC_SHEET_SIDE, "10");
    Type(*window, IDC_SHEET_OUTPUT, QString::fromStdString(test_->dir / "cards.png"));
    int ticks = 0;
    // With an interval of 0 the timer fires whenever the event loop has nothing else to do, so a
    // growing count proves that this thread handles events during the run.
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(0);
    QStringList seen;
    int ticksAtFirst = -1;
    ProgressWindow::SetObserver([&](ProgressWindow& progress) {
      seen << progress.Text() + QStringLiteral(" ") + QString::number(progress.Percent());
      // A failed QVERIFY in here leaves only the lambda; the test function itself goes on.
      QVERIFY(progress.isModal());
      if (ticksAtFirst < 0) ticksAtFirst = ticks;
      // Cancel once the second page is about to begin.
      if (progress.Percent() == 66) {
        QVERIFY(ticks > ticksAtFirst);
        progress.CancelButton()->click();
      }
    });
    // The observer refers to local variables of this test, so it has to be removed even when a
    // failed check returns early.
    const auto removeObserver = qScopeGuard([] { ProgressWindow::SetObserver({}); });
    Click(*window, IDOK);
    // The percentages count finished codes out of three, cut to whole numbers: 0, 100 / 3 = 33,
    // 200 / 3 = 66. The report of -1 comes before the counting starts, and no report follows the
    // Cancel at 66.
    QCOMPARE(seen, (QStringList{"シートを作成しています -1", "シートを作成しています 0", "シートを作成しています 33",
                                "シートを作成しています 66"}));
    QVERIFY(MessagePresenter::TakeRecorded().isEmpty());
    // Two codes, a full first page, were done when Cancel was clicked, yet not even that page may
    // remain.
    QVERIFY(test_->dir.Entries().empty());
    QVERIFY(CurrentProgressWindow() == nullptr);

    // The next run starts afresh and writes both pages.
    seen.clear();
    // Left in place, the observer would cancel this run at 66 too.
    ProgressWindow::SetObserver({});
    Click(*window, IDOK);
    QCOMPARE(MessagePresenter::TakeRecorded().size(), 1);
    QVERIFY(std::filesystem::exists(test_->dir / "cards-2.png"));
  }

  // The browse buttons of the main dialog's output folder and the sheet
  // window's audio folder ask for a folder, starting at the one typed.
  void folderButtonsAskForAFolder() {
    CSheetDlg* window = OpenSheetWindow();
    QVERIFY(window);
    std::vector<FileDialogRequest> asked;
    // Each request is copied in the order asked, so asked[0] is the sheet window's and asked[1]
    // the main dialog's.
    SetFileDialogAnswerer([&](const FileDialogRequest& request) -> std::optional<FileDialogResult> {
      asked.push_back(request);
      return FileDialogResult{test_->dir / "chosen", false};
    });
    // This folder need not exist: the typed text has to reach the request unchanged.
    Type(*window, IDC_SHEET_AUDIO_FOLDER, QStringLiteral("/start/here"));
    Click(*window, IDC_SHEET_AUDIO_BROWSE);
    QCOMPARE(ToQString(window->ReadText(IDC_SHEET_AUDIO_FOLDER)), ToQString(test_->dir / "chosen"));
    QTest::mouseClick(dialog_->Controls().Find(IDC_OUTPUT_BROWSE), Qt::LeftButton);
    QCOMPARE(ToQString(dialog_->ReadText(IDC_OUTPUT_FOLDER)), ToQString(test_->dir / "chosen"));
    QCOMPARE(asked.size(), std::size_t{2});
    QVERIFY(asked[0].folder && asked[1].folder);
    QCOMPARE(ToQString(asked[0].start), QStringLiteral("/start/here"));
    // Nothing was typed into the output folder here, and the request then starts at the current
    // folder.
    QCOMPARE(ToQString(asked[1].start), QStringLiteral("."));
    // Cancelled, the field stays as it is.
    SetFileDialogAnswerer([](const FileDialogRequest&) { return std::optional<FileDialogResult>(); });
    Click(*window, IDC_SHEET_AUDIO_BROWSE);
    QCOMPARE(ToQString(window->ReadText(IDC_SHEET_AUDIO_FOLDER)), ToQString(test_->dir / "chosen"));
  }

  void browseAsksForThePdfOrPngFileToWrite() {
    CSheetDlg* window = OpenSheetWindow();
    QVERIFY(window);
    SetFileDialogAnswerer([&](const FileDialogRequest& request) -> std::optional<FileDialogResult> {
      // Any other kind of request is answered as cancelled, which leaves the output field without
      // the expected path and fails the comparison below.
      if (!request.save || request.filterPattern != "*.pdf *.png" || request.defaultExtension != "pdf") {
        return std::nullopt;
      }
      return FileDialogResult{test_->dir / "cards.pdf", false};
    });
    Click(*window, IDC_SHEET_BROWSE);
    QCOMPARE(QString::fromStdString(window->ReadText(IDC_SHEET_OUTPUT)),
             QString::fromStdString(test_->dir / "cards.pdf"));
    // Choosing a file only fills in the field; nothing is written before the sheet is made.
    QVERIFY(test_->dir.Entries().empty());
  }

  // The main dialog's refused offset is said over the sheet window, whose
  // focus stays where it was; the main dialog's focus does not move.
  void aRefusedMainDialogFieldIsShownOverTheSheetWindow() {
    CSheetDlg* window = OpenSheetWindow();
    QVERIFY(window);
    // A value the main dialog's range check refuses, while the sheet window's own fields below are
    // all acceptable.
    dialog_->WriteText(IDC_KEYDOT_OFFSET, "9");
    QWidget* const mainFocus = dialog_->focusWidget();
    Click(*window, IDC_SHEET_FROM_CODES);
    Type(*window, IDC_SHEET_CODES, "4165-1616-0361-7252");
    Type(*window, IDC_SHEET_OUTPUT, QString::fromStdString(test_->dir / "cards.png"));
    Click(*window, IDOK);
    const QList<PresentedMessage> messages = MessagePresenter::TakeRecorded();
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].text.startsWith(ToQString(LoadString(IDS_ERR_KEYDOT_RANGE))));
    QCOMPARE(messages[0].over, window);
    // focusWidget() is kept per window, so both can be checked whichever is active. The button has
    // the focus from the click; a bad field of the sheet window itself would have taken it.
    QCOMPARE(window->focusWidget(), window->Controls().Find(IDOK));
    QCOMPARE(dialog_->focusWidget(), mainFocus);
    QVERIFY(test_->dir.Entries().empty());
  }

  void aBadFieldIsRefusedWithItsFocusAndWritesNothing() {
    CSheetDlg* window = OpenSheetWindow();
    QVERIFY(window);
    Click(*window, IDC_SHEET_FROM_CODES);
    Type(*window, IDC_SHEET_CODES, "4165-1616-0361-7252");
    Type(*window, IDC_SHEET_OUTPUT, QString::fromStdString(test_->dir / "cards.png"));
    // The only bad field, so the refusal and the moved focus can come from nothing else.
    Type(*window, IDC_SHEET_PAPER, "b6");
    Click(*window, IDOK);
    const QList<PresentedMessage> messages = MessagePresenter::TakeRecorded();
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].text.startsWith(ToQString(LoadString(IDS_ERR_SHEET_PAPER))));
    QCOMPARE(window->focusWidget(), window->Controls().Find(IDC_SHEET_PAPER));
    QVERIFY(test_->dir.Entries().empty());
  }
};

QTEST_MAIN(SheetWindowTest)
#include "SheetWindowTest.moc"
