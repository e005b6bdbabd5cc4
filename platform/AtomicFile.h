#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/ByteBlock.h"

// Writes a file whole or not at all. The bytes go to a new file without a
// name in the target's folder, which gets its name only once every write has
// succeeded: it is linked straight to a target that does not exist, or linked
// under a temporary name and renamed over an existing one. A failure, and a
// process killed while it writes, leaves no file behind and an existing
// target with its old bytes. Where the file system has no unnamed files, the
// new file is a named one beside the target from the start, removed on
// failure. A temporary name is the target's name, ".dotsmith-", the writing
// process's id and six random letters; a process killed while its new file
// has such a name leaves it, and the first write of a later process into
// that folder removes every such file whose process is gone.
namespace dotsmith {

enum class WriteOutcome {
  kOk,
  kOpenFailed,   // the new file could not be created (missing or read-only folder)
  kWriteFailed,  // a write, the close or the rename failed (a full disk, say)
};

struct WriteOptions {
  // Flushed to disk before it replaces the target.
  bool durable = false;
  // A target that is a symbolic link is replaced through the link: the new
  // file goes beside the file the link names and replaces that file, and the
  // link stays.
  bool throughLinks = false;
  // An existing target's permission bits carry over to the new file; without
  // it, the new file gets 0666 less the umask, as a plain create does.
  bool keepMode = false;
  // An existing target keeps its bytes: Commit then fails with EEXIST and
  // leaves nothing behind, even when the target appeared while writing.
  bool keepExisting = false;
};

class AtomicFile {
 public:
  AtomicFile() = default;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  // Removes the new file unless Commit succeeded.
  ~AtomicFile();

  // Creates the new file for `target`. False when it cannot be created.
  bool Open(const std::string& target, const WriteOptions& options = {});
  // Appends bytes; false (and the file is then spoilt) on any failure.
  bool Write(std::string_view bytes);
  // Appends the blocks in order with as few system calls as possible. A large
  // write first reserves its room on the disk, so that the file system can
  // lay the file out in one piece and a full disk shows before any byte.
  bool WriteGathered(std::span<const ByteBlock> blocks);
  // Gives the new file the target's name.
  WriteOutcome Commit();

  // The system's error number of the first failure, 0 while there is none.
  int ErrorNumber() const { return error_; }

  // Test seam: when non-negative, writes fail with ENOSPC once this many more
  // bytes have been written by any AtomicFile of the process.
  static void FailAfterBytesForTesting(long long bytes);
  // Test seam: with `refuse`, every file system is taken to have no unnamed
  // files, so the named new file is used.
  static void RefuseUnnamedFilesForTesting(bool refuse);

 private:
  bool Fail(int error);
  bool OpenUnnamed(const std::string& folder);
  bool OpenNamed();
  bool LinkUnnamed(const std::string& name);
  bool LinkUnderTemporaryName();

  int fd_ = -1;
  unsigned long long written_ = 0;  // bytes written so far: where the next write starts
  bool failed_ = false;
  int error_ = 0;
  WriteOptions options_;
  std::string target_;  // the file that is replaced, links followed when asked
  std::string temp_;    // the new file's name while it has one of its own
};

// Removes the file at `path`; false when there was none or it cannot go.
bool RemoveFile(const std::string& path);

// Gives the file at `from` the name `to`, in one step, replacing a file
// there; false when it cannot.
bool RenameFile(const std::string& from, const std::string& to);

// Writes `bytes` to `path` whole, as above. With `error`, the system's error
// number of a failure is stored there.
WriteOutcome WriteFileAtomically(const std::string& path, std::string_view bytes, const WriteOptions& options = {},
                                 int* error = nullptr);

}  // namespace dotsmith
