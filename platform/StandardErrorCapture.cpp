/*
 * Points descriptor 2 at an unnamed temporary file and later restores it, returning the file's
 * tail.
 */
#include "platform/StandardErrorCapture.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace dotsmith {

StandardErrorCapture::StandardErrorCapture() {
  std::fflush(stderr);
  const char* folder = std::getenv("TMPDIR");
  capture_ = ::open(folder != nullptr && *folder != '\0' ? folder : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (capture_ < 0) return;
  // The copy gets a number of 3 or more, clear of the standard streams, and is not inherited
  // across exec.
  saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (saved_ < 0 || ::dup2(capture_, STDERR_FILENO) < 0) {
    if (saved_ >= 0) ::close(saved_);
    ::close(capture_);
    saved_ = capture_ = -1;
  }
}

// Restores standard error if Finish was not called; after a Finish this does nothing, as
// `capture_` is -1.
StandardErrorCapture::~StandardErrorCapture() { Finish(0); }

std::string StandardErrorCapture::Finish(std::size_t maxBytes) {
  if (capture_ < 0) return {};
  // Text still buffered belongs to the capture, so it is flushed before the descriptor is switched
  // back.
  std::fflush(stderr);
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
  std::string text;
  const off_t size = ::lseek(capture_, 0, SEEK_END);
  if (size > 0 && maxBytes > 0) {
    const auto wanted = static_cast<off_t>(std::min<std::size_t>(static_cast<std::size_t>(size), maxBytes));
    text.resize(static_cast<std::size_t>(wanted));
    const ssize_t got = ::pread(capture_, text.data(), text.size(), size - wanted);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  }
  ::close(capture_);
  saved_ = capture_ = -1;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace dotsmith
