#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "app/CDotsmithDlg.h"
#include "app/CSheetDlg.h"
#include "app/FileDialog.h"
#include "app/MessagePresenter.h"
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
    dialog_->GetSession().settingsPath = test_->dir / "Dotsmith.ini";
    dialog_->show();
    QAction* entry = dotsmith::testing::MenuEntry(dialog_->SystemMenu(), ToQString(LoadString(IDS_SHEET_MENU)));
    if (entry == nullptr) return nullptr;
    entry->trigger();
    return dialog_->SheetWindow();
  }

  static void Type(CSheetDlg& window, int id, const QString& text) {
    auto* edit = window.Controls().Get<QLineEdit>(id);
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  static void Click(CSheetDlg& window, int id) { QTest::mouseClick(window.Controls().Find(id), Qt::LeftButton); }

 private slots:
  void init() { test_ = std::make_unique<GuiTestScope>(); }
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
    // The main dialog's fields read through the window.
    QCOMPARE(ToQString(window->ReadText(IDC_RESOLUTION)), QStringLiteral("500"));
    // The same command number with its low bits set finds the same window.
    dialog_->OnSysCommand(IDM_SHEET | 0x5);
    QCOMPARE(dialog_->SheetWindow(), window);
  }

  void theTwoRadioGroupsChooseIndependently() {
    CSheetDlg* window = OpenSheetWindow();
    QVERIFY(window);
    Click(*window, IDC_SHEET_FROM_CODES);
    Click(*window, IDC_SHEET_LABEL_NONE);
    QCOMPARE(window->GetCheck(IDC_SHEET_FROM_CODES), 1);
    QCOMPARE(window->GetCheck(IDC_SHEET_FROM_FOLDER), 0);
    QCOMPARE(window->GetCheck(IDC_SHEET_LABEL_NONE), 1);
    QCOMPARE(window->GetCheck(IDC_SHEET_LABEL_AUDIO), 0);
  }

  void makesTheSheetAtTheMainDialogsResolution() {
    testing::MakeEmptyFiles({"D23130042/DS001.MP3", "D23130042/DS002.MP3"}, test_->dir.Path());
    CSheetDlg* window = OpenSheetWindow();
    QVERIFY(window);
    auto* resolution = dialog_->Controls().Get<QLineEdit>(IDC_RESOLUTION);
    resolution->clear();
    QTest::keyClicks(resolution, "600");
    Type(*window, IDC_SHEET_AUDIO_FOLDER, QString::fromStdString(test_->dir / "D23130042"));
    Type(*window, IDC_SHEET_OUTPUT, QString::fromStdString(test_->dir / "cards.png"));
    Click(*window, IDOK);
    const QList<PresentedMessage> messages = MessagePresenter::TakeRecorded();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, ToQString(LoadString(IDS_SHEET_DONE)));
    // A4 at 600 dpi, as the main dialog's resolution says.
    const testing::PngContent page = testing::ReadPng(test_->dir / "cards-1.png");
    QCOMPARE(page.pixels.width, 4961);
    QCOMPARE(page.pixels.height, 7016);
    QCOMPARE(page.pixelsPerMetreX, png_uint_32{23622});
    QVERIFY(window->isVisible());
  }

  void browseAsksForThePdfOrPngFileToWrite() {
    CSheetDlg* window = OpenSheetWindow();
    QVERIFY(window);
    SetFileDialogAnswerer([&](const FileDialogRequest& request) -> std::optional<FileDialogResult> {
      if (!request.save || request.filterPattern != "*.pdf *.png" || request.defaultExtension != "pdf") {
        return std::nullopt;
      }
      return FileDialogResult{test_->dir / "cards.pdf", false};
    });
    Click(*window, IDC_SHEET_BROWSE);
    QCOMPARE(QString::fromStdString(window->ReadText(IDC_SHEET_OUTPUT)),
             QString::fromStdString(test_->dir / "cards.pdf"));
    QVERIFY(test_->dir.Entries().empty());
  }

  void aBadFieldIsRefusedWithItsFocusAndWritesNothing() {
    CSheetDlg* window = OpenSheetWindow();
    QVERIFY(window);
    Click(*window, IDC_SHEET_FROM_CODES);
    Type(*window, IDC_SHEET_CODES, "4165-1616-0361-7252");
    Type(*window, IDC_SHEET_OUTPUT, QString::fromStdString(test_->dir / "cards.png"));
    Type(*window, IDC_SHEET_PAPER, "b5");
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
