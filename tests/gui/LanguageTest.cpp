/*
 * Checks that the title, a button, a menu entry and an error message appear in the language of the
 * locale the process runs under. Expected picks the Japanese or the English text by an environment
 * variable, so one run covers one language.
 */
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "app/CDotsmithApp.h"
#include "app/CDotsmithDlg.h"
#include "app/MessagePresenter.h"
#include "res/ResourceIds.h"
#include "tests/gui/GuiTestScope.h"

using namespace dotsmith;

// Runs once per locale (see CMakeLists.txt), which the application reads as it
// starts: the built-in Japanese texts under ja_JP.UTF-8 and C.UTF-8, English
// under en_US.UTF-8 (DOTSMITH_EXPECTED_LANGUAGE=en).
class LanguageTest : public QObject {
  Q_OBJECT

  static QString Expected(const char* japanese, const char* english) {
    // Any value but "en", an unset variable included, selects the Japanese text.
    return QString::fromUtf8(qgetenv("DOTSMITH_EXPECTED_LANGUAGE") == "en" ? english : japanese);
  }

 private slots:
  void TitleControlsMenuAndMessagesAreInTheUsersLanguage() {
    testing::GuiTestScope test;
    CDotsmithDlg dialog;
    dialog.GetSession().config.settingsPath = test.dir / "Dotsmith.ini";
    dialog.show();
    QCOMPARE(dialog.windowTitle(), Expected("Kelpo用ドットコード作成プログラム", "Dot Code Maker for Kelpo"));
    QCOMPARE(dialog.Controls().Get<QPushButton>(IDOK)->text(), Expected("画像作成", "Create Image"));
    QVERIFY(testing::MenuEntry(dialog.SystemMenu(), Expected("閉じる(&C)", "&Close")) != nullptr);

    dialog.Controls().Get<QLineEdit>(IDC_OUTPUT_FOLDER)->setText(QString::fromStdString(test.dir.Path().string()));
    // The offset 9 is refused, which gives one message whose two lines must both be in the
    // expected language.
    dialog.Controls().Get<QLineEdit>(IDC_KEYDOT_OFFSET)->setText(QStringLiteral("9"));
    QTest::mouseClick(dialog.Controls().Get<QPushButton>(IDOK), Qt::LeftButton);
    const QList<PresentedMessage> messages = MessagePresenter::TakeRecorded();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.front().text, Expected("キードットオフセットは1～4の範囲で指定してください\n指定できる範囲: 1～5",
                                             "Give a key dot offset from 1 to 4\nAllowed range: 1 to 5"));
  }
};

// Written out instead of QTEST_MAIN, because CDotsmithApp has to exist, with its language chosen,
// before the test builds a dialog.
int main(int argc, char** argv) {
  CDotsmithApp app(argc, argv);
  LanguageTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "LanguageTest.moc"
