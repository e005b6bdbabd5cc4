#include "platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>
#include <random>
#include <set>
#include <string_view>
#include <vector>

namespace dotsmith {
namespace {

std::atomic<long long> g_failAfter{-1};
std::atomic<bool> g_refuseUnnamed{false};

// A gathered write of at least this many bytes reserves its room first.
constexpr long long kReserveBytes = 1 << 20;
// How many symbolic links a target may pass through, as the system allows.
constexpr int kMaxLinkHops = 40;
// How many temporary names are tried before giving up.
constexpr int kNameAttempts = 100;
// A temporary name is the target's name, this mark, the writing process's id
// and six random letters: "DS106.bmp.dotsmith-4711-Ab3xZ9". A process killed
// between naming the file and renaming it leaves such a file; the first write
// of a later process into the folder removes every one whose process is gone.
constexpr std::string_view kTempMark = ".dotsmith-";
constexpr std::size_t kRandomLetters = 6;

// The suffix of this process's temporary names, its random part as X's.
std::string TempSuffix() { return std::string(kTempMark) + std::to_string(::getpid()) + "-XXXXXX"; }

// The id of the process that wrote the temporary file `name`; 0 when the name
// is none of ours.
pid_t WriterOfTemporary(std::string_view name) {
  const std::size_t mark = name.rfind(kTempMark);
  if (mark == std::string_view::npos) return 0;
  std::string_view rest = name.substr(mark + kTempMark.size());
  const std::size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 9 || rest.size() - dash - 1 != kRandomLetters) return 0;
  pid_t pid = 0;
  for (const char c : rest.substr(0, dash)) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  for (const char c : rest.substr(dash + 1)) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return 0;
  }
  return pid;
}

// Removes the temporary files in `folder` whose writing process is gone, once
// a process for each folder: a folder written many times is not listed each
// time.
void RemoveLeftoverTemporaries(const std::string& folder) {
  static std::mutex mutex;
  static std::set<std::string> swept;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (!swept.insert(folder).second) return;
  }
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(listing)) {
    const pid_t writer = WriterOfTemporary(entry->d_name);
    if (writer <= 0 || writer == self) continue;
    if (::kill(writer, 0) == 0 || errno != ESRCH) continue;
    struct stat info {};
    if (::fstatat(::dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
    ::unlinkat(::dirfd(listing), entry->d_name, 0);
  }
  ::closedir(listing);
}

// How many bytes a write may pass before the test seam makes it fail; -1: any.
long long AllowedBytes(long long wanted) {
  long long budget = g_failAfter.load();
  if (budget < 0) return wanted;
  const long long allowed = std::min(budget, wanted);
  g_failAfter.store(budget - allowed);
  return allowed;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The name of the new file: the target's name and the suffix above. A target
// name near the longest a name may be, or a target path near the longest a
// path may be, is shortened first, so that every file that can be written
// can also be replaced.
std::string TempPattern(const std::string& target) {
  const std::size_t nameStart = target.rfind('/') + 1;  // 0 when there is no folder
  std::string suffix = TempSuffix();
  // In a folder whose path leaves no room for the mark and the id, the name
  // ends in the random letters alone (and a leftover is not recognised).
  if (nameStart + suffix.size() > PATH_MAX - 1) suffix.assign(".XXXXXX");
  const std::size_t pathRoom = PATH_MAX - 1 - std::min<std::size_t>(nameStart + suffix.size(), PATH_MAX - 1);
  const std::size_t nameRoom = std::min(NAME_MAX - suffix.size(), pathRoom);
  const std::size_t nameLength = std::min(target.size() - nameStart, nameRoom);
  return target.substr(0, nameStart + nameLength) + suffix;
}

// The pattern with its trailing X's replaced by random letters and digits.
std::string TempName(const std::string& pattern) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::string name = pattern;
  for (std::size_t i = name.size() - kRandomLetters; i < name.size(); ++i) {
    name[i] = kLetters[random() % (sizeof kLetters - 1)];
  }
  return name;
}

// The file a chain of symbolic links ends at; `path` itself when it is no
// link. A relative link is taken from the folder of the link.
std::string FollowLinks(std::string path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string link(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= link.size()) return path;
    link.resize(static_cast<std::size_t>(length));
    path = link.front() == '/' ? link : FolderOf(path) + "/" + link;
  }
  return path;
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

void AtomicFile::FailAfterBytesForTesting(long long bytes) { g_failAfter.store(bytes); }

void AtomicFile::RefuseUnnamedFilesForTesting(bool refuse) { g_refuseUnnamed.store(refuse); }

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool AtomicFile::Fail(int error) {
  if (error_ == 0) error_ = error;
  failed_ = true;
  return false;
}

bool AtomicFile::OpenUnnamed(const std::string& folder) {
  if (g_refuseUnnamed.load()) return false;
  // The system applies the umask to the mode, as for a plain create.
  fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  return fd_ >= 0;
}

bool AtomicFile::OpenNamed() {
  std::string name = TempPattern(target_);
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) return Fail(errno);
  temp_ = name;
  // mkostemp creates the file private; give it the mode a plain create would.
  ::fchmod(fd_, 0666 & ~CurrentUmask());
  return true;
}

