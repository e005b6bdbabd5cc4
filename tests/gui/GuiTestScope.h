#pragma once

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

}  // namespace dotsmith::testing
