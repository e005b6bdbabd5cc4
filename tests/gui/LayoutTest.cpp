#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "app/CDotsmithApp.h"
#include "app/DialogBuilder.h"
#include "app/QtText.h"
#include "app/TemplateDialog.h"
#include "res/DialogTemplates.h"
#include "tests/gui/GuiTestScope.h"

using namespace dotsmith;
using dotsmith::testing::GuiTestScope;

namespace {

// The text of a control as shown, one entry a line.
QStringList ShownLines(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().split(QLatin1Char('\n'));
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return {button->text()};
  return {};
}

QString Name(const DialogTemplate& dialog, QWidget* widget) {
  const QStringList lines = ShownLines(widget);
  return QStringLiteral("dialog %1 control %2 \"%3\" at %4,%5")
      .arg(dialog.id)
      .arg(widget->property(kControlIdProperty).toInt())
      .arg(lines.join(QLatin1Char('/')))
      .arg(widget->x())
      .arg(widget->y());
}

}  // namespace

// Every window as built on this platform's fonts: no two controls overlap
// (a frame only surrounds the controls in it), every control lies inside the
// window, and no text is cut.
class LayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsNeitherOverlapNorCutTheirTexts() {
    QStringList faults;
    const auto check = [&faults](bool ok, const QString& fault) {
      if (!ok) faults << fault;
    };
    for (const DialogTemplate* dialogTemplate : DialogTemplates()) {
      GuiTestScope scope;
      TemplateDialog window(*dialogTemplate);
      window.show();
      const QList<QWidget*> widgets = window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
      QVERIFY(widgets.size() >= static_cast<qsizetype>(dialogTemplate->controls.size()));
      const QRect inside = window.rect();
      for (qsizetype i = 0; i < widgets.size(); ++i) {
        QWidget* control = widgets[i];
        const QRect a = control->geometry();
        const bool frameA = qobject_cast<QGroupBox*>(control) != nullptr;
        check(inside.contains(a), Name(*dialogTemplate, control) + " lies outside the window");
        // The text fits the control: its width and, line by line, its height.
        if (!frameA) {
          const QFontMetrics metrics = control->fontMetrics();
          const QStringList lines = ShownLines(control);
          const int padding = qobject_cast<QPushButton*>(control) ? 4 : 0;
          for (const QString& line : lines) {
            check(metrics.horizontalAdvance(line) + padding <= a.width(), Name(*dialogTemplate, control) + " is cut");
          }
          check(lines.size() * metrics.height() <= a.height() + 2, Name(*dialogTemplate, control) + " is cut below");
        }
        for (qsizetype k = i + 1; k < widgets.size(); ++k) {
          const QRect b = widgets[k]->geometry();
          const bool frame = frameA || qobject_cast<QGroupBox*>(widgets[k]) != nullptr;
          const bool overlap = frame ? (a.intersects(b) && !a.contains(b) && !b.contains(a)) : a.intersects(b);
          check(!overlap, Name(*dialogTemplate, control) + " overlaps " + Name(*dialogTemplate, widgets[k]));
        }
      }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
  }
};

// The application as it starts, so that the windows carry the texts of the
// locale the test runs under (CMakeLists.txt runs it under Japanese and English).
int main(int argc, char** argv) {
  CDotsmithApp app(argc, argv);
  LayoutTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "LayoutTest.moc"
