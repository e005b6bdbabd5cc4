/*
 * Builds the About box from its template, with one icon serving both the window and the template's
 * contents; its OK button ends it through accept().
 */
#include "app/CAboutDlg.h"

#include <QPushButton>

#include "app/AppIcon.h"
#include "res/ResourceIds.h"

namespace dotsmith {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  const QIcon icon = ApplicationIcon();
  setWindowIcon(icon);
  controls_ = BuildDialog(*this, AboutBoxTemplate(), icon);
  connect(controls_.Get<QPushButton>(IDOK), &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace dotsmith
