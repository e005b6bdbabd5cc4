#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "app/CDotsmithDlg.h"
#include "app/CPrintDlg.h"
#include "app/CSheetDlg.h"
#include "app/MessagePresenter.h"
#include "app/QtText.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "tests/gui/GuiTestScope.h"
#include "tests/support/PrivateCupsd.h"

// The print window, reached from the main dialog's menu and the sheet window.
// The tests run without a print server (CUPS_SERVER names a port nothing
// listens on), so those plans end at the file or at the server, but for one
// that starts a print server of its own.
using namespace dotsmith;
using dotsmith::testing::GuiTestScope;
using dotsmith::testing::MenuEntry;
using dotsmith::testing::RunWithModal;

class PrintWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<GuiTestScope> test_;
  std::unique_ptr<CDotsmithDlg> dialog_;

  static QString Text(TemplateDialog& window, int id) { return ToQString(window.ReadText(id)); }
  static void Click(TemplateDialog& window, int id) { QTest::mouseClick(window.Controls().Find(id), Qt::LeftButton); }
  static QString Message(int id) { return ToQString(LoadString(id)); }

  void OpenMainDialog() {
    dialog_ = std::make_unique<CDotsmithDlg>();
    dialog_->GetSession().config.settingsPath = test_->dir / "Dotsmith.ini";
    dialog_->show();
  }

 private slots:
  void init() { test_ = std::make_unique<GuiTestScope>(); }
  void cleanup() {
    dialog_.reset();
    test_.reset();
  }

  // What the window shows before anything is sent: a picture file is refused
  // with the advice to print the PDF, a PDF without a server says so, and
  // printing stays disabled for both.
  void showsWhyAFileWouldNotPrintBeforeSending() {
    const std::string png = test_->dir / "DS106.png";
    testing::WriteFileBytes(png, std::string("\x89PNG\r\n\x1a\n", 8) + "rest");
    CPrintDlg window(png, nullptr);
    QCOMPARE(window.windowTitle(), QStringLiteral("印刷"));
    QCOMPARE(Text(window, IDC_PRINT_FILE), QString::fromStdString(png));
    QCOMPARE(Text(window, IDC_PRINT_COPIES), QStringLiteral("1"));
    QCOMPARE(Text(window, IDC_PRINT_OPTIONS),
             Message(IDS_ERR_PRINT_NOT_PDF) + "\n" + QString::fromStdString(png) + ": PNG");
    QVERIFY(!window.IsEnabled(IDC_PRINT_SEND));
    QVERIFY(Text(window, IDC_PRINT_PRINTERS).startsWith(QStringLiteral("no print server answers at 127.0.0.1:")));

    // A file that is no picture and no PDF.
    const std::string notes = test_->dir / "notes.pdf";
    testing::WriteFileBytes(notes, "not a document\n");
    window.Controls().Get<QLineEdit>(IDC_PRINT_FILE)->setText(QString::fromStdString(notes));
    Click(window, IDC_PRINT_CHECK);
    QCOMPARE(Text(window, IDC_PRINT_OPTIONS),
             Message(IDS_ERR_PRINT_UNREADABLE) + "\n" + QString::fromStdString(notes) + ": not a PDF file");
    QVERIFY(!window.IsEnabled(IDC_PRINT_SEND));
    // Nothing was shown as a message, nothing written.
    QVERIFY(MessagePresenter::TakeRecorded().isEmpty());
  }

  // With printers to choose from: the list holds them, the default first
  // chosen; each shows its own options, and "印刷" prints and closes.
  void choosesAPrinterFromTheListAndPrints() {
    testing::PrivateCupsd cupsd;
    if (!cupsd.Running()) QSKIP(("no print server of the test's own: " + cupsd.Failure()).c_str());
    const std::string laser = testing::DriverPpd("drv:///hpcups.drv/hp-laserjet_m1522nf_mfp-pcl3.ppd");
    const std::string ipp = testing::DriverPpd("drv:///cupsfilters.drv/pwgrast.ppd");
    QVERIFY(!laser.empty() && !ipp.empty());
    QCOMPARE(QString::fromStdString(cupsd.AddQueue("laser", testing::RasterOnlyPpd(laser))), QString());
    QCOMPARE(QString::fromStdString(cupsd.AddQueue("ipp", ipp)), QString());
    QCOMPARE(cupsd.Tool("lpadmin -d ipp").status, 0);
    OpenMainDialog();
    dialog_->OnSysCommand(IDM_FORMAT_PDF);
    dialog_->Controls().Get<QLineEdit>(IDC_OUTPUT_FOLDER)->setText(QString::fromStdString(test_->dir.Path().string()));
    dialog_->Controls().Get<QLineEdit>(IDC_RESOLUTION)->setText(QStringLiteral("600"));
    Click(*dialog_, IDOK);
    MessagePresenter::TakeRecorded();
    const std::string pdf = test_->dir / "DS106.pdf";
    QVERIFY(std::filesystem::exists(pdf));

    CPrintDlg window(pdf, nullptr);
    auto* list = window.Controls().Get<QComboBox>(IDC_PRINT_PRINTER);
    QVERIFY(list);
    QCOMPARE(list->count(), 2);
    QCOMPARE(Text(window, IDC_PRINT_PRINTER), QStringLiteral("ipp"));
    QVERIFY(Text(window, IDC_PRINT_OPTIONS).contains(QStringLiteral("resolution: 600 dpi (Resolution=600dpi)")));
    QVERIFY(window.IsEnabled(IDC_PRINT_SEND));
    list->setCurrentIndex(list->findText(QStringLiteral("laser")));
    QVERIFY(Text(window, IDC_PRINT_OFFERS).startsWith(QStringLiteral("printer: laser\n")));
    QVERIFY(Text(window, IDC_PRINT_OPTIONS).contains(QStringLiteral("resolution: 600 dpi (OutputMode=Normal)")));
    // A name typed that is no printer is refused before anything is sent.
    list->setCurrentText(QStringLiteral("nowhere"));
    QVERIFY(Text(window, IDC_PRINT_OPTIONS).startsWith(Message(IDS_ERR_PRINT_UNKNOWN_PRINTER)));
    QVERIFY(!window.IsEnabled(IDC_PRINT_SEND));
    list->setCurrentIndex(list->findText(QStringLiteral("laser")));
    window.show();
    Click(window, IDC_PRINT_SEND);
    const QList<PresentedMessage> done = MessagePresenter::TakeRecorded();
    QCOMPARE(done.size(), 1);
    QCOMPARE(done[0].text, Message(IDS_PRINT_DONE));
    QVERIFY(!window.isVisible());
    QVERIFY(std::filesystem::file_size(cupsd.OutputOf("laser")) > 0);
  }

  // The main dialog prints the last image it made; before the first it says
  // there is none.
  void theMenuEntryPrintsTheLastImageMade() {
    OpenMainDialog();
    QAction* entry = MenuEntry(dialog_->SystemMenu(), Message(IDS_PRINT_MENU));
    QVERIFY(entry);
    entry->trigger();
    const QList<PresentedMessage> none = MessagePresenter::TakeRecorded();
    QCOMPARE(none.size(), 1);
    QCOMPARE(none[0].text, Message(IDS_ERR_PRINT_NOTHING_MADE));
    auto* folder = dialog_->Controls().Get<QLineEdit>(IDC_OUTPUT_FOLDER);
    folder->setText(QString::fromStdString(test_->dir.Path().string()));
    Click(*dialog_, IDOK);
    MessagePresenter::TakeRecorded();
    const std::string image = test_->dir / "DS106.bmp";
    QVERIFY(std::filesystem::exists(image));
    bool opened = false;
    QVERIFY(RunWithModal([&] { entry->trigger(); },
                         [&](QWidget* modal) {
                           auto* window = qobject_cast<CPrintDlg*>(modal);
                           QVERIFY(window);
                           QCOMPARE(Text(*window, IDC_PRINT_FILE), QString::fromStdString(image));
                           QVERIFY(Text(*window, IDC_PRINT_OPTIONS).startsWith(Message(IDS_ERR_PRINT_NOT_PDF)));
                           opened = true;
                         }));
    QVERIFY(opened);
  }

  // A PDF sheet offers printing; PNG pages do not.
  void theSheetWindowPrintsThePdfSheetItMade() {
    OpenMainDialog();
    QAction* entry = MenuEntry(dialog_->SystemMenu(), Message(IDS_SHEET_MENU));
    QVERIFY(entry);
    entry->trigger();
    CSheetDlg* sheet = dialog_->SheetWindow();
    QVERIFY(sheet);
    QVERIFY(!sheet->IsEnabled(IDC_SHEET_PRINT));
    Click(*sheet, IDC_SHEET_FROM_CODES);
    Click(*sheet, IDC_SHEET_LABEL_NONE);
    sheet->Controls().Get<QLineEdit>(IDC_SHEET_CODES)->setText(QStringLiteral("4165-1616-0361-7252"));
    auto* output = sheet->Controls().Get<QLineEdit>(IDC_SHEET_OUTPUT);
    output->setText(QString::fromStdString(test_->dir / "cards.png"));
    Click(*sheet, IDOK);
    QVERIFY(!sheet->IsEnabled(IDC_SHEET_PRINT));
    const std::string pdf = test_->dir / "cards.pdf";
    output->setText(QString::fromStdString(pdf));
    Click(*sheet, IDOK);
    QVERIFY(sheet->IsEnabled(IDC_SHEET_PRINT));
    MessagePresenter::TakeRecorded();
    bool opened = false;
    QVERIFY(RunWithModal([&] { Click(*sheet, IDC_SHEET_PRINT); },
                         [&](QWidget* modal) {
                           auto* window = qobject_cast<CPrintDlg*>(modal);
                           QVERIFY(window);
                           QCOMPARE(Text(*window, IDC_PRINT_FILE), QString::fromStdString(pdf));
                           QVERIFY(Text(*window, IDC_PRINT_OPTIONS).startsWith(Message(IDS_ERR_PRINT_NO_SERVER)));
                           opened = true;
                         }));
    QVERIFY(opened);
  }
};

QTEST_MAIN(PrintWindowTest)
#include "PrintWindowTest.moc"
