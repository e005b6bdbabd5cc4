#pragma once

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "app/DialogBuilder.h"
#include "app/FileDialog.h"
#include "app/MessagePresenter.h"
#include "tests/support/TempDir.h"

namespace dotsmith::testing {

// What each GUI test runs in: message boxes are kept instead of shown, so that
// none blocks the test, and a fresh folder; at the end the file dialog is
// shown for real again, in case the test answered it.
class GuiTestScope {
 public:
  GuiTestScope() {
    MessagePresenter::SetRecording(true);
    MessagePresenter::TakeRecorded();
  }
  ~GuiTestScope() { SetFileDialogAnswerer({}); }
  GuiTestScope(const GuiTestScope&) = delete;
  GuiTestScope& operator=(const GuiTestScope&) = delete;

  TempDir dir;
};

// The number of the control that has the keyboard focus; 0 for none.
inline int FocusedControl() {
  QWidget* focus = QApplication::focusWidget();
  return focus ? focus->property(kControlIdProperty).toInt() : 0;
}

// The entry of `menu` shown as `text`; null for none.
inline QAction* MenuEntry(const QMenu& menu, const QString& text) {
  const QList<QAction*> entries = menu.actions();
  const auto found = std::find_if(entries.begin(), entries.end(), [&](QAction* a) { return a->text() == text; });
  return found == entries.end() ? nullptr : *found;
}

// Runs `action`; when a modal dialog opens during it, `inspect` sees it and
// then it is closed. Returns whether one opened.
inline bool RunWithModal(const std::function<void()>& action, const std::function<void(QWidget*)>& inspect) {
  bool opened = false;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    opened = true;
    inspect(modal);
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  });
  timer.start(0);
  action();
  timer.stop();
  return opened;
}

}  // namespace dotsmith::testing
