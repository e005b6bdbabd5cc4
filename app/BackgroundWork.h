#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <functional>
#include <type_traits>

namespace dotsmith {

class ProgressWindow;

// Runs `command` on a worker thread and returns once it has ended. Meanwhile
// this thread keeps the windows drawn; the user's clicks and keys wait until
// the command ends, unless the progress window is up, which then takes them
// while keeping every other window blocked. What the command does with the
// dialogs it calls on the user-interface thread (see OnUiThread). A command
// started while another runs, or from another thread, runs at once on the
// calling thread. An exception of the command is thrown again here.
void RunOffUiThread(QWidget* parent, const std::function<void()>& command);

// The progress window of the command running off the user-interface thread;
// nullptr while none runs.
ProgressWindow* CurrentProgressWindow();

// Runs `call` on the user-interface thread and returns its result; called on
// that thread, it just runs it.
template <typename Call>
auto OnUiThread(Call&& call) -> std::invoke_result_t<Call&> {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || QThread::currentThread() == app->thread()) return call();
  using Result = std::invoke_result_t<Call&>;
  if constexpr (std::is_void_v<Result>) {
    QMetaObject::invokeMethod(
        app, [&call] { call(); }, Qt::BlockingQueuedConnection);
  } else {
    Result result{};
    QMetaObject::invokeMethod(
        app, [&call, &result] { result = call(); }, Qt::BlockingQueuedConnection);
    return result;
  }
}

}  // namespace dotsmith