bool AtomicFile::Open(const std::string& target, const WriteOptions& options) {
  options_ = options;
  // The system would take the path to end at a NUL: another file.
  if (target.find('\0') != std::string::npos) return Fail(EINVAL);
  target_ = options.throughLinks ? FollowLinks(target) : target;
  RemoveLeftoverTemporaries(FolderOf(target_));
  // Any refusal of an unnamed file (a file system without them, an old
  // system) falls back to a named one; a folder that cannot take a file at
  // all refuses that one too, and its error is the one reported.
  if (!OpenUnnamed(FolderOf(target_)) && !OpenNamed()) return false;
  struct stat old {};
  if (options.keepMode && ::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    ::fchmod(fd_, old.st_mode & 07777);
  }
  return true;
}

bool AtomicFile::Write(std::string_view bytes) {
  const ByteBlock block = BlockOf(bytes);
  return WriteGathered(std::span(&block, 1));
}

bool AtomicFile::WriteGathered(std::span<const ByteBlock> blocks) {
  if (fd_ < 0 || failed_) return Fail(error_ != 0 ? error_ : EBADF);
  std::vector<iovec> pending;
  pending.reserve(blocks.size());
  long long total = 0;
  for (const ByteBlock& block : blocks) {
    pending.push_back({const_cast<void*>(block.data), block.size});  // writev only reads them
    total += static_cast<long long>(block.size);
  }
  // While the test seam counts bytes, no room is reserved: the seam stands
  // for the full disk, and a test of a huge image should not take its room.
  if (total >= kReserveBytes && g_failAfter.load() < 0) {
    // A file system that cannot reserve room is written without; only a
    // full disk or a file too large for it ends the write here.
    const int reserved = ::fallocate(fd_, 0, static_cast<off_t>(written_), static_cast<off_t>(total));
    if (reserved != 0 && (errno == ENOSPC || errno == EFBIG)) return Fail(errno);
  }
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
        if (n < 0) return Fail(errno);
        written += n;
      }
      return Fail(ENOSPC);
    }
    written = ::writev(fd_, pending.data() + first, static_cast<int>(count));
    if (written < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    written_ += static_cast<unsigned long long>(written);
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

bool AtomicFile::LinkUnnamed(const std::string& name) {
  // Through /proc any user may link the file; without /proc only a user
  // allowed to search every folder may link the descriptor itself.
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd_);
  if (::linkat(AT_FDCWD, self, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno != ENOENT) return false;
  return ::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

bool AtomicFile::LinkUnderTemporaryName() {
  const std::string pattern = TempPattern(target_);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = TempName(pattern);
    if (LinkUnnamed(name)) {
      temp_ = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

WriteOutcome AtomicFile::Commit() {
  if (fd_ < 0) return WriteOutcome::kOpenFailed;
  if (failed_) return WriteOutcome::kWriteFailed;
  const auto failed = [this] {
    Fail(errno);
    return WriteOutcome::kWriteFailed;
  };
  if (options_.durable && ::fsync(fd_) != 0) return failed();
  if (temp_.empty()) {
    // An unnamed file: a target that is not there yet gets the file at once.
    if (LinkUnnamed(target_)) {
      const int closed = ::close(fd_);
      fd_ = -1;
      if (closed == 0) return WriteOutcome::kOk;
      const int error = errno;
      ::unlink(target_.c_str());
      errno = error;
      return failed();
    }
    if (errno != EEXIST || options_.keepExisting || !LinkUnderTemporaryName()) return failed();
  }
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) return failed();
  if (options_.keepExisting) {
    // A link, unlike a rename, refuses a name that is taken.
    if (::link(temp_.c_str(), target_.c_str()) != 0) return failed();
    ::unlink(temp_.c_str());
    temp_.clear();
    return WriteOutcome::kOk;
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return failed();
  temp_.clear();
  return WriteOutcome::kOk;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool RenameFile(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

WriteOutcome WriteFileAtomically(const std::string& path, std::string_view bytes, const WriteOptions& options,
                                 int* error) {
  AtomicFile file;
  WriteOutcome outcome = WriteOutcome::kOpenFailed;
  if (file.Open(path, options)) {
    file.Write(bytes);
    outcome = file.Commit();
  }
  if (error != nullptr) *error = file.ErrorNumber();
  return outcome;
}

}  // namespace dotsmith
