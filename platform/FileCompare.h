#pragma once

#include <sys/uio.h>

#include <cstddef>
#include <span>
#include <string>

namespace dotsmith {

// Whether the file at `path` (a symbolic link is followed) holds exactly the
// bytes of `blocks`, in order, and nothing more. False when it differs, is no
// regular file or cannot be read.
bool FileHolds(const std::string& path, std::span<const iovec> blocks);

// Whether the regular files at `a` and `b` hold the same bytes. False when
// either cannot be read.
bool FilesHoldSameBytes(const std::string& a, const std::string& b);
// Whether `path` names a regular file (a symbolic link is followed).
bool IsRegularFile(const std::string& path);

// The first `maxBytes` bytes of the regular file at `path` (fewer when it is
// shorter), and its size in `size`; empty, with `size` -1, when there is no
// regular file there or it cannot be read.
std::string ReadFileStart(const std::string& path, std::size_t maxBytes, long long& size);

// Compares bytes, as they are made, with what the file at `path` holds, so
// that a new file need not be kept to learn whether it would change the old
// one. No regular file there, or one that cannot be read, never matches.
class FileMatcher {
 public:
  explicit FileMatcher(const std::string& path);
  ~FileMatcher();
  FileMatcher(const FileMatcher&) = delete;
  FileMatcher& operator=(const FileMatcher&) = delete;

  // The next bytes of the new file.
  void Feed(const void* data, std::size_t size);
  // Whether every byte fed so far is the file's, and the file ends there.
  bool Matches() const;

 private:
  int fd_ = -1;
  long long size_ = -1;
  long long fed_ = 0;
  bool same_ = false;
};

}  // namespace dotsmith
