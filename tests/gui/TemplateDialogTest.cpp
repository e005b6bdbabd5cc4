/*
 * Tests the template window class on a tiny window described by constant tables, with one click
 * handler added. Controls are addressed by number throughout: one test works them and reads the
 * results back, the other uses a number that belongs to no control. Messages are recorded, not
 * shown.
 */
#include <QAbstractButton>
#include <QLineEdit>
#include <QtTest>
#include <array>

#include "app/MessagePresenter.h"
#include "app/QtText.h"
#include "app/TemplateDialog.h"
#include "res/ResourceIds.h"
#include "tests/gui/GuiTestScope.h"

using namespace dotsmith;
using dotsmith::testing::GuiTestScope;

namespace {

constexpr int kEdit = 7001;
constexpr int kButton = 7002;
constexpr int kFirst = 7003;
constexpr int kSecond = 7004;
// Has to stay out of kControls, since the second test needs a number without a control.
constexpr int kUnknown = 7999;

constexpr std::array kControls = {
    ControlTemplate{kEdit, ControlKind::kEdit, "", 10, 10, 60, 12, kTabStop | kBorder},
    ControlTemplate{kButton, ControlKind::kPushButton, "押す", 10, 30, 50, 14, kTabStop},
    ControlTemplate{kFirst, ControlKind::kRadioButton, "A", 10, 50, 30, 10, kGroup},
    ControlTemplate{kSecond, ControlKind::kRadioButton, "B", 50, 50, 30, 10, kNoStyle},
};
constexpr DialogTemplate kSmallDialog{7000, "小さな窓", 120, 70, "MS UI Gothic", 9, kControls};

// A window that is nothing but a template and one handler.
class SmallDialog : public TemplateDialog {
 public:
  SmallDialog() : TemplateDialog(kSmallDialog) {
    // The count goes up before it is written, so the first click gives "clicked 1".
    OnClick(kButton, [this] { WriteText(kEdit, "clicked " + std::to_string(++clicks)); });
  }
  int clicks = 0;
};

}  // namespace

class TemplateDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void aWindowIsItsTemplateAndItsHandlers() {
    // Declared before the dialog and therefore destroyed after it.
    GuiTestScope scope;
    SmallDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("小さな窓"));
    QTest::mouseClick(dialog.Controls().Find(kButton), Qt::LeftButton);
    QTest::mouseClick(dialog.Controls().Find(kButton), Qt::LeftButton);
    QCOMPARE(ToQString(dialog.ReadText(kEdit)), QStringLiteral("clicked 2"));
    // A button's text is its caption.
    dialog.WriteText(kButton, "もう一度");
    QCOMPARE(ToQString(dialog.ReadText(kButton)), QStringLiteral("もう一度"));
    // Checking one radio button by number leaves the other as it was.
    dialog.SetCheck(kFirst, 1);
    dialog.SetCheck(kSecond, 1);
    // The sum is 2 only if both are checked at once, so SetCheck() does not apply the
    // exclusiveness that clicks on a radio group have.
    QCOMPARE(dialog.GetCheck(kFirst) + dialog.GetCheck(kSecond), 2);
    dialog.Enable(kEdit, false);
    QVERIFY(!dialog.IsEnabled(kEdit));
    dialog.ShowMessage(IDS_ERR_PATH_TOO_LONG, MessageStyle::kError, "/x");
    const QList<PresentedMessage> messages = MessagePresenter::TakeRecorded();
    QCOMPARE(messages.size(), 1);
    // The program's name, not this window's title.
    QCOMPARE(messages[0].caption, QStringLiteral("Dotsmith"));
    QCOMPARE(messages[0].text, QStringLiteral("パスが長すぎます\n/x"));
  }

  void aNumberWithNoControlReadsEmptyAndTakesNoWrites() {
    GuiTestScope scope;
    SmallDialog dialog;
    // The writes come first, so the reads below also show that they left no trace.
    dialog.WriteText(kUnknown, "x");
    dialog.SetCheck(kUnknown, 1);
    dialog.Enable(kUnknown, true);
    // There is no result to compare; the call just has to return.
    dialog.SetFocus(kUnknown);
    QCOMPARE(dialog.ReadText(kUnknown), std::string());
    QCOMPARE(dialog.GetCheck(kUnknown), 0);
    QVERIFY(!dialog.IsEnabled(kUnknown));
    // Check states only stick to buttons that can be checked.
    dialog.SetCheck(kButton, 1);
    QCOMPARE(dialog.GetCheck(kButton), 0);
  }
};

QTEST_MAIN(TemplateDialogTest)
#include "TemplateDialogTest.moc"
