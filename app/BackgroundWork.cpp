/*
 * Runs a command on a worker thread while an event loop here keeps the windows drawn. The pointer
 * to the progress window doubles as the mark that a command is running, so a nested call runs
 * directly. The command's exception is carried back to the caller.
 */
#include "app/BackgroundWork.h"

#include <QEventLoop>
#include <atomic>
#include <exception>
#include <memory>

#include "app/ProgressWindow.h"

namespace dotsmith {
namespace {

ProgressWindow* current = nullptr;

}  // namespace

ProgressWindow* CurrentProgressWindow() { return current; }

void RunOffUiThread(QWidget* parent, const std::function<void()>& command) {
  QCoreApplication* app = QCoreApplication::instance();
  if (current != nullptr || app == nullptr || QThread::currentThread() != app->thread()) {
    command();
    return;
  }
  ProgressWindow window(parent);
  current = &window;
  std::exception_ptr failure;
  std::atomic<bool> done{false};
  QEventLoop loop;
  const std::unique_ptr<QThread> worker(QThread::create([&] {
    try {
      command();
    } catch (...) {
      failure = std::current_exception();
    }
    done.store(true);
    // Queued, so that a quit sent just before exec() starts still ends that loop.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  }));
  // The loop starts again with the other flags whenever the window comes or goes.
  QObject::connect(&window, &ProgressWindow::VisibilityChanged, &loop, &QEventLoop::quit);
  worker->start();
  while (!done.load()) {
    loop.exec(window.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  }
  worker->wait();
  // Cleared before the rethrow, or a failed command would make later ones run directly.
  current = nullptr;
  if (failure) std::rethrow_exception(failure);
}

}  // namespace dotsmith
