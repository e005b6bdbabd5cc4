/*
 * Reads file system room and file length from system metadata without opening anything, giving
 * nullopt on failure.
 */
#include "platform/FileSpace.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace dotsmith {

std::optional<FileSystemSpace> SpaceOf(const std::string& path) {
  struct statvfs info {};
  if (::statvfs(path.c_str(), &info) != 0 || info.f_blocks == 0) return std::nullopt;
  // Block counts are in f_frsize units, so 1000 available blocks of 4096 bytes give 4096000.
  const std::uint64_t unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
  return FileSystemSpace{static_cast<std::uint64_t>(info.f_bavail) * unit, unit == 0 ? 1 : unit};
}

std::optional<std::uint64_t> FileSizeOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

}  // namespace dotsmith
