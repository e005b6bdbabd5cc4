/*
 * Turns a dialog template into Qt widgets placed by pixel rectangles. BuildDialog() first fixes
 * the font, as the base units that scale every position and size come from it, then makes one pass
 * over the controls: CreateControl() picks the widget for the kind, and the pass adds geometry,
 * focus, radio grouping, number and tab order. All widgets are direct children of `parent`, group
 * boxes included, so a frame does not own the controls inside it.
 */
#include "app/DialogBuilder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QTableWidget>
#include <algorithm>

#include "app/DialogFont.h"
#include "app/QtText.h"
#include "res/TextKeys.h"

namespace dotsmith {
namespace {

QWidget* CreateControl(QWidget& parent, const DialogTemplate& dialog, const ControlTemplate& control, const QIcon& icon,
                       QSize pixelSize) {
  const QString text = LocalText(ControlKey(dialog, control), control.text);
  switch (control.kind) {
    case ControlKind::kPushButton: {
      auto* button = new QPushButton(text, &parent);
      button->setDefault(control.Has(kDefaultButton));
      return button;
    }
    case ControlKind::kEdit: {
      auto* edit = new QLineEdit(&parent);
      edit->setReadOnly(control.Has(kReadOnly));
      edit->setFrame(control.Has(kBorder));
      return edit;
    }
    case ControlKind::kLabel: {
      auto* label = new QLabel(text, &parent);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setWordWrap(control.Has(kMultiLine));
      return label;
    }
    case ControlKind::kGroupBox: return new QGroupBox(text, &parent);
    case ControlKind::kRadioButton: return new QRadioButton(text, &parent);
    case ControlKind::kCheckBox: return new QCheckBox(text, &parent);
    case ControlKind::kComboBox: {
      auto* combo = new QComboBox(&parent);
      // Typed text is accepted but does not become an entry of the list.
      combo->setEditable(true);
      combo->setInsertPolicy(QComboBox::NoInsert);
      return combo;
    }
    case ControlKind::kTable: {
      // A table's text holds its column headings separated by tabs: two tabs make three columns.
      // It starts without rows.
      const QStringList columns = text.split(u'\t');
      auto* table = new QTableWidget(0, static_cast<int>(columns.size()), &parent);
      table->setHorizontalHeaderLabels(columns);
      table->horizontalHeader()->setStretchLastSection(true);
      table->verticalHeader()->hide();
      return table;
    }
    case ControlKind::kProgress: {
      auto* bar = new QProgressBar(&parent);
      // At 0 of 1 the bar is empty; a range of 0 to 0 would show Qt's busy indicator instead.
      bar->setRange(0, 1);
      bar->setValue(0);
      return bar;
    }
    case ControlKind::kIcon: {
      auto* label = new QLabel(&parent);
      label->setPixmap(icon.pixmap(pixelSize));
      return label;
    }
    case ControlKind::kListBox: {
      auto* list = new QListWidget(&parent);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      return list;
    }
  }
  // BuildDialog() uses the result without a null check, so a new control kind needs its own case
  // above.
  return nullptr;
}

// Tab stops take the focus from Tab and clicks; other buttons only from
// clicks; labels, group boxes and icons never.
Qt::FocusPolicy FocusPolicyOf(const ControlTemplate& control) {
  switch (control.kind) {
    case ControlKind::kLabel:
    case ControlKind::kGroupBox:
    case ControlKind::kProgress:
    case ControlKind::kIcon: return Qt::NoFocus;
    default: return control.Has(kTabStop) ? Qt::StrongFocus : Qt::ClickFocus;
  }
}

// Whether a control may become wider than its template says. A multi-line label wraps within its
// width instead.
bool GrowsToItsText(const ControlTemplate& control) {
  switch (control.kind) {
    case ControlKind::kLabel: return !control.Has(kMultiLine);
    case ControlKind::kCheckBox:
    case ControlKind::kRadioButton: return true;
    default: return false;
  }
}

}  // namespace

DialogControls BuildDialog(QWidget& parent, const DialogTemplate& dialog, const QIcon& icon) {
  // Set before any control is created, so that the size hints below are measured in the same font
  // as the base units.
  const QFont font = DialogFont(dialog);
  parent.setFont(font);
  if (!dialog.caption.empty()) parent.setWindowTitle(LocalText(CaptionKey(dialog), dialog.caption));
  const BaseUnits units = BaseUnitsOf(font);
  parent.setFixedSize(MapDialogSize(units, dialog.width, dialog.height));

  DialogControls controls;
  QWidget* previousTabStop = nullptr;
  // Radio buttons exclude each other within a group: the run of controls
  // from one control marked kGroup to the next.
  QButtonGroup* radioGroup = nullptr;
  for (const ControlTemplate& control : dialog.controls) {
    // With radio buttons A (marked kGroup), B and C (marked kGroup), A and B share a group and C
    // starts another. Without button groups, Qt would make all of them exclude each other, as they
    // have the same parent.
    if (control.Has(kGroup)) radioGroup = nullptr;
    QRect rect = MapDialogRect(units, control.x, control.y, control.width, control.height);
    QWidget* widget = CreateControl(parent, dialog, control, icon, rect.size());
    // Our fallback font runs a little wider than the template's face: a
    // one-line text that would be cut widens its control instead.
    if (GrowsToItsText(control)) rect.setWidth(std::max(rect.width(), widget->sizeHint().width()));
    widget->setGeometry(rect);
    widget->setFocusPolicy(FocusPolicyOf(control));
    widget->setEnabled(!control.Has(kDisabled));
    if (control.kind == ControlKind::kRadioButton) {
      if (radioGroup == nullptr) radioGroup = new QButtonGroup(&parent);
      radioGroup->addButton(static_cast<QRadioButton*>(widget));
    }
    // A frame is drawn beneath the controls it surrounds and takes no clicks.
    if (control.kind == ControlKind::kGroupBox) {
      widget->lower();
      widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // A control without a number is shown but cannot be found through DialogControls.
    if (control.id != kNoControlId) {
      widget->setProperty(kControlIdProperty, control.id);
      controls.Add(control.id, widget);
    }
    if (control.Has(kTabStop)) {
      // Links each tab stop to the one before it: for stops A, B and C the calls are A to B, then
      // B to C. Controls between them that are not stops are passed over.
      if (previousTabStop) QWidget::setTabOrder(previousTabStop, widget);
      previousTabStop = widget;
    }
  }
  return controls;
}

}  // namespace dotsmith
