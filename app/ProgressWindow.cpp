/*
 * Runs the delayed window that reports a long step and collects a request to stop it. Begin marks
 * a step as running and starts a one-shot timer; the window appears only if that timer fires while
 * the step still runs and nothing has suspended it. End and Suspend hide it again. Cancelling only
 * sets an atomic flag, which the work has to poll.
 */
#include "app/ProgressWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/QtText.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace dotsmith {
namespace {

// How long a step runs before its window shows.
constexpr int kShowDelayMs = 500;

std::function<void(ProgressWindow&)>& Observer() {
  static std::function<void(ProgressWindow&)> observer;
  return observer;
}

}  // namespace

ProgressWindow::ProgressWindow(QWidget* parent)
    : QDialog(parent),
      label_(new QLabel(this)),
      bar_(new QProgressBar(this)),
      cancel_(new QPushButton(ToQString(LoadString(IDS_PROGRESS_CANCEL)), this)),
      delay_(new QTimer(this)) {
  setWindowTitle(ToQString(kApplicationName));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  setWindowModality(Qt::ApplicationModal);
  label_->setMinimumWidth(label_->fontMetrics().averageCharWidth() * 40);
  bar_->setRange(0, 100);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  layout->addWidget(bar_);
  layout->addWidget(cancel_, 0, Qt::AlignRight);
  connect(cancel_, &QPushButton::clicked, this, [this] { RequestCancel(); });
  delay_->setSingleShot(true);
  connect(delay_, &QTimer::timeout, this, [this] { ShowIfRunning(); });
}

void ProgressWindow::SetObserver(std::function<void(ProgressWindow&)> observer) { Observer() = std::move(observer); }

void ProgressWindow::Begin(const QString& text) {
  label_->setText(text);
  running_ = true;
  // The cancel flag is never cleared here, so once it is set the button stays disabled through
  // later steps too.
  cancel_->setEnabled(!cancelled_.load());
  SetFraction(-1);
  if (!isVisible() && !delay_->isActive()) delay_->start(kShowDelayMs);
}

void ProgressWindow::SetFraction(double fraction) {
  if (fraction < 0) {
    bar_->setRange(0, 0);
  } else {
    bar_->setRange(0, 100);
    // Truncates to whole per cent and caps the top: 0.678 gives 67 and 1.3 gives 100.
    bar_->setValue(static_cast<int>(std::min(fraction, 1.0) * 100));
  }
  if (Observer()) Observer()(*this);
}

void ProgressWindow::End() {
  running_ = false;
  delay_->stop();
  SetVisible(false);
}

void ProgressWindow::Suspend(bool suspended) {
  suspended_ = suspended;
  if (suspended) {
    SetVisible(false);
  } else if (running_ && !delay_->isActive()) {
    // If the delay ran out while suspended, the timer showed nothing and will not fire again, so
    // the window has to be shown here. While the delay is still active, the timer does it.
    ShowIfRunning();
  }
}

QString ProgressWindow::Text() const { return label_->text(); }

// A busy bar has the range 0 to 0, so a maximum of 0 identifies it.
int ProgressWindow::Percent() const { return bar_->maximum() == 0 ? -1 : bar_->value(); }

void ProgressWindow::RequestCancel() {
  cancelled_.store(true);
  cancel_->setEnabled(false);
}

void ProgressWindow::ShowIfRunning() {
  if (running_ && !suspended_) SetVisible(true);
}

void ProgressWindow::SetVisible(bool visible) {
  if (visible == isVisible()) return;
  setVisible(visible);
  emit VisibilityChanged();
}

}  // namespace dotsmith
