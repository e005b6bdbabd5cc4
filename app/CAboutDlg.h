#pragma once

#include <QDialog>

#include "app/DialogBuilder.h"

namespace dotsmith {

// The About box: the icon, the program's name and version, and OK.
class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent);

  const DialogControls& Controls() const { return controls_; }

 private:
  DialogControls controls_;
};

}  // namespace dotsmith
