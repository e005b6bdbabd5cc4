/*
 * Checks files against bytes in memory or against each other, reading them piece by piece instead
 * of loading them whole. Each comparison first requires a regular file, and the whole-file ones
 * compare sizes before any content. A file that cannot be opened or read counts as different.
 * FileMatcher does the same for data that arrives in pieces: the constructor measures the file,
 * Feed compares the next stretch, and Matches gives the verdict at the end.
 */
#include "platform/FileCompare.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace dotsmith {
namespace {

struct FileCloser {
  int fd;
  ~FileCloser() {
    if (fd >= 0) ::close(fd);
  }
};

// Reads exactly `size` bytes unless the file ends or fails first.
bool ReadFully(int fd, char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::read(fd, data, size);
    // A signal may interrupt a read before any byte arrives; that is no failure, so the read is
    // repeated.
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ended early, so a file that shrank after it was measured fails here.
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool FileHolds(const std::string& path, std::span<const iovec> blocks) {
  // Non-blocking, so that a FIFO in the file's place cannot hold the caller.
  const FileCloser file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) return false;
  struct stat info {};
  if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  std::size_t expected = 0;
  for (const iovec& block : blocks) expected += block.iov_len;
  // A different length settles the answer before any content is read.
  if (static_cast<std::size_t>(info.st_size) != expected) return false;

  // The file is read in large chunks, each compared with the blocks it spans.
  constexpr std::size_t kChunk = 1 << 16;
  std::vector<char> buffer(kChunk);
  std::size_t block = 0;
  std::size_t inBlock = 0;
  for (std::size_t left = expected; left > 0;) {
    const std::size_t part = std::min(kChunk, left);
    if (!ReadFully(file.fd, buffer.data(), part)) return false;
    for (std::size_t at = 0; at < part;) {
      // Empty blocks hold nothing to compare (and may point nowhere).
      if (blocks[block].iov_len == 0) {
        ++block;
        continue;
      }
      // Stops at whichever ends first, the chunk or the block. With blocks of 70000 and 10 bytes,
      // the first chunk compares 65536 bytes; the second holds 4474, compared as 4464 from the
      // first block and 10 from the next.
      const std::size_t span = std::min(part - at, blocks[block].iov_len - inBlock);
      if (std::memcmp(buffer.data() + at, static_cast<const char*>(blocks[block].iov_base) + inBlock, span) != 0) {
        return false;
      }
      at += span;
      inBlock += span;
      if (inBlock == blocks[block].iov_len) {
        ++block;
        inBlock = 0;
      }
    }
    left -= part;
  }
  // Nothing may follow, should the file have grown since it was measured.
  char extra;
  return ::read(file.fd, &extra, 1) == 0;
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string ReadFileStart(const std::string& path, std::size_t maxBytes, long long& size) {
  // Stays -1 on every failure, which tells an unreadable file from an empty one, as both return an
  // empty string.
  size = -1;
  const FileCloser file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) return {};
  struct stat info {};
  if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return {};
  std::string bytes(std::min<std::size_t>(maxBytes, static_cast<std::size_t>(info.st_size)), '\0');
  if (!ReadFully(file.fd, bytes.data(), bytes.size())) return {};
  // The length of the whole file, which may exceed the number of bytes returned.
  size = info.st_size;
  return bytes;
}

FileMatcher::FileMatcher(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return;
  size_ = info.st_size;
  // Set only once the file is open, regular and measured. Feed can clear it but never set it
  // again, so one mismatch is final.
  same_ = true;
}

FileMatcher::~FileMatcher() {
  if (fd_ >= 0) ::close(fd_);
}

void FileMatcher::Feed(const void* data, std::size_t size) {
  if (!same_ || size == 0) return;
  // Data running past the file's measured end cannot match, so it is rejected without a read.
  if (fed_ + static_cast<long long>(size) > size_) {
    same_ = false;
    return;
  }
  std::vector<char> old(size);
  // Reads on from where the previous call stopped, so pieces must be fed in file order.
  same_ = ReadFully(fd_, old.data(), size) && std::memcmp(old.data(), data, size) == 0;
  fed_ += static_cast<long long>(size);
}

// The count matters too: 8 matching bytes fed against a file of 10 are only a prefix, not a match.
bool FileMatcher::Matches() const { return same_ && fed_ == size_; }

}  // namespace dotsmith

namespace dotsmith {

bool FilesHoldSameBytes(const std::string& a, const std::string& b) {
  // Each file gets its own descriptor and so its own read position, which lets both names lead to
  // the same file.
  const FileCloser first{::open(a.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  const FileCloser second{::open(b.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (first.fd < 0 || second.fd < 0) return false;
  struct stat infoA {};
  struct stat infoB {};
  if (::fstat(first.fd, &infoA) != 0 || ::fstat(second.fd, &infoB) != 0 || !S_ISREG(infoA.st_mode) ||
      !S_ISREG(infoB.st_mode) || infoA.st_size != infoB.st_size) {
    return false;
  }
  constexpr std::size_t kChunk = 1 << 16;
  std::vector<char> bufferA(kChunk);
  std::vector<char> bufferB(kChunk);
  for (auto left = static_cast<std::size_t>(infoA.st_size); left > 0;) {
    const std::size_t n = std::min(left, kChunk);
    if (!ReadFully(first.fd, bufferA.data(), n) || !ReadFully(second.fd, bufferB.data(), n) ||
        std::memcmp(bufferA.data(), bufferB.data(), n) != 0) {
      return false;
    }
    left -= n;
  }
  // Two empty files get here without entering the loop and count as the same.
  return true;
}

}  // namespace dotsmith
