#pragma once

#include <sys/uio.h>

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

}  // namespace dotsmith
