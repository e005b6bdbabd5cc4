#pragma once

#include <sys/uio.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// Writes a file whole or not at all: the bytes go to a new file beside the
// target, which is renamed over the target only once every write and the close
// have succeeded. A failure removes the new file and leaves an existing target
// with its old bytes.
namespace dotsmith {

enum class WriteOutcome {
  kOk,
  kOpenFailed,   // the new file could not be created (missing or read-only folder)
  kWriteFailed,  // a write, the close or the rename failed (a full disk, say)
};

class AtomicFile {
 public:
  AtomicFile() = default;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  // Removes the new file unless Commit succeeded.
  ~AtomicFile();

  // Creates the new file beside `target`. False when it cannot be created.
  bool Open(const std::string& target);
  // Appends bytes; false (and the file is then spoilt) on any failure.
  bool Write(std::string_view bytes);
  // Appends the blocks in order with as few system calls as possible.
  bool WriteGathered(std::span<const iovec> blocks);
  // Flushes to disk before the rename when `durable` is set.
  WriteOutcome Commit(bool durable = false);

  // Test seam: when non-negative, writes fail with ENOSPC once this many more
  // bytes have been written by any AtomicFile of the process.
  static void FailAfterBytesForTesting(long long bytes);

 private:
  bool Fail();

  int fd_ = -1;
  bool failed_ = false;
  std::string target_;
  std::string temp_;
};

// Removes the file at `path`; false when there was none or it cannot go.
bool RemoveFile(const std::string& path);

// Writes `bytes` to `path` whole, as above.
WriteOutcome WriteFileAtomically(const std::string& path, std::string_view bytes, bool durable = false);

}  // namespace dotsmith
