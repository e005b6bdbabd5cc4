/*
 * Works the Qt file dialog as a user would and checks what RunFileDialogQt returns, then checks
 * what the main dialog's two file buttons do with a chosen path. RunDriven queues the test's steps
 * on a timer before it opens the dialog, so they run inside the dialog's own event loop while the
 * call waits. The steps type through TypeName and confirm through ClickAccept; a test that does
 * neither ends in a cancel. The last test opens no file dialog: it answers the requests itself,
 * and GuiTestScope removes that answerer in cleanup.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/CDotsmithDlg.h"
#include "app/FileDialog.h"
#include "app/MessagePresenter.h"
#include "app/QtText.h"
#include "res/ResourceIds.h"
#include "tests/gui/GuiTestScope.h"

using namespace dotsmith;
using dotsmith::testing::GuiTestScope;
using dotsmith::testing::ReadFileBytes;
using dotsmith::testing::WriteFileBytes;

namespace {

// The fields are, in order: save or open, default extension, filter description, filter pattern,
// and the caption of the extra check box.
const FileDialogRequest kSelectRequest{false, "mp3", "MP3ファイル", "*.mp3",
                                       "フォルダーに含まれるすべての音声のドットコードを作成する"};
// With an empty caption the check box stays hidden.
const FileDialogRequest kCsvRequest{true, "csv", "CSVファイル", "*.csv", ""};

// Runs the file dialog for `request`; once it is up, `drive` acts on it as a
// user would. A dialog still open after `drive` is cancelled, so that a
// failed check never leaves the test waiting.
std::optional<FileDialogResult> RunDriven(const FileDialogRequest& request,
                                          const std::function<void(QFileDialog&)>& drive) {
  // Queued before RunFileDialogQt, which does not return until the dialog is closed; code after
  // that call would come too late to act on it.
  QTimer::singleShot(0, [&] {
    QFileDialog* files = nullptr;
    // A failed QTRY_VERIFY or QVERIFY returns from this lambda at once, so the cancel has to sit
    // in a guard set up before the first of them. After an accepted dialog isVisible() is false
    // and the guard does nothing.
    const auto cancelLeftOver = qScopeGuard([&] {
      if (files && files->isVisible()) files->reject();
    });
    // The timer may fire before the dialog is up, so the lookup is repeated, assigning `files`
    // each time, until it succeeds or times out.
    QTRY_VERIFY((files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) != nullptr);
    files->activateWindow();
    // Keyboard focus, which TypeName waits for, is given only in the active window.
    QTRY_VERIFY(files->isActiveWindow());
    drive(*files);
  });
  return RunFileDialogQt(nullptr, request);
}

// The first check box found in the dialog, or null; callers test for null before use.
QCheckBox* Option(QFileDialog& files) { return files.findChild<QCheckBox*>(); }

// Types `text` into the dialog's name field, as a user does (the dialog
// ignores selectFile while that field has the focus).
void TypeName(QFileDialog& files, const QString& text) {
  // The name that Qt's own, non-native dialog gives this field; a native dialog has no such child.
  // A failed QVERIFY leaves only this helper, and the caller's next step still runs.
  auto* name = files.findChild<QLineEdit*>("fileNameEdit");
  QVERIFY(name);
  name->setFocus();
  QTRY_VERIFY(name->hasFocus());
  // With the old text selected, the first key replaces it instead of adding to it.
  name->selectAll();
  QTest::keyClicks(name, text);
}

void ClickAccept(QFileDialog& files) {
  auto* buttons = files.findChild<QDialogButtonBox*>("buttonBox");
  QVERIFY(buttons);
  // The accept button has a different role in each mode, and button() gives null for a role the
  // box lacks.
  QPushButton* accept =
      buttons->button(files.acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open);
  QVERIFY(accept && accept->isEnabled());
  QTest::mouseClick(accept, Qt::LeftButton);
}

}  // namespace

class FileDialogTest : public QObject {
  Q_OBJECT

  std::unique_ptr<GuiTestScope> test_;

 private slots:
  void init() { test_ = std::make_unique<GuiTestScope>(); }
  void cleanup() { test_.reset(); }

  // The third row ticks the box and then cancels: the tick must not produce a result.
  void typedPathAndOptionBoxAreReturned_data() {
    QTest::addColumn<bool>("tick");
    QTest::addColumn<bool>("accept");
    QTest::newRow("ticked") << true << true;
    QTest::newRow("unticked") << false << true;
    QTest::newRow("ticked, then cancelled") << true << false;
  }
  void typedPathAndOptionBoxAreReturned() {
    QFETCH(bool, tick);
    QFETCH(bool, accept);
    const std::string chosen = test_->dir / "DS001.MP3";
    WriteFileBytes(chosen, "ID3");
    const std::optional<FileDialogResult> result = RunDriven(kSelectRequest, [&](QFileDialog& files) {
      QCheckBox* option = Option(files);
      QVERIFY(option && option->isVisible());
      QCOMPARE(option->text(), ToQString(kSelectRequest.optionCaption));
      QVERIFY(!option->isChecked());
      // Below the standard controls.
      const auto top = [&](QWidget* widget) { return widget->mapTo(&files, QPoint(0, 0)).y(); };
      // The box and the controls may have different parents, so positions are compared in the
      // dialog's coordinates. A control at y 300 with height 24 needs the box at 324 or lower.
      for (const char* name : {"splitter", "fileNameEdit", "fileTypeCombo", "buttonBox"}) {
        QWidget* control = files.findChild<QWidget*>(name);
        QVERIFY2(top(option) >= top(control) + control->height(), name);
      }
      TypeName(files, ToQString(chosen));
      // A click on the box's indicator.
      if (tick) QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(4, option->height() / 2));
      QCOMPARE(option->isChecked(), tick);
      if (accept) ClickAccept(files);
    });
    // In the cancelled row nothing clicks the accept button, so RunDriven rejects the dialog and
    // the result is empty; it must not be dereferenced.
    QCOMPARE(result.has_value(), accept);
    if (!accept) return;
    QCOMPARE(result->path, chosen);
    QCOMPARE(result->optionChecked, tick);
  }

  void filterOffersMp3FilesOfEitherCase() {
    // The files are empty, so only their names can decide. The name e.mp3.txt contains the
    // extension but does not end in it.
    for (const char* name : {"a.mp3", "b.MP3", "c.Mp3", "d.txt", "e.mp3.txt"}) WriteFileBytes(test_->dir / name, "");
    QStringList offered;
    RunDriven(kSelectRequest, [&](QFileDialog& files) {
      files.setDirectory(ToQString(test_->dir.Path().string()));
      auto* list = files.findChild<QListView*>("listView");
      QVERIFY(list);
      // The dialog's model reads the folder in the background, so the rows arrive some time after
      // setDirectory.
      QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 3);
      // The names are copied out here because the model belongs to the dialog, which is cancelled
      // when this lambda ends.
      for (int row = 0; row < 3; ++row) offered << list->model()->index(row, 0, list->rootIndex()).data().toString();
    });
    offered.sort();
    QCOMPARE(offered, QStringList({"a.mp3", "b.MP3", "c.Mp3"}));
  }

  void saveDialogHasNoOptionAndAddsItsExtension() {
    const std::optional<FileDialogResult> result = RunDriven(kCsvRequest, [&](QFileDialog& files) {
      QCOMPARE(files.acceptMode(), QFileDialog::AcceptSave);
      QCheckBox* option = Option(files);
      // The box exists in a save dialog too, but hidden. isVisibleTo asks about the box itself,
      // whether or not the dialog is on screen.
      QVERIFY(option && !option->isVisibleTo(&files));
      TypeName(files, ToQString(test_->dir / "list"));
      ClickAccept(files);
    });
    QVERIFY(result.has_value());
    QCOMPARE(result->path, test_->dir / "list.csv");
    QVERIFY(!result->optionChecked);
  }

  void nameThatDoesNotExistIsTakenAsTyped() {
    const std::string chosen = test_->dir / "D23130042/DS007.MP3";
    // Only the folder is made; DS007.MP3 itself is missing.
    std::filesystem::create_directory(test_->dir / "D23130042");
    const std::optional<FileDialogResult> result = RunDriven(kSelectRequest, [&](QFileDialog& files) {
      TypeName(files, ToQString(chosen));
      ClickAccept(files);
    });
    QVERIFY(result.has_value());
    QCOMPARE(result->path, chosen);
  }

  // The dialog's buttons run the commands over the sound root they choose.
  void selectAndCsvButtonsRunTheirCommands() {
    for (const char* file : {"DS001.MP3", "DS002.MP3"}) {
      std::filesystem::create_directories(test_->dir / "D23130042");
      WriteFileBytes(test_->dir / (std::string("D23130042/") + file), "");
    }
    std::filesystem::create_directory(test_->dir / "out");
    CDotsmithDlg dialog;
    // Set before show(), so that the settings are read from and written to the test's folder.
    dialog.GetSession().config.settingsPath = test_->dir / "Dotsmith.ini";
    dialog.show();
    dialog.WriteText(IDC_OUTPUT_FOLDER, test_->dir / "out");

    std::vector<FileDialogRequest> requests;
    // One answer for each click below, in that order. The first has the option ticked, so the
    // whole folder is processed.
    std::deque<FileDialogResult> answers = {{test_->dir / "D23130042/DS001.MP3", true},
                                            {test_->dir / "list.csv", false}};
    SetFileDialogAnswerer([&](const FileDialogRequest& request) -> std::optional<FileDialogResult> {
      requests.push_back(request);
      FileDialogResult answer = answers.front();
      answers.pop_front();
      return answer;
    });
    dialog.Controls().Get<QAbstractButton>(IDC_SELECT_FILE)->click();
    QVERIFY(std::filesystem::exists(test_->dir / "out/DS001.bmp"));
    // Only DS001.MP3 was chosen; the image of its neighbour shows that the option reached the
    // command.
    QVERIFY(std::filesystem::exists(test_->dir / "out/DS002.bmp"));
    QVERIFY(dialog.IsEnabled(IDC_PLAY_AUDIO));
    // The root is the folder above the chosen file's folder: D23130042/DS001.MP3 gives the test's
    // folder.
    QCOMPARE(dialog.GetSession().config.soundRoot, test_->dir.Path().string());

    // Emptied so that the last look at soundRoot proves the CSV command set it again, here to the
    // folder list.csv is saved in.
    dialog.GetSession().config.soundRoot.clear();
    dialog.Controls().Get<QAbstractButton>(IDC_MAKE_CSV)->click();
    QCOMPARE(QString::fromStdString(ReadFileBytes(test_->dir / "list.csv")),
             QStringLiteral("フォルダー,ファイル番号,BLEコード,ドットコード\r\n"
                            "D23130042,DS001.MP3,0x0302,2527-5034-4361-7052\r\n"
                            "D23130042,DS002.MP3,0x0303,4527-5034-4361-7050\r\n"));
    QCOMPARE(dialog.GetSession().config.soundRoot, test_->dir.Path().string());

    const QList<PresentedMessage> messages = MessagePresenter::TakeRecorded();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[0].text, QStringLiteral("ファイルの出力に成功しました"));
    QCOMPARE(messages[1].text, QStringLiteral("CSVファイルの出力に成功しました"));
    QCOMPARE(requests.size(), std::size_t{2});
    QVERIFY(!requests[0].save && requests[1].save);
  }
};

// The class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(FileDialogTest)
#include "FileDialogTest.moc"
