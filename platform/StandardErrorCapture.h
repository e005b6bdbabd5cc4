#pragma once

#include <cstddef>
#include <string>

namespace dotsmith {

// Keeps what the process writes to its standard error while it lives (the
// lines libraries print there on their own) out of the terminal, in a file
// of its own without a name; Finish gives it back. Where the capture cannot be
// set up, standard error is left as it was and Finish gives nothing. Only one
// capture may run at a time.
class StandardErrorCapture {
 public:
  StandardErrorCapture();
  ~StandardErrorCapture();
  StandardErrorCapture(const StandardErrorCapture&) = delete;
  StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

  // Puts standard error back and returns what was written meanwhile: at most
  // the last `maxBytes` of it, without a line break at its end.
  std::string Finish(std::size_t maxBytes = 4096);

 private:
  int saved_ = -1;    // the process's own standard error while captured
  int capture_ = -1;  // where it goes meanwhile
};

}  // namespace dotsmith
