/*
 * Checks that Qt's own widgets show Japanese texts once the application object exists, by reading
 * the captions of a standard button box and one label of Qt's file dialog.
 */
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QtTest>

#include "app/CDotsmithApp.h"

// Runs under a Japanese locale (see CMakeLists.txt): the application shows
// Qt's own texts in Japanese.
class QtTextsTest : public QObject {
  Q_OBJECT

 private slots:
  void StandardButtonsAreJapanese() {
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("キャンセル"));
    QCOMPARE(box.button(QDialogButtonBox::Yes)->text(), QString::fromUtf8("はい(&Y)"));
  }

  void FileDialogIsJapanese() {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Rules out the English source text, which the comparison with translate() below would accept
    // if no translation were loaded.
    QVERIFY(dialog.labelText(QFileDialog::FileType) != QStringLiteral("Files of type:"));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Files of type:"), dialog.labelText(QFileDialog::FileType));
  }
};

int main(int argc, char** argv) {
  dotsmith::CDotsmithApp app(argc, argv);
  QtTextsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "QtTextsTest.moc"
