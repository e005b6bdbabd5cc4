#pragma once

#include <cstdint>
#include <string_view>

#include "commands/DialogServices.h"

namespace dotsmith {

// One step of long work, shown by the front end from construction to
// destruction. Advance reports progress and answers whether to go on; once
// the user has asked to stop, every later call answers no as well.
class ProgressScope {
 public:
  ProgressScope(DialogServices& dialog, std::string_view text) : dialog_(dialog) { dialog_.BeginProgress(text); }
  ~ProgressScope() { dialog_.EndProgress(); }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

  // `done` of `total` parts are finished; false when the work is to stop.
  bool Advance(std::int64_t done, std::int64_t total);
  // The same with the amount done not known.
  bool KeepGoing();
  bool Cancelled() const { return cancelled_; }

 private:
  DialogServices& dialog_;
  bool cancelled_ = false;
};

}  // namespace dotsmith
