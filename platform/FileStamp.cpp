/*
 * Turns stat results into text that can be compared for equality, one formatter serving both entry
 * points. A folder is opened once, and its entries are then looked up relative to that open
 * descriptor.
 */
#include "platform/FileStamp.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace dotsmith {
namespace {

std::string StampOf(const struct stat& info) {
  // 5 s and 20 ns give 5000000020.
  const long long time = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
  const long long size = S_ISREG(info.st_mode) ? static_cast<long long>(info.st_size) : 0;
  return std::to_string(time) + '/' + std::to_string(size);
}

struct FolderCloser {
  void operator()(DIR* folder) const { ::closedir(folder); }
};

}  // namespace

std::string FileStamp(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? StampOf(info) : "-";
}

std::string FolderStamp(const std::string& folder) {
  const std::unique_ptr<DIR, FolderCloser> listing(::opendir(folder.c_str()));
  // A folder that exists but cannot be listed still gets its own stamp.
  if (!listing) return FileStamp(folder);
  const int fd = ::dirfd(listing.get());
  struct stat info {};
  std::string stamp = ::fstat(fd, &info) == 0 ? StampOf(info) : "-";
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  // readdir promises no order, so unsorted names could change the stamp of an unchanged folder.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    stamp += ' ' + name + '=';
    // A link is followed; a dangling one gives "-".
    stamp += ::fstatat(fd, name.c_str(), &info, 0) == 0 ? StampOf(info) : "-";
  }
  return stamp;
}

}  // namespace dotsmith
