/*
 * Reads regular files whole, within a size limit, and makes single folders.
 */
#include "platform/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace dotsmith {

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit) {
  // Non-blocking, so that a pipe in the file's place cannot hold the caller.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> bytes;
  struct stat info {};
  // The checks use the open descriptor, so they hold for the very file that is read, even if the
  // path is replaced meanwhile.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) <= limit) {
    std::string read;
    read.resize(static_cast<std::size_t>(info.st_size));
    std::size_t at = 0;
    bool ok = true;
    while (at < read.size()) {
      const ssize_t n = ::read(fd, read.data() + at, read.size() - at);
      if (n < 0 && errno == EINTR) continue;
      // An end before the expected size counts as failure, so a file that shrinks while being read
      // gives nullopt and not a partial text.
      if (n <= 0) {
        ok = false;
        break;
      }
      at += static_cast<std::size_t>(n);
    }
    if (ok) bytes = std::move(read);
  }
  ::close(fd);
  return bytes;
}

bool CreateFolder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0777) == 0) return true;
  struct stat info {};
  // EEXIST alone is not enough, since a plain file may have the name.
  return errno == EEXIST && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace dotsmith
