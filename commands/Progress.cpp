/*
 * Shows each step's progress in the dialog before polling it for a cancel request.
 */
#include "commands/Progress.h"

namespace dotsmith {

bool ProgressScope::Advance(std::int64_t done, std::int64_t total) {
  if (cancelled_) return false;
  // 3 of 4 gives 0.75; a total of 0 gives -1.0.
  dialog_.SetProgress(total > 0 ? static_cast<double>(done) / static_cast<double>(total) : -1.0);
  return KeepGoing();
}

bool ProgressScope::KeepGoing() {
  if (!cancelled_ && dialog_.CancelRequested()) cancelled_ = true;
  return !cancelled_;
}

}  // namespace dotsmith
