#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <string_view>
#include <vector>

namespace dotsmith {
namespace {

std::atomic<long long> g_failAfter{-1};

// How many bytes a write may pass before the test seam makes it fail; -1: any.
long long AllowedBytes(long long wanted) {
  long long budget = g_failAfter.load();
  if (budget < 0) return wanted;
  const long long allowed = std::min(budget, wanted);
  g_failAfter.store(budget - allowed);
  return allowed;
}

// The name of the new file: the target's name and ".XXXXXX" for mkostemp. A
// target name near the longest a name may be is shortened first, so that every
// name that can be written can also be written whole.
std::string TempPattern(const std::string& target) {
  constexpr std::string_view kSuffix = ".XXXXXX";
  const std::size_t nameStart = target.rfind('/') + 1;  // 0 when there is no folder
  const std::size_t nameRoom = NAME_MAX - kSuffix.size();
  const std::size_t nameLength = std::min(target.size() - nameStart, nameRoom);
  return target.substr(0, nameStart + nameLength) + std::string(kSuffix);
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

void AtomicFile::FailAfterBytesForTesting(long long bytes) { g_failAfter.store(bytes); }

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool AtomicFile::Open(const std::string& target) {
  target_ = target;
  std::string pattern = TempPattern(target);
  fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) return false;
  temp_ = pattern;
  // mkostemp creates the file private; give it the mode a plain create would.
  ::fchmod(fd_, 0666 & ~CurrentUmask());
  return true;
}

bool AtomicFile::Fail() {
  failed_ = true;
  return false;
}

bool AtomicFile::Write(std::string_view bytes) {
  const iovec block{const_cast<char*>(bytes.data()), bytes.size()};
  return WriteGathered(std::span<const iovec>(&block, 1));
}

bool AtomicFile::WriteGathered(std::span<const iovec> blocks) {
  if (fd_ < 0 || failed_) return Fail();
  std::vector<iovec> pending(blocks.begin(), blocks.end());
  std::size_t first = 0;
  while (first < pending.size()) {
    if (pending[first].iov_len == 0) {
      ++first;
      continue;
    }
    const std::size_t count = std::min<std::size_t>(pending.size() - first, IOV_MAX);
    long long wanted = 0;
    for (std::size_t i = first; i < first + count; ++i) wanted += static_cast<long long>(pending[i].iov_len);
    const long long allowed = AllowedBytes(wanted);
    ssize_t written;
    if (allowed < wanted) {
      // Test seam: pass what the budget allows, then report a full disk.
      written = 0;
      for (std::size_t i = first; i < first + count && written < allowed; ++i) {
        const auto part = std::min<long long>(static_cast<long long>(pending[i].iov_len), allowed - written);
        const ssize_t n = ::write(fd_, pending[i].iov_base, static_cast<std::size_t>(part));
        if (n < 0) return Fail();
        written += n;
      }
      errno = ENOSPC;
      return Fail();
    }
    written = ::writev(fd_, pending.data() + first, static_cast<int>(count));
    if (written < 0) {
      if (errno == EINTR) continue;
      return Fail();
    }
    // Step over what was written; a short write resumes inside a block.
    auto left = static_cast<std::size_t>(written);
    while (first < pending.size() && left >= pending[first].iov_len) {
      left -= pending[first].iov_len;
      ++first;
    }
    if (left > 0) {
      pending[first].iov_base = static_cast<char*>(pending[first].iov_base) + left;
      pending[first].iov_len -= left;
    }
  }
  return true;
}

WriteOutcome AtomicFile::Commit(bool durable) {
  if (fd_ < 0) return WriteOutcome::kOpenFailed;
  if (failed_) return WriteOutcome::kWriteFailed;
  if (durable && ::fsync(fd_) != 0) return WriteOutcome::kWriteFailed;
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) return WriteOutcome::kWriteFailed;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return WriteOutcome::kWriteFailed;
  temp_.clear();
  return WriteOutcome::kOk;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

WriteOutcome WriteFileAtomically(const std::string& path, std::string_view bytes, bool durable) {
  AtomicFile file;
  if (!file.Open(path)) return WriteOutcome::kOpenFailed;
  file.Write(bytes);
  return file.Commit(durable);
}

}  // namespace dotsmith
