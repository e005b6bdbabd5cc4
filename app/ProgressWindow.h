#pragma once

#include <QDialog>
#include <atomic>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace dotsmith {

// The window of long work: what is being done, a bar, and a Cancel button.
// It shows itself only once a step has lasted half a second, so that quick
// commands never flash it; Cancel, Esc and the close box all ask the work to
// stop, which it does at its next check.
class ProgressWindow : public QDialog {
  Q_OBJECT

 public:
  explicit ProgressWindow(QWidget* parent);

  void Begin(const QString& text);
  // `fraction` from 0 to 1; below 0 shows a busy bar.
  void SetFraction(double fraction);
  void End();
  // Keeps the window out of sight while a message box is up, and brings it
  // back afterwards if its step is still running.
  void Suspend(bool suspended);

  bool CancelRequested() const { return cancelled_.load(); }
  QString Text() const;
  // The bar's value in per cent, -1 while busy.
  int Percent() const;
  QPushButton* CancelButton() const { return cancel_; }

  // For tests: `observer` sees the window after each change of its progress,
  // on the user-interface thread, while the work waits; it may click Cancel.
  // An empty function removes it.
  static void SetObserver(std::function<void(ProgressWindow&)> observer);

  void reject() override { RequestCancel(); }

 signals:
  // The window was shown or hidden.
  void VisibilityChanged();

 private:
  void RequestCancel();
  void ShowIfRunning();
  void SetVisible(bool visible);

  QLabel* label_;
  QProgressBar* bar_;
  QPushButton* cancel_;
  QTimer* delay_;
  std::atomic<bool> cancelled_{false};
  bool running_ = false;
  bool suspended_ = false;
};

}  // namespace dotsmith
